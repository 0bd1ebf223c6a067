#pragma once
#include "admin/services/sheetreader.h"

// Excel 97-2003 workbooks (.xls), read with FreeXL. Dates and times read as text
// ("yyyy-MM-dd", "HH:mm:ss" or both).
class XlsReader : public SheetReader {
public:
    static std::unique_ptr<XlsReader> open(const QString& path, QString* error, const SheetLimits& limits = {});
    ~XlsReader() override;

    QStringList sheetNames() const override { return m_names; }
    bool read(int index, SheetTable* table, QString* error, const Progress& progress = {}) override;

private:
    XlsReader() = default;
    const void* m_handle = nullptr;
    QStringList m_names;
    SheetLimits m_limits;
};
