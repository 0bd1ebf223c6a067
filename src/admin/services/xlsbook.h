#pragma once
#include "admin/services/sheetreader.h"

// Excel 97-2003 workbooks (.xls), read with FreeXL in this process. Dates and times read as
// text ("yyyy-MM-dd", "HH:mm:ss" or both).
//
// FreeXL believes sizes and offsets a file states and has read past its own buffers on
// malformed files, so the program never uses this class itself: the hewu-xlsread helper does,
// and XlsReader takes its cells from that process.
class XlsBook : public SheetReader {
public:
    // Takes one row of a sheet as read (row 1 first); false stops the reading.
    using RowSink = std::function<bool(const QStringList& row)>;

    // Names: only the sheets' names (FreeXL's pass without cells, about half the work); such
    // a book reads no sheet.
    enum class Content { Cells, Names };
    static std::unique_ptr<XlsBook> open(const QString& path, QString* error, const SheetLimits& limits = {},
                                         Content content = Content::Cells);
    ~XlsBook() override;

    QStringList sheetNames() const override { return m_names; }
    bool read(int index, SheetTable* table, QString* error, const Progress& progress = {}) override;
    // The rows of sheet number index as they stand in the file, each as wide as the sheet, one
    // at a time; false with a reason when the sheet cannot be read or the sink stopped.
    bool readRows(int index, const RowSink& sink, QString* error, const Progress& progress = {});

    // Whether the file's compound-file directory is one FreeXL can scan within its buffers.
    static bool directoryIsSafe(const QString& path);

private:
    XlsBook() = default;
    const void* m_handle = nullptr;
    bool m_cells = false;
    QStringList m_names;
    SheetLimits m_limits;
};
