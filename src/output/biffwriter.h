#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Writes Excel 97-2003 workbooks (.xls): a BIFF8 "Workbook" stream inside an OLE2 compound
// file. Cells hold Unicode text (through the shared string table) or numbers, optionally
// with a spreadsheet number format ("#,##0.00", "yyyy\-mm\-dd hh:mm", ...).
//
//     BiffWriter xls;
//     int s = xls.addSheet("名单");
//     xls.setText(s, 0, 0, "编号");
//     xls.setNumber(s, 1, 0, 12.5, "0.00");
//     xls.save("/path/list.xls");
class BiffWriter {
public:
    // How a sheet prints. Margins are in inches; header and footer hold the spreadsheet's
    // codes ("&L" left, "&C" centre, "&R" right section, "&A" sheet name, "&P" page, "&N"
    // page count), at most 255 characters each.
    struct PageSetup {
        int paperSize = 9; // A4
        bool landscape = false;
        bool fitToPage = true; // scale to fitWidth pages wide and fitHeight tall (0: as many as needed)
        int fitWidth = 1;
        int fitHeight = 0;
        double leftMargin = 0.5, rightMargin = 0.5, topMargin = 0.75, bottomMargin = 0.75;
        double headerMargin = 0.3, footerMargin = 0.3;
        bool gridlines = true;
        int titleRows = 0; // rows from the top repeated on every printed page
        QString header, footer;
    };

    // Adds a worksheet and returns its index. The name is cut to 31 characters and the
    // characters a sheet name cannot hold are replaced; a repeated name gets a suffix.
    int addSheet(const QString& name);
    int sheetCount() const { return int(m_sheets.size()); }
    QString sheetName(int sheet) const { return m_sheets.value(sheet).name; }

    // Rows and columns count from 0 (at most 65536 rows and 256 columns).
    bool setText(int sheet, int row, int col, const QString& text);
    bool setNumber(int sheet, int row, int col, double value, const QString& numberFormat = {});
    // Column width in characters of the default font.
    void setColumnWidth(int sheet, int col, double characters);
    // Gives the sheet a page setup; a sheet without one prints with the reader's defaults.
    void setPageSetup(int sheet, const PageSetup& setup);

    // The whole file.
    QByteArray toByteArray() const;
    // Writes the file under a temporary name beside it and renames it into place, so a
    // failure leaves no partial file. Returns false (with a reason) when it cannot.
    bool save(const QString& path, QString* error = nullptr) const;

    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxCols = 256;

    // The BIFF8 stream alone, and the compound file around any stream (exposed for tests).
    QByteArray workbookStream() const;
    static QByteArray compoundFile(const QString& streamName, const QByteArray& stream);

private:
    struct Cell {
        bool isText = false;
        int sst = 0;      // text: index in the shared string table
        double number = 0;
        int xf = 0;       // number: cell format record
    };
    struct Sheet {
        QString name;
        QMap<quint32, Cell> cells; // key: row << 8 | col, so iteration is row-major
        QMap<int, double> widths;
        bool hasPageSetup = false;
        PageSetup page;
    };
    bool validCell(int sheet, int row, int col) const;
    int xfForFormat(const QString& numberFormat);

    QList<Sheet> m_sheets;
    QStringList m_strings;
    QMap<QString, int> m_stringIndex;
    int m_textRefs = 0;           // total text cells, for the string table header
    QStringList m_formats;        // custom number formats in order of first use
};

// Sheet-name rules of the spreadsheet: no []:*?/\, no leading or trailing apostrophe, 1 to
// 31 characters; an empty result becomes fallback.
QString SanitizeSheetName(const QString& name, const QString& fallback = QStringLiteral("Sheet1"));
