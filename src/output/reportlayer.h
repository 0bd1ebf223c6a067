#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <QList>
#include <QSizeF>
#include <QTextDocument>
#include <functional>
#include <memory>
#include <vector>

class QAbstractItemModel;
class QPrinter;
class WorkProgress;

// The report layer: one template file per report name in the program folder's Qr/ folder,
// an HTML text with named variables and repeated data rows, rendered with QTextDocument.
//
// Template syntax (the shipped templates repeat this in their opening comment):
//   [name]                      a report variable ("sCurKHname", "memoDate", "memoCaption", ...)
//   [name|text]                 the variable, or the text when the variable is empty
//   [name "0.00"]               the variable formatted as a number or date (FormatValue)
//   [frxDM."F_flag" "=0:否;1:是"] a code shown as a word (values not listed show nothing)
//   <tr data-band="frxDM">      an element repeated once per row of the dataset "frxDM"
//   [frxDM."F_field"]           a field of the current row (outside a band: the first row)
//   [frxDM."F_field" ",0.00##"] the field with a display format
//   [SUM(frxDM."F_field") "0.00"]  total of a field over all rows; also MIN, MAX, AVG
//   [COUNT(frxDM)]              number of rows
//   [Line#]                     the number of the current row inside a band, from 1
//   [Date "yyyy-mm-dd hh:nn"]   the current date (and time) in a format
//   data-if="name" / data-ifnot="name"   on an element: keep it only when the variable is
//                               filled / empty
//   <meta name="page" content="A4 landscape margins=10">  page size (A4, A5, B5, Letter, or a
//                               width in millimetres such as "80mm" or "58mm" for a receipt whose
//                               height follows its content), orientation and margins in millimetres;
//                               config.ini's ReceiptWidth (receiptwidth.h) overrides a receipt's width
// HTML comments are dropped before rendering. Inserted values are HTML-escaped; a literal
// bracket is written &#91;.

using ReportVariables = QMap<QString, QString>;
using ReportDatasets = QMap<QString, QAbstractItemModel*>;

// The dataset name a screen's query is given under.
inline constexpr const char* kReportDataset = "frxDM";
// The variable category the designer shows.
inline constexpr const char* kReportVariableCategory = " 自定义变量";
QStringList DefaultReportVariables(); // sCurKHname, memoDate, memoCaption

QString RenderReportHtml(const QString& templateText, QAbstractItemModel* data,
                         const ReportVariables& variables);
// Told every 50 rows read (done of total: the rows read ahead for the template's sums, then the
// band rows filled); false stops the rendering, which then gives an empty text and sets *stopped.
using RenderStep = std::function<bool(qint64 done, qint64 total)>;
QString RenderReportHtml(const QString& templateText, const ReportDatasets& datasets,
                         const ReportVariables& variables, const RenderStep& step = {}, bool* stopped = nullptr);

// Field names of a model: a query model's record names, otherwise the horizontal headers.
QStringList ReportFieldNames(QAbstractItemModel* model);

// A plain template listing every column of the model (used when a template file is missing).
QString DefaultReportTemplate(const QString& templateName, QAbstractItemModel* data);
// The template file's text, or an empty string when it is missing or unreadable.
QString LoadReportTemplate(const QString& templateName);
// The template shipped with the program (compiled in), empty when there is none.
QString ShippedReportTemplate(const QString& templateName);
// Writes the template file atomically (temporary file, then rename).
bool SaveReportTemplate(const QString& templateName, const QString& text, QString* error = nullptr);

// Builds the document of rendered HTML (page settings of the meta tag applied to its layout).
void SetupReportDocument(QTextDocument* doc, const QString& html);
// Width in layout pixels of a receipt (a page whose height follows its content); 0 otherwise.
int ReportReceiptWidth(const QString& html);
// The report's HTML as the print renders it: the template file (or the plain table of every
// column), the enterprise name, this terminal's receipt width, and its table band marked for
// LayOutReportPages.
QString RenderReportForPrint(const QString& templateName, const ReportDatasets& datasets,
                             const ReportVariables& variables = {});
// A rendered report laid out for print: its documents in order, and how many of each one's
// first pages are printed (a document's pages are page-sized slices of it).
struct ReportPages {
    std::vector<std::unique_ptr<QTextDocument>> documents;
    QList<int> printed;
    int pageCount() const;
};
// Lays out the rendered HTML on pages of the given size (layout pixels). The print marks a
// table band's rows; a band of more than rowsPerPart rows is laid out in parts of about that
// many, since one document of tens of thousands of table rows takes minutes to lay out; the
// pages break as they would in one document. With progress, the rows laid out are counted and
// a cancel stops (false).
bool LayOutReportPages(const QString& html, const QSizeF& page, ReportPages* pages,
                       WorkProgress* progress = nullptr, int rowsPerPart = 200);
// Sets the page of the printer from the HTML's page meta and paints every page. With progress,
// laying out (rows) and painting (pages) are its two steps; a cancel stops either.
// It may run on a worker thread (the printer is then used by that thread alone).
bool PaintReport(QPrinter* printer, const QString& html, WorkProgress* progress = nullptr);
// The document title: the <title> of the rendered HTML or the fallback.
QString ReportTitle(const QString& html, const QString& fallback);

// Shows the report's print preview; nothing when the data has no rows.
void PrintReport(const QString& templateName, QAbstractItemModel* query, const ReportVariables& variables = {});
// The same for a screen that offers further named datasets beside its query ("frxDM" is the
// query; nothing is shown when it has no rows).
void PrintReport(const QString& templateName, const ReportDatasets& datasets, const ReportVariables& variables = {});
// Prints straight to the system's default printer, or without one to a PDF file in
// "<folder of the open database>/prints/". Never asks anything; false on trouble.
bool PrintReportDirect(const QString& templateName, QAbstractItemModel* query,
                       const ReportVariables& variables = {}, QString* outputFile = nullptr);
// Called with the document's title and rendered HTML whenever a document is printed straight
// (tests read what was printed; nullptr removes the observer).
void SetDirectPrintObserver(std::function<void(const QString& title, const QString& html)> observer);
// Replaces how the default printer is found (tests: a function returning "" means no printer).
void SetDefaultPrinterLookup(std::function<QString()> lookup);

// Opens the template in the report designer modally. The variable list holds the names given,
// each with an empty value.
void DesignReport(const QString& templateName, QAbstractItemModel* query,
                  const QStringList& variableNames = DefaultReportVariables());
void DesignReport(const QString& templateName, const ReportDatasets& datasets,
                  const QStringList& variableNames = DefaultReportVariables());
