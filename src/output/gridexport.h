#pragma once
#include <QRectF>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>

class DataGrid;
class QPaintDevice;
class QPainter;
class QPrinter;
class SteppedWork;

// Export of a grid to a spreadsheet workbook opened with the desktop's program, to a file
// chosen by the user (xls, txt, htm, rtf, csv), and printing of a grid with preview.
// A page header (a report's period, for example) is printed at the top left of each page
// when the sheet is printed; the cells are the same with or without it.
void ExportToExcel(DataGrid* grid, const QString& sheetName, bool show, const QString& pageHeader = {});
void ExportToFile(DataGrid* grid, const QString& proposedName, int filterIndex);
void PrintGrid(DataGrid* grid, const QString& title, int fitMode, const QString& footer, const QString& header);

// ---- spreadsheet cells -------------------------------------------------------------------

// One cell of an exported sheet, decided from the column's display format and the raw value.
struct SheetCell {
    enum Kind { Blank, Text, Number, DateTime };
    Kind kind = Blank;
    QString text;     // Text
    double number = 0; // Number
    QDateTime moment; // DateTime
    QString format;   // spreadsheet number format for Number and DateTime
};
SheetCell MakeSheetCell(const QString& displayFormat, const QVariant& raw);

// Spreadsheet number format showing value as FormatFloat(displayFormat, value) shows it:
// ",0.00##" -> "#,##0.00##". A pattern with only optional decimals ("0.##") gets the form
// without the decimal point for values it shows as whole numbers, so 5 reads "5", not "5.".
QString ExcelNumberFormat(const QString& displayFormat, double value);
// "yyyy-mm-dd hh:nn" -> "yyyy-mm-dd hh:mm"; other literal text is quoted.
QString ExcelDateFormat(const QString& displayFormat);
// Day count of the spreadsheet's 1900 date system.
double ExcelSerial(const QDateTime& moment);

// Writes the grid's sheet as an .xlsx workbook: titles in row 1 at each visible column's
// position among all columns in on-screen order, one row per record from row 2. With work,
// the records are read as its steps and the workbook is written out beside it; when the user
// stops it no file is written.
bool WriteGridWorkbook(DataGrid* grid, const QString& sheetName, const QString& path, QString* error = nullptr,
                       const QString& pageHeader = {}, SteppedWork* work = nullptr);
// Folder QDir::tempPath()/hewu-export-<n> made for one export; empty when it cannot be made.
QString MakeExportFolder();

// ---- export to a file --------------------------------------------------------------------

// The five filters of the save dialog, in filter-index order (1-based).
QStringList ExportFileFilters();
QString ExportFileExtension(int filterIndex); // "xls", "txt", "htm", "rtf", "csv"
// Appends "." + extension unless the name's last three characters already read it.
QString ExportFileName(const QString& chosen, int filterIndex);
// Told before each record is read (done of total); false stops the export.
using ExportStep = std::function<bool(qint64 done, qint64 total)>;
// The file's bytes: visible columns in on-screen order, a title row, one row per record. When
// step stops it, the result is empty and *stopped true.
QByteArray GridFileContent(DataGrid* grid, int filterIndex, const QString& sheetName = {}, const ExportStep& step = {},
                           bool* stopped = nullptr);

// ---- printing ----------------------------------------------------------------------------

struct GridPrintColumn {
    QString caption;
    double width = 80; // grid pixels; scaled to the page width
    Qt::Alignment alignment = Qt::AlignLeft;
};

// Everything one print of a grid shows.
struct GridPrintContent {
    QStringList titleLines; // "", title, ""
    QString headerLeft;     // page header, left
    QString footerRight;    // page footer, right
    int fitMode = 1;        // 0 rows grow with their wrapped text, 1 one line per row
    QList<GridPrintColumn> columns;
    QList<QStringList> rows;
    QList<QList<Qt::Alignment>> alignments; // per row and column
    QStringList footerRow;  // empty when the grid has no footer
};

// Builds the print of the grid; applies and updates the kept header, footer and fit mode.
// Each record read is a step; when step stops it the result is empty and *stopped true.
GridPrintContent BuildGridPrint(DataGrid* grid, const QString& title, int fitMode, const QString& footer,
                                const QString& header, const ExportStep& step = {}, bool* stopped = nullptr);
// Forgets the kept header, footer and fit mode (a new run of the program).
void ResetGridPrintState();

// Pages of a print laid out on a paint device (printer, image) in device units.
class GridPrintLayout {
public:
    GridPrintLayout(const GridPrintContent& content, QPaintDevice* device, const QRectF& pageRect);
    int pageCount() const { return int(m_pages.size()); }
    void paintPage(QPainter& painter, int page) const;
    // The texts shown on one page, one line per printed line or row (cells tab-separated).
    QString pageText(int page) const;

private:
    struct Page {
        int firstRow = 0, endRow = 0; // rows [firstRow, endRow)
        bool title = false, footerRow = false;
    };
    double rowHeight(const QStringList& cells, bool bold) const;
    void paintRow(QPainter& p, double y, double h, const QStringList& cells, const QList<Qt::Alignment>& align,
                  bool heading) const;

    GridPrintContent m_c;
    QPaintDevice* m_device;
    QRectF m_page;
    QList<double> m_colWidths;
    QList<double> m_rowHeights;
    double m_headingHeight = 0, m_footerRowHeight = 0, m_titleHeight = 0;
    double m_pageHeaderHeight = 0, m_pageFooterHeight = 0, m_pad = 0;
    QList<Page> m_pages;
};

// Paints every page on the printer, each page a step (step may stop it); returns the number of
// pages painted.
int PaintGridPrint(QPrinter* printer, const GridPrintContent& content, const ExportStep& step = {});
