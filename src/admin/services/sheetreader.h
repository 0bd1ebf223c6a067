#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Spreadsheet files as the import reads them: a list of sheets, each a table whose column names
// are the headings of its first row, every value as text.
//
// The readers take files from anyone, so they check every size and index they meet against
// SheetLimits and give a reason instead of a table when a file is malformed, truncated or
// larger than the limits allow.

// One sheet: the headings of row 1 and the rows under it.
struct SheetTable {
    // As many as the widest row; unique (a repeated heading gets a number appended) and never
    // blank (a blank heading reads "F<column number>").
    QStringList headings;
    // Sheet rows 2, 3, ... each exactly as long as headings; trailing empty rows are dropped.
    // Row i of the list is row i + 2 of the sheet.
    QList<QStringList> rows;

    int columnOf(const QString& heading) const; // trimmed, letter case ignored; -1 when absent
};

struct SheetLimits {
    qint64 maxFileBytes = 64 * 1024 * 1024;       // the file as stored
    qint64 maxUnpackedBytes = 512 * 1024 * 1024;  // xlsx: all the XML read from the archive
    int maxSheets = 255;
    int maxRows = 1048576;                        // rows of a sheet, headings included
    int maxColumns = 1024;
    qint64 maxCells = 8 * 1000 * 1000;            // rows × columns of a sheet
    int maxTextLength = 32767;                    // characters of one value
};

class SheetReader {
public:
    // Called now and then while a sheet is read with the part done so far (0 to 100); returning
    // false stops the reading, which then fails.
    using Progress = std::function<bool(int percent)>;

    virtual ~SheetReader() = default;
    virtual QStringList sheetNames() const = 0;
    // Reads sheet number index (from 0). False with a reason when the sheet cannot be read.
    virtual bool read(int index, SheetTable* table, QString* error, const Progress& progress = {}) = 0;

    // Opens the file by what it holds: an Excel 97-2003 workbook (.xls), an Excel workbook
    // (.xlsx), or, for a name ending in .csv or .txt, comma-separated text. Null with a reason
    // for anything else.
    static std::unique_ptr<SheetReader> open(const QString& path, QString* error,
                                             const SheetLimits& limits = {});

    // The file dialog's filter for the files open() takes.
    static QString fileFilter();
};

namespace SheetText {
// Collects the rows of a sheet as read (row 1 the headings, rows may be ragged) into a table,
// within the limits; false with a reason beyond them.
bool makeTable(QList<QStringList> rows, const SheetLimits& limits, SheetTable* table, QString* error);
// A number as a spreadsheet shows it in a general cell: 12, 12.5, 13800138000.
QString number(double value);
// The date and time of a serial day number of the 1900 (or 1904) date system, as text
// "yyyy-MM-dd", "HH:mm:ss" or "yyyy-MM-dd HH:mm:ss" as the parts asked for. Empty when the
// number is no date.
QString serialDate(double serial, bool date1904, bool withDate, bool withTime);
// "yyyy-MM-dd" for a text that is clearly a date typed as text: a four-digit year, month and
// day in that order, separated alike by "-", "/" or ".", or written "1992年7月8日" (blanks
// around the parts allowed), naming a real day. Empty for any other text.
QString dateText(const QString& text);
// Whether a number format shows a date and whether it shows a time of day.
void dateParts(const QString& numberFormat, bool* hasDate, bool* hasTime);
}
