#pragma once
#include "admin/services/sheetreader.h"

// Excel 97-2003 workbooks (.xls) and Excel workbooks (.xlsx). FreeXL or XlsxReader reads them
// in the hewu-xlsread helper, a process of its own under a cap on its memory, started for the
// sheet names and again for each sheet read; this side checks every frame it gets. A helper
// that crashes, runs out of memory, stays silent too long, ends without finishing or writes
// anything malformed or beyond the limits gives the ordinary "not readable" reason.
// Dates and times read as text ("yyyy-MM-dd", "HH:mm:ss" or both).
class XlsReader : public SheetReader {
public:
    static std::unique_ptr<XlsReader> open(const QString& path, QString* error, const SheetLimits& limits = {});

    QStringList sheetNames() const override { return m_names; }
    bool read(int index, SheetTable* table, QString* error, const Progress& progress = {}) override;

    // The helper program: by default hewu-xlsread beside this program's executable.
    static QString helper();
    static void setHelper(const QString& program);
    // How long the helper may stay without writing before it is taken as hung (milliseconds).
    static int quietTimeout();
    static void setQuietTimeout(int ms);

private:
    XlsReader() = default;
    QString m_path;
    QString m_unreadable; // the reason given for a file the helper cannot read
    QStringList m_names;
    SheetLimits m_limits;
};
