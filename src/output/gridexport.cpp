/*
 * Turns a data grid's columns and records into exports: an .xlsx workbook written with
 * libxlsxwriter and opened in the associated program, a saved file in one of five formats (xls
 * through BiffWriter, txt, htm, rtf or csv), or printed pages. screenColumns fixes the column
 * order and widths, and fileTable reads titles, display texts and alignments from the model. The
 * text formats and printing build on that table, while both workbook writers read raw values and
 * turn each into a typed cell with MakeSheetCell. Printing keeps a shared PrintState, so header,
 * footer and fit mode carry over from one PrintGrid call to the next until ResetGridPrintState.
 * GridPrintLayout paginates once in its constructor, and paintPage and pageText then render single
 * pages from that plan.
 */
#include "output/gridexport.h"
#include "output/biffwriter.h"
#include "data/clock.h"
#include "widgets/datagrid.h"
#include "data/numberformat.h"
#include "widgets/prompts.h"
#include "widgets/longwork.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextLayout>
#include <cmath>
#include <xlsxwriter.h>

namespace {

// Error text shown for every workbook failure in ExportToExcel, and also when no program opens a
// finished workbook.
const char* const kExcelMissing = "系统中的MS Excel软件没有安装或安装不正确！";
// The spreadsheet's per-cell text limit; cellText cuts every exported text and caption to it.
constexpr int kMaxCellChars = 32767;

// A grid column with its logical index, in on-screen order, and the width it is exported
// with (pixels).
struct ExportColumn {
    // Index into the model's columns and the header's logical sections; it differs from the
    // position in the list once the user reorders columns.
    int logical;
    GridColumn col;
    // Hidden columns stay in the list so that in the xlsx export sheet column c keeps matching
    // screen position c.
    bool visible;
    // Never below 20, because screenColumns clamps it.
    int width;
};

// Width in pixels the column's title and every cell of it need on screen.
int contentWidth(DataGrid* grid, int logical)
{
    // Measures the title plus 16 pixels, then every line of every record's display text plus 12.
    // The widest line wins, so cost grows with the record count, and an empty model gives the
    // title width alone.
    GridModel* m = grid->gridModel();
    const QFontMetrics cells = grid->fontMetrics();
    const QFontMetrics title = grid->horizontalHeader()->fontMetrics();
    int need = title.horizontalAdvance(m->headerData(logical, Qt::Horizontal).toString()) + 16;
    for (int r = 0; r < m->recordCount(); ++r) {
        const QString text = m->displayText(r, logical);
        for (const QString& line : text.split('\n'))
            need = std::max(need, cells.horizontalAdvance(line) + 12);
    }
    return need;
}

// Walks the header in visual order so the export follows the user's arrangement. Logical indices
// outside the model's columns are skipped, and hidden columns are kept with their layout width.
QList<ExportColumn> screenColumns(DataGrid* grid)
{
    QList<ExportColumn> out;
    QHeaderView* h = grid->horizontalHeader();
    const QList<GridColumn>& cols = grid->gridModel()->columns();
    // A position in out, not a logical index, so the stretch fix below can reach the entry
    // directly.
    int lastVisible = -1;
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (logical < 0 || logical >= cols.size())
            continue;
        const bool visible = !grid->isColumnHidden(logical);
        // the width the user sees, or the layout's for a column never laid out
        const int shown = visible && h->sectionSize(logical) > 0 ? h->sectionSize(logical) : cols[logical].width;
        if (visible)
            lastVisible = int(out.size());
        // The floor of 20 pixels keeps a zero-sized section from becoming a zero-width sheet or
        // page column.
        out << ExportColumn{logical, cols[logical], visible, std::max(shown, 20)};
    }
    // The last column takes whatever room the window leaves; exported at that width it would
    // push the page wide. Beyond its own width it gets what its title and cells need.
    if (lastVisible >= 0 && h->stretchLastSection()) {
        ExportColumn& last = out[lastVisible];
        // Only a column stretched past its layout width is trimmed, to what its content needs.
        // Example: layout 80, stretched to 600, content 150 gives 150; content 50 gives 50,
        // narrower than the layout width.
        if (last.width > last.col.width)
            last.width = std::max(20, std::min(last.width, contentWidth(grid, last.logical)));
    }
    return out;
}

// Same order and widths as screenColumns with hidden columns dropped; fileTable, and through it
// the file exports and printing, use this list.
QList<ExportColumn> visibleColumns(DataGrid* grid)
{
    QList<ExportColumn> out;
    for (const ExportColumn& c : screenColumns(grid))
        if (c.visible)
            out << c;
    return out;
}

// Text made only of - + $ ( ) / : and space goes into the format as is. Anything else is wrapped
// in double quotes after its own double quotes are removed. Example: "元" becomes "\"元\"" and " / "
// stays; empty input gives empty output.
QString excelLiteral(const QString& text)
{
    if (text.isEmpty())
        return {};
    bool plain = true;
    for (QChar c : text)
        if (!QStringLiteral("-+$()/: ").contains(c))
            plain = false;
    if (plain)
        return text;
    QString t = text;
    t.remove('"');
    return '"' + t + '"';
}

// True when the value printed with that many decimals has only zeros after the point. Examples:
// 12.5 with 2 gives "12.50" and false; 3.0001 with 2 gives "3.00" and true; 0 decimals prints no
// point and gives true.
bool showsWhole(double absValue, int decimals)
{
    const QString fixed = QString::number(absValue, 'f', decimals);
    const int dot = int(fixed.indexOf('.'));
    if (dot < 0)
        return true;
    for (int i = dot + 1; i < fixed.size(); ++i)
        if (fixed[i] != '0')
            return false;
    return true;
}

// One section of a display pattern in the spreadsheet's syntax.
QString excelSection(const QString& s, double absValue)
{
    // A section with no digit placeholders is all literal text, so prefix and suffix become one
    // quoted literal.
    const NumberSection sec = ParseNumberSection(s);
    if (!sec.hasDigits)
        return excelLiteral(sec.prefix + sec.suffix);
    // There is at least one integer place, and four when grouping so the comma can go three places
    // from the right. Required places become 0 and the rest #. Example: intRequired 1 with
    // grouping gives "#,##0"; intRequired 0 without grouping gives "#".
    const int lead = std::max(sec.intRequired, sec.grouping ? 4 : 1);
    QString digits = QString(lead - sec.intRequired, '#') + QString(sec.intRequired, '0');
    if (sec.grouping)
        digits.insert(digits.size() - 3, ',');
    QString frac = QString(sec.fracRequired, '0') + QString(sec.fracMax - sec.fracRequired, '#');
    // When every decimal is optional and this value would print whole, the fraction is dropped, so
    // the cell shows no bare trailing point. The resulting format therefore depends on the value
    // as well as on the pattern.
    if (sec.fracRequired == 0 && sec.fracMax > 0 && showsWhole(absValue, sec.fracMax))
        frac.clear();
    return excelLiteral(sec.prefix) + digits + (frac.isEmpty() ? QString() : '.' + frac) + excelLiteral(sec.suffix);
}

// A QDate becomes midnight of that day; any other type is parsed from its text, which may give an
// invalid moment.
QDateTime momentOf(const QVariant& raw)
{
    switch (raw.typeId()) {
    case QMetaType::QDateTime:
        return raw.toDateTime();
    case QMetaType::QDate:
        return QDateTime(raw.toDate(), QTime(0, 0));
    default:
        return ParseDateTime(raw.toString());
    }
}

QString cellText(const QString& text) { return text.left(kMaxCellChars); }

// ---- how an exported sheet prints: A4, one page wide, the title row on every page

constexpr int kA4Paper = 9;
// These margins serve both the BIFF page setup and the xlsx calls in WriteGridWorkbook, so both
// workbooks print alike.
constexpr double kSheetSideMargin = 0.5;   // inches, left and right
constexpr double kSheetTopMargin = 0.75;   // inches, top and bottom; header and footer sit inside
constexpr double kSheetHeaderMargin = 0.3; // inches
// The A4 short side, 210 mm, in inches.
constexpr double kA4ShortInches = 210 / 25.4;

// Spreadsheet column width in characters of a grid column in pixels.
double sheetChars(int pixels) { return pixels / 7.0; }

// Landscape when the printed columns are wider than a portrait page between its margins
// (columns of w characters take 7w + 5 pixels at 96 pixels to the inch).
bool sheetLandscape(const QList<int>& pixelWidths)
{
    // Each column counts 7·(w/7)+5 = w+5 pixels. The portrait room is (8.27 − 1)·96 ≈ 698 pixels,
    // so ten columns of 70 pixels (750) turn the page to landscape.
    double px = 0;
    for (int w : pixelWidths)
        px += 7 * sheetChars(w) + 5;
    return px > (kA4ShortInches - 2 * kSheetSideMargin) * 96;
}

// Page header: the given text on the left, the sheet name in the middle. Footer: the page.
QString sheetHeader(const QString& left, int maxLeft = 200)
{
    // Whitespace-only text gives no left section. The cut to maxLeft happens before ampersands are
    // doubled, so the result can run past maxLeft. Doubling keeps a literal & from being read as a
    // code, and the centre section always shows the sheet name.
    QString l = left.trimmed().isEmpty() ? QString() : left.left(maxLeft);
    l.replace('&', QLatin1String("&&"));
    return (l.isEmpty() ? QString() : "&L" + l) + QStringLiteral("&C&A");
}
QString sheetFooter() { return QStringLiteral("&C第 &P 页，共 &N 页"); }

// The same print layout WriteGridWorkbook sets call by call: A4, one page wide and as tall as
// needed, row 0 repeated, and a header with the sheet name only and no left text.
BiffWriter::PageSetup biffPageSetup(const QList<int>& pixelWidths)
{
    BiffWriter::PageSetup p;
    p.paperSize = kA4Paper;
    p.landscape = sheetLandscape(pixelWidths);
    p.fitToPage = true;
    p.fitWidth = 1;
    p.fitHeight = 0;
    p.leftMargin = p.rightMargin = kSheetSideMargin;
    p.topMargin = p.bottomMargin = kSheetTopMargin;
    p.headerMargin = p.footerMargin = kSheetHeaderMargin;
    p.titleRows = 1;
    p.header = sheetHeader({});
    p.footer = sheetFooter();
    return p;
}

} // namespace

// ---- spreadsheet cells -------------------------------------------------------------------

QString ExcelNumberFormat(const QString& displayFormat, double value)
{
    // A blank pattern gives "General". Each ;-separated section is converted with the absolute
    // value, so the drop-the-fraction test sees magnitude only, and the sections are joined back
    // with ';'.
    const QString p = displayFormat.trimmed();
    if (p.isEmpty())
        return QStringLiteral("General");
    QStringList out;
    for (const QString& s : NumberPatternSections(p))
        out << excelSection(s, std::fabs(value));
    return out.join(';');
}

// Runs of y m d h n s, in any case, are copied lowercase at their length, with n (minutes) written
// as m. Quoted runs and every other character collect into a literal that is flushed through
// excelLiteral before the next code. Example: "yyyy年mm月" gives yyyy"年"mm"月", and "hh:nn" gives
// "hh:mm".
QString ExcelDateFormat(const QString& displayFormat)
{
    const QString p = displayFormat.trimmed();
    QString out, literal;
    auto flush = [&] {
        out += excelLiteral(literal);
        literal.clear();
    };
    for (int i = 0; i < p.size();) {
        const QChar raw = p[i];
        if (raw == '"' || raw == '\'') {
            // An unclosed quote makes the rest of the pattern literal; i then passes the end and
            // the loop stops.
            int end = int(p.indexOf(raw, i + 1));
            if (end < 0)
                end = int(p.size());
            literal += p.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const QChar c = raw.toLower();
        if (QStringLiteral("ymdhns").contains(c)) {
            flush();
            int run = 1;
            while (i + run < p.size() && p[i + run].toLower() == c)
                ++run;
            out += QString(run, c == 'n' ? QChar('m') : c);
            i += run;
            continue;
        }
        literal += raw;
        ++i;
    }
    flush();
    return out;
}

// Days since 1899-12-30 plus the fraction of the day. Example: 2000-01-01 12:00 gives 36526.5, and
// 1900-03-01 gives 61. That epoch matches the spreadsheet's serials only from 1900-03-01 on, which
// is why MakeSheetCell sends earlier dates as text.
double ExcelSerial(const QDateTime& moment)
{
    return double(QDate(1899, 12, 30).daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

SheetCell MakeSheetCell(const QString& displayFormat, const QVariant& raw)
{
    SheetCell cell;
    // Invalid and null values return the default-constructed cell, which the writers treat as the
    // Blank case.
    if (!raw.isValid() || raw.isNull())
        return cell;
    const QString p = displayFormat.trimmed();
    const QDateTime rawMoment = raw.typeId() == QMetaType::QDateTime || raw.typeId() == QMetaType::QDate
        ? momentOf(raw)
        : QDateTime();
    // Dates get a fixed text form so IsUnsetDateText sees the same shape whatever the display
    // format.
    const QString rawText = rawMoment.isValid() ? rawMoment.toString("yyyy-MM-dd HH:mm:ss") : raw.toString();
    const QString shown = FormatValue(p, raw);
    // Unset dates are blank, whatever format shows them.
    if (IsUnsetDateText(rawText) || IsUnsetDateText(shown) || shown.isEmpty())
        return cell;
    // The order of the checks matters: word patterns first, then date patterns, then any other
    // non-empty pattern as a number. A blank pattern and every failed conversion end as formatted
    // text.
    if (IsWordPattern(p)) {
        // codes shown as words go to the sheet as the words
    } else if (!p.isEmpty() && IsDateTimePattern(p)) {
        const QDateTime m = momentOf(raw);
        // Invalid moments and dates before 1900-03-01 fall through to text, since ExcelSerial and
        // the workbook date cells cannot represent them.
        if (m.isValid() && m.date().year() >= 1900 && m.date() >= QDate(1900, 3, 1)) {
            cell.kind = SheetCell::DateTime;
            cell.moment = m;
            cell.format = ExcelDateFormat(p);
            return cell;
        }
    } else if (!p.isEmpty()) {
        // Numeric variants are used directly; other values are parsed from their trimmed text.
        // Unparsable, infinite and NaN values go as text.
        bool ok = IsNumericValue(raw);
        const double v = ok ? raw.toDouble() : rawText.trimmed().toDouble(&ok);
        if (ok && std::isfinite(v)) {
            cell.kind = SheetCell::Number;
            cell.number = v;
            cell.format = ExcelNumberFormat(p, v);
            return cell;
        }
    }
    cell.kind = SheetCell::Text;
    cell.text = cellText(shown);
    return cell;
}

// Takes the first free hewu-export-N under the temporary folder. A failing mkdir returns empty at
// once instead of trying the next number, and after 99999 taken names it also returns empty.
QString MakeExportFolder()
{
    const QString base = QDir::tempPath();
    if (base.isEmpty()) // a temporary folder that does not exist
        return {};
    QDir tmp(base);
    for (int n = 1; n < 100000; ++n) {
        const QString name = QString("hewu-export-%1").arg(n);
        if (tmp.exists(name))
            continue;
        if (!tmp.mkdir(name))
            return {};
        return tmp.filePath(name);
    }
    return {};
}

// libxlsxwriter holds every cell in memory until workbook_close writes the file, so a stop before
// that point leaves no file behind.
bool WriteGridWorkbook(DataGrid* grid, const QString& sheetName, const QString& path, QString* error,
                       const QString& pageHeader, SteppedWork* work)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb) {
        if (error)
            *error = QStringLiteral("cannot create the workbook");
        return false;
    }
    // When the sanitized name is refused, the library's default sheet name is used.
    lxw_worksheet* ws = workbook_add_worksheet(wb, SanitizeSheetName(sheetName).toUtf8().constData());
    if (!ws)
        ws = workbook_add_worksheet(wb, nullptr);
    // The "@" (text) format goes to cells of columns without a display format, so values typed
    // there later stay text.
    lxw_format* textFormat = workbook_add_format(wb);
    format_set_num_format(textFormat, "@");
    QHash<QString, lxw_format*> formats;
    // Each workbook_add_format adds another format to the workbook, so one format is kept per
    // distinct format string.
    auto formatFor = [&](const QString& numFormat) {
        auto it = formats.constFind(numFormat);
        if (it != formats.constEnd())
            return it.value();
        lxw_format* f = workbook_add_format(wb);
        format_set_num_format(f, numFormat.toUtf8().constData());
        formats.insert(numFormat, f);
        return f;
    };

    // Only the first error is kept; later calls still run so the workbook can be closed and its
    // memory freed.
    lxw_error firstError = LXW_NO_ERROR;
    auto check = [&](lxw_error e) {
        if (e != LXW_NO_ERROR && firstError == LXW_NO_ERROR)
            firstError = e;
    };
    // All screen columns, hidden ones included, keep sheet positions equal to screen positions.
    const QList<ExportColumn> columns = screenColumns(grid);
    GridModel* model = grid->gridModel();
    QList<int> printedWidths;
    for (int c = 0; c < columns.size(); ++c) {
        const lxw_col_t col = lxw_col_t(c);
        if (!columns[c].visible) {
            // the empty sheet column of a hidden grid column takes no room on paper
            lxw_row_col_options hidden{};
            hidden.hidden = 1;
            check(worksheet_set_column_opt(ws, col, col, LXW_DEF_COL_WIDTH, nullptr, &hidden));
            continue;
        }
        // Only visible columns decide the orientation, matching the hidden columns' zero room on
        // paper.
        printedWidths << columns[c].width;
        check(worksheet_set_column(ws, col, col, sheetChars(columns[c].width), nullptr));
        check(worksheet_write_string(ws, 0, col, cellText(columns[c].col.caption).toUtf8().constData(), nullptr));
    }

    worksheet_set_paper(ws, kA4Paper);
    if (sheetLandscape(printedWidths))
        worksheet_set_landscape(ws);
    else
        worksheet_set_portrait(ws);
    // One page wide; a height of 0 lets the pages run as long as needed.
    worksheet_fit_to_pages(ws, 1, 0);
    check(worksheet_repeat_rows(ws, 0, 0));
    // Arguments in order: left, right, top, bottom.
    worksheet_set_margins(ws, kSheetSideMargin, kSheetSideMargin, kSheetTopMargin, kSheetTopMargin);
    worksheet_gridlines(ws, LXW_SHOW_ALL_GRIDLINES);
    lxw_header_footer_options margin{};
    margin.margin = kSheetHeaderMargin;
    // a long period text may not fit the header's limit: shorter, then without it
    if (worksheet_set_header_opt(ws, sheetHeader(pageHeader).toUtf8().constData(), &margin) != LXW_NO_ERROR
        && worksheet_set_header_opt(ws, sheetHeader(pageHeader, 60).toUtf8().constData(), &margin) != LXW_NO_ERROR)
        worksheet_set_header_opt(ws, sheetHeader({}).toUtf8().constData(), &margin);
    // The footer shares the header's margin option; a failing footer counts as an error, while the
    // header's fallbacks above do not.
    check(worksheet_set_footer_opt(ws, sheetFooter().toUtf8().constData(), &margin));
    const int rowCount = model->recordCount();
    for (int r = 0; r < rowCount; ++r) {
        if (work && !work->step(r, rowCount, QStringLiteral("读取记录"))) {
            // nothing has been written yet: the workbook goes without a file
            lxw_workbook_free(wb);
            if (error)
                *error = QStringLiteral("stopped");
            return false;
        }
        // Record r goes on sheet row r + 1, below the title row.
        const lxw_row_t row = lxw_row_t(r + 1);
        for (int c = 0; c < columns.size(); ++c) {
            if (!columns[c].visible)
                continue;
            const GridColumn& gc = columns[c].col;
            const lxw_col_t col = lxw_col_t(c);
            const SheetCell cell = MakeSheetCell(gc.displayFormat, model->rawValue(r, gc.field));
            const bool textColumn = gc.displayFormat.trimmed().isEmpty();
            switch (cell.kind) {
            case SheetCell::Blank:
                // Blank cells of text columns still carry the text format; blank cells elsewhere
                // are not written at all.
                if (textColumn)
                    check(worksheet_write_blank(ws, row, col, textFormat));
                break;
            case SheetCell::Text:
                check(worksheet_write_string(ws, row, col, cell.text.toUtf8().constData(),
                                             textColumn ? textFormat : nullptr));
                break;
            case SheetCell::Number:
                check(worksheet_write_number(ws, row, col, cell.number, formatFor(cell.format)));
                break;
            case SheetCell::DateTime: {
                const QDate d = cell.moment.date();
                const QTime t = cell.moment.time();
                // Milliseconds go into the fractional seconds.
                lxw_datetime dt{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
                check(worksheet_write_datetime(ws, row, col, &dt, formatFor(cell.format)));
                break;
            }
            }
        }
    }
    lxw_error closed = LXW_NO_ERROR;
    // With a progress dialog, the close, which does the actual file writing, runs through
    // runAside.
    if (work)
        work->runAside(QStringLiteral("写入文件"), [&] { closed = workbook_close(wb); });
    else
        closed = workbook_close(wb);
    check(closed);
    if (firstError != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(firstError));
        // A complete file that had an earlier cell error is removed; when the close itself failed,
        // nothing is removed.
        if (closed == LXW_NO_ERROR)
            QFile::remove(path);
        return false;
    }
    return true;
}

void ExportToExcel(DataGrid* grid, const QString& sheetName, bool show, const QString& pageHeader)
{
    if (!grid)
        return;
    // The sanitized name serves as both the file name and the sheet name.
    const QString name = SanitizeSheetName(sheetName);
    const QString folder = MakeExportFolder();
    const QString path = folder.isEmpty() ? QString() : folder + '/' + name + ".xlsx";
    // This preset covers a failed folder; WriteGridWorkbook overwrites it with its own reason.
    QString error = QStringLiteral("cannot make a folder in %1").arg(QDir::tempPath());
    bool ok = false;
    bool stopped = false;
    {
        // The scope closes the progress dialog before any prompt appears.
        SteppedWork work(grid->window(), QStringLiteral("正在导出到 Excel，请稍候…"));
        ok = !folder.isEmpty() && WriteGridWorkbook(grid, name, path, &error, pageHeader, &work);
        stopped = work.cancelled();
    }
    // Runs after every outcome, stop and failure included.
    grid->setCurrentRecord(0);
    if (!ok || stopped) {
        // The whole export folder is removed after a stop or a failure, so no partial workbook
        // stays in the temporary folder.
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
        if (stopped)
            return;
        qWarning("workbook export failed: %s", qPrintable(error));
        // The user sees the same message for any failure; the actual reason only goes to the
        // warning log.
        Prompts::instance().errorBox(QString::fromUtf8(kExcelMissing), QStringLiteral("错误"));
        return;
    }
    // The workbook stays where it was written; without a spreadsheet program the user learns
    // where to find it.
    if (show && !Prompts::instance().openWithAssociatedProgram(path))
        Prompts::instance().errorBox(QString::fromUtf8(kExcelMissing) + QStringLiteral("\n导出的文件已保存为：")
                                         + QDir::toNativeSeparators(path),
                                     QStringLiteral("错误"));
}

// ---- export to a file --------------------------------------------------------------------

QStringList ExportFileFilters()
{
    // Indices 1 to 5 follow this order; ExportFileExtension, GridFileContent and ExportToFile
    // depend on it.
    return {QStringLiteral("Excel 文档 (*.xls)"), QStringLiteral("Text files (*.txt)"), QStringLiteral("HTML file (*.htm)"),
            QStringLiteral("Rich Text Format (*.rtf)"), QStringLiteral("Comma separated values (*.csv)")};
}

QString ExportFileExtension(int filterIndex)
{
    static const char* const ext[] = {"xls", "txt", "htm", "rtf", "csv"};
    // Any index outside 1 to 5 falls back to xls.
    return QString::fromLatin1(ext[filterIndex >= 1 && filterIndex <= 5 ? filterIndex - 1 : 0]);
}

QString ExportFileName(const QString& chosen, int filterIndex)
{
    const QString ext = ExportFileExtension(filterIndex);
    // Only the last three characters are compared, ignoring case. Example: "list.XLS" is kept,
    // while "list" and "a.csvx" get ".xls" or ".csv" appended.
    if (chosen.right(3).toUpper() != ext.toUpper())
        return chosen + '.' + ext;
    return chosen;
}

namespace {

// titles, rows and align hold display texts and alignments; align has one entry per row and per
// column, in step with rows.
struct FileTable {
    QList<ExportColumn> columns;
    QStringList titles;
    QList<QStringList> rows;
    QList<QList<Qt::Alignment>> align;
};

FileTable fileTable(DataGrid* grid, bool withRows, const ExportStep& step, bool* stopped)
{
    FileTable t;
    t.columns = visibleColumns(grid);
    GridModel* m = grid->gridModel();
    for (const ExportColumn& c : t.columns)
        t.titles << c.col.caption;
    // Without rows, only the titles are read; the xls path reads raw values from the model itself.
    const int rows = withRows ? m->recordCount() : 0;
    for (int r = 0; r < rows; ++r) {
        // A refused step sets the flag and returns an empty table, so callers must check stopped
        // before using the result.
        if (step && !step(r, rows)) {
            *stopped = true;
            return {};
        }
        QStringList row;
        QList<Qt::Alignment> align;
        for (const ExportColumn& c : t.columns) {
            row << m->displayText(r, c.logical);
            // An unset alignment role gives 0, which htmlAlign and the RTF rows treat as left.
            align << Qt::Alignment(m->data(m->index(r, c.logical), Qt::TextAlignmentRole).toInt());
        }
        t.rows << row;
        t.align << align;
    }
    return t;
}

// A field holding a comma, quote, CR or LF is quoted, with its quotes doubled. Example: He said
// "hi", x becomes "He said ""hi"", x". Lines end in CRLF, and a UTF-8 byte-order mark leads the
// file.
QByteArray csvContent(const FileTable& t)
{
    auto field = [](QString s) {
        if (s.contains(',') || s.contains('"') || s.contains('\n') || s.contains('\r'))
            return '"' + s.replace('"', QStringLiteral("\"\"")) + '"';
        return s;
    };
    auto line = [&](const QStringList& cells) {
        QStringList out;
        for (const QString& c : cells)
            out << field(c);
        return out.join(',') + "\r\n";
    };
    QString text = line(t.titles);
    for (const QStringList& r : t.rows)
        text += line(r);
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QByteArray txtContent(const FileTable& t)
{
    // Tabs and line breaks become spaces so each record stays on one tab-separated line. CRLF is
    // replaced before lone CR or LF, so it gives a single space.
    auto line = [](const QStringList& cells) {
        QStringList out;
        for (QString c : cells)
            out << c.replace('\t', ' ').replace("\r\n", " ").replace('\n', ' ').replace('\r', ' ');
        return out.join('\t') + '\n';
    };
    QString text = line(t.titles);
    for (const QStringList& r : t.rows)
        text += line(r);
    return text.toUtf8();
}

QString htmlAlign(Qt::Alignment a)
{
    // Right takes precedence over centre; any other alignment adds no attribute.
    if (a & Qt::AlignRight)
        return QStringLiteral(" align=\"right\"");
    if (a & Qt::AlignHCenter)
        return QStringLiteral(" align=\"center\"");
    return {};
}

QByteArray htmContent(const FileTable& t, const QString& title)
{
    // Escaping comes first, so the inserted <br> tags survive as markup.
    auto esc = [](const QString& s) { return s.toHtmlEscaped().replace('\n', QStringLiteral("<br>")); };
    QString h;
    h += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + esc(title) + "</title>\n";
    h += "<style>table{border-collapse:collapse;font-size:10pt}th,td{border:1px solid #808080;padding:2px 4px}"
         "th{background:#e8e8e8}</style>\n</head>\n<body>\n<table>\n<tr>";
    for (const QString& c : t.titles)
        h += "<th>" + esc(c) + "</th>";
    h += "</tr>\n";
    for (int r = 0; r < t.rows.size(); ++r) {
        h += "<tr>";
        // t.align[r] has as many entries as t.rows[r], because fileTable fills both in the same
        // loop.
        for (int c = 0; c < t.rows[r].size(); ++c)
            h += "<td" + htmlAlign(t.align[r][c]) + ">" + esc(t.rows[r][c]) + "</td>";
        h += "</tr>\n";
    }
    h += "</table>\n</body>\n</html>\n";
    return h.toUtf8();
}

QString rtfText(const QString& s)
{
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const ushort u = c.unicode();
        if (c == '\\' || c == '{' || c == '}')
            out += '\\' + QString(c);
        else if (c == '\n')
            out += QStringLiteral("\\line ");
        else if (c == '\r' || c == '\t')
            out += ' ';
        else if (u < 0x80)
            out += c;
        else
            out += QString("\\u%1?").arg(qint16(u)); // surrogate pairs go as two units
    }
    return out;
}

// A4 in twips, and the margins of the rich-text page.
constexpr int kRtfA4Short = 11906, kRtfA4Long = 16838;
constexpr int kRtfSideMargin = 1134; // 2 cm
constexpr int kRtfTopMargin = 1134;

QByteArray rtfContent(const FileTable& t)
{
    // Grid pixels to twips; a table wider than a portrait page turns the page, and one still
    // wider is narrowed in proportion so that every column lies between the margins.
    QList<double> widths;
    double total = 0;
    for (const ExportColumn& c : t.columns) {
        // 15 twips per pixel, that is 1440 twips per inch over 96 pixels.
        widths << c.width * 15.0;
        total += widths.last();
    }
    const bool landscape = total > kRtfA4Short - 2 * kRtfSideMargin;
    const int pageW = landscape ? kRtfA4Long : kRtfA4Short;
    const int pageH = landscape ? kRtfA4Short : kRtfA4Long;
    const int textWidth = pageW - 2 * kRtfSideMargin;
    // Example: twelve 100-pixel columns are 18000 twips, over the portrait room of 9638, so the
    // page turns landscape. The room is then 14570, the scale about 0.81, and the font stays at 18
    // half-points.
    const double scale = total > textWidth ? textWidth / total : 1.0;
    const int fontSize = scale < 0.75 ? 16 : 18; // half-points: a narrowed table gets 8 points

    // Document-level paper and margins; the section properties below repeat them for readers that
    // take the section's values.
    const QString page = QString("\\paperw%1\\paperh%2\\margl%3\\margr%3\\margt%4\\margb%4%5")
                             .arg(pageW)
                             .arg(pageH)
                             .arg(kRtfSideMargin)
                             .arg(kRtfTopMargin)
                             .arg(landscape ? "\\landscape" : "");
    const QString section = QString("\\sectd\\pgwsxn%1\\pghsxn%2\\marglsxn%3\\margrsxn%3\\margtsxn%4\\margbsxn%4%5")
                                .arg(pageW)
                                .arg(pageH)
                                .arg(kRtfSideMargin)
                                .arg(kRtfTopMargin)
                                .arg(landscape ? "\\lndscpsxn" : "");
    QString r = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1"
                               "{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n")
        + page + "\n" + section + QString("\n\\viewkind4\\f0\\fs%1\n").arg(fontSize);
    QString cellDefs;
    double x = 0;
    // \cellx sets each cell's right edge, so the scaled widths accumulate; each edge is floored
    // and clamped to the text width.
    for (double w : widths) {
        x += w * scale;
        cellDefs += QString("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                         "\\clbrdrr\\brdrs\\brdrw10\\cellx%1")
                     .arg(std::min(textWidth, int(std::floor(x))));
    }
    // The title row is repeated at the top of every page.
    const QString titleDef = QStringLiteral("\\trowd\\trgaph60\\trleft0\\trhdr") + cellDefs;
    const QString rowDef = QStringLiteral("\\trowd\\trgaph60\\trleft0") + cellDefs;
    // A null align marks the title row, which uses the repeated-heading definition and centred
    // text. Data rows take each cell's right or centre alignment, or left otherwise.
    auto row = [&](const QStringList& cells, const QList<Qt::Alignment>* align, bool bold) {
        QString out = (align ? rowDef : titleDef) + '\n';
        for (int i = 0; i < cells.size(); ++i) {
            QString a = QStringLiteral("\\ql");
            if (!align)
                a = QStringLiteral("\\qc");
            else if (align->value(i) & Qt::AlignRight)
                a = QStringLiteral("\\qr");
            else if (align->value(i) & Qt::AlignHCenter)
                a = QStringLiteral("\\qc");
            out += "\\pard\\intbl" + a + (bold ? "{\\b " : "{") + rtfText(cells[i]) + "}\\cell\n";
        }
        return out + "\\row\n";
    };
    // Without columns no table is written, only a closing empty paragraph.
    if (!t.columns.isEmpty()) {
        r += row(t.titles, nullptr, true);
        for (int i = 0; i < t.rows.size(); ++i)
            r += row(t.rows[i], &t.align[i], false);
    }
    r += "\\pard\\par\n}\n";
    return r.toLatin1(); // every character above 0x7F is escaped
}

QByteArray xlsContent(DataGrid* grid, const FileTable& t, const QString& sheetName, const ExportStep& step,
                      bool* stopped)
{
    BiffWriter xls;
    GridModel* m = grid->gridModel();
    // Row 0 of every sheet holds the titles, so each sheet takes 65535 records. Example: 70000
    // records put r = 65535 on row 1 of a second sheet.
    const int perSheet = BiffWriter::kMaxRows - 1;
    const int rows = m->recordCount();
    int sheet = -1;
    // The condition r == 0 runs the body at least once, so an empty grid still gives one sheet
    // with its titles. Columns past 256 are dropped.
    for (int r = 0; r == 0 || r < rows; ++r) {
        if (r % perSheet == 0) {
            // Every sheet asks for the same name; BiffWriter adds a suffix to repeats.
            sheet = xls.addSheet(sheetName);
            QList<int> printedWidths;
            for (int c = 0; c < t.columns.size() && c < BiffWriter::kMaxCols; ++c) {
                xls.setText(sheet, 0, c, t.titles[c]);
                xls.setColumnWidth(sheet, c, sheetChars(t.columns[c].width));
                printedWidths << t.columns[c].width;
            }
            xls.setPageSetup(sheet, biffPageSetup(printedWidths));
        }
        if (r >= rows)
            break;
        if (step && !step(r, rows)) {
            *stopped = true;
            return {};
        }
        const int row = r % perSheet + 1;
        for (int c = 0; c < t.columns.size() && c < BiffWriter::kMaxCols; ++c) {
            const GridColumn& gc = t.columns[c].col;
            // Cells come from raw model values, not from the table's display texts.
            const SheetCell cell = MakeSheetCell(gc.displayFormat, m->rawValue(r, gc.field));
            switch (cell.kind) {
            case SheetCell::Blank:
                break;
            case SheetCell::Text:
                xls.setText(sheet, row, c, cell.text);
                break;
            case SheetCell::Number:
                xls.setNumber(sheet, row, c, cell.number, cell.format);
                break;
            case SheetCell::DateTime:
                // Dates go as serial numbers carrying the converted date format.
                xls.setNumber(sheet, row, c, ExcelSerial(cell.moment), cell.format);
                break;
            }
        }
    }
    return xls.toByteArray();
}

} // namespace

QByteArray GridFileContent(DataGrid* grid, int filterIndex, const QString& sheetName, const ExportStep& step,
                           bool* stopped)
{
    bool stop = false;
    bool& out = stopped ? *stopped : stop;
    out = false;
    // Every index outside 2 to 5 means xls, matching ExportFileExtension's fallback.
    const bool xls = filterIndex < 2 || filterIndex > 5;
    const FileTable t = fileTable(grid, !xls, step, &out);
    if (out)
        return {};
    switch (filterIndex) {
    case 2:
        return txtContent(t);
    case 3:
        return htmContent(t, sheetName);
    case 4:
        return rtfContent(t);
    case 5:
        return csvContent(t);
    default:
        // The xls path steps through the records a second time, on its own.
        return xlsContent(grid, t, sheetName, step, &out);
    }
}

void ExportToFile(DataGrid* grid, const QString& proposedName, int filterIndex)
{
    if (!grid)
        return;
    // An index outside 1 to 5 starts the dialog on xls; the check after the dialog covers whatever
    // index the dialog hands back.
    int index = filterIndex >= 1 && filterIndex <= 5 ? filterIndex : 1;
    const QString chosen = Prompts::instance().saveFileName(grid->window(), QStringLiteral("导出"), proposedName,
                                                            ExportFileFilters(), &index);
    if (chosen.isEmpty())
        return;
    if (index < 1 || index > 5)
        index = 1;
    const QString path = ExportFileName(chosen, index);
    const QFileInfo info(path);

    // A long list is read a row at a time behind a progress dialog that can stop it; a stopped
    // export writes nothing. The file is written under a temporary name and renamed into place,
    // so a failure leaves no partial file either.
    bool ok = false;
    {
        SteppedWork work(grid->window(), QStringLiteral("正在导出“%1”，请稍候…").arg(info.fileName()));
        bool stopped = false;
        const QByteArray bytes = GridFileContent(
            grid, index, info.completeBaseName(),
            [&](qint64 done, qint64 total) { return work.step(done, total, QStringLiteral("读取记录")); }, &stopped);
        // Returning here closes the progress dialog when the scope ends, and nothing is written.
        if (stopped)
            return;
        work.runAside(QStringLiteral("写入文件"), [&] {
            QSaveFile file(path);
            // A short write skips commit, and QSaveFile then discards its temporary file, leaving
            // any existing file untouched.
            ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
        });
    }
    if (!ok) {
        ShowMess(QStringLiteral("无法写入文件“%1”，请检查文件夹是否存在并且允许写入！").arg(QDir::toNativeSeparators(path)), MessageKind::Error);
        return;
    }
    if (ShowMess(QStringLiteral("导出 “%1” 成功，打开该文件吗？").arg(info.fileName()), MessageKind::Confirmation) == Answer::Yes)
        OpenWithProgram(path);
}

// ---- printing ----------------------------------------------------------------------------

namespace {

// One instance lives for the whole program, so header, footer and fit mode carry over from one
// print to the next.
struct PrintState {
    QString header;
    QString footer;
    int fitMode = 1; // the printer starts fitting by column widths
};

PrintState& printState()
{
    static PrintState s;
    return s;
}

// Font families are tried in this order, so CJK text finds a font on several platforms.
QFont printFont(double points, bool bold = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei"),
                   QStringLiteral("Noto Sans CJK SC")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

constexpr double kCellPoints = 9;
constexpr double kTitlePoints = 14;
constexpr double kPagePoints = 9; // page header and footer: 12 screen pixels

// All line breaks become U+2028, the character QTextLayout breaks a line at.
QString printable(QString s) { return s.replace("\r\n", "\n").replace('\r', '\n').replace('\n', QChar::LineSeparator); }

// Lays text out in width; returns its height. With wrap false, one line.
double layoutText(QTextLayout& layout, double width, bool wrap)
{
    // Without wrapping only one line is created, so the text after the first line break is not
    // laid out.
    QTextOption opt;
    opt.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(opt);
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (!wrap)
            break;
    }
    layout.endLayout();
    return y;
}

} // namespace

// Brings back empty header and footer and fit mode 1.
void ResetGridPrintState() { printState() = PrintState(); }

GridPrintContent BuildGridPrint(DataGrid* grid, const QString& title, int fitMode, const QString& footer,
                                const QString& header, const ExportStep& step, bool* stopped)
{
    PrintState& st = printState();
    // Any other fitMode keeps the stored one, and blank header or footer texts keep the stored
    // ones.
    if (fitMode == 0 || fitMode == 1)
        st.fitMode = fitMode;
    if (!header.trimmed().isEmpty())
        st.header = header;
    if (!footer.trimmed().isEmpty()) {
        // The footer word "date", in any case, becomes the print-date text with today's date.
        st.footer = footer.trimmed().compare(QLatin1String("date"), Qt::CaseInsensitive) == 0
            ? QStringLiteral("打印日期：") + Clock::today().toString(QStringLiteral("yyyy年MM月dd日"))
            : footer;
    }
    GridPrintContent c;
    // Three title lines; the layout gives only the middle one the large bold font.
    c.titleLines = {QString(), title, QString()};
    c.headerLeft = st.header;
    c.footerRight = st.footer;
    c.fitMode = st.fitMode;
    bool stop = false;
    const FileTable t = fileTable(grid, true, step, stopped ? stopped : &stop);
    if (stopped && *stopped)
        return {};
    for (const ExportColumn& col : t.columns)
        c.columns << GridPrintColumn{col.col.caption, double(col.width), Qt::AlignLeft};
    c.rows = t.rows;
    c.alignments = t.align;
    bool anyFooter = false;
    for (const ExportColumn& col : t.columns) {
        const QString f = grid->footerText(col.logical);
        anyFooter = anyFooter || !f.isEmpty();
        c.footerRow << f;
    }
    // The footer row exists only when at least one column has footer text.
    if (!anyFooter)
        c.footerRow.clear();
    return c;
}

GridPrintLayout::GridPrintLayout(const GridPrintContent& content, QPaintDevice* device, const QRectF& pageRect)
    : m_c(content), m_device(device), m_page(pageRect)
{
    const double dpmm = device->logicalDpiY() / 25.4;
    // Cell padding of 0.8 mm on every side.
    m_pad = 0.8 * dpmm;
    double total = 0;
    for (const GridPrintColumn& col : m_c.columns)
        total += col.width;
    // Column widths are scaled in proportion to fill the page width; a zero total gives zero
    // widths.
    for (const GridPrintColumn& col : m_c.columns)
        m_colWidths << (total > 0 ? m_page.width() * col.width / total : 0);

    const QFontMetricsF pageFm(printFont(kPagePoints), device);
    m_pageHeaderHeight = pageFm.height() + 2 * dpmm;
    m_pageFooterHeight = pageFm.height() + 2 * dpmm;
    const QFontMetricsF titleFm(printFont(kTitlePoints, true), device);
    const QFontMetricsF cellFm(printFont(kCellPoints), device);
    m_titleHeight = 0;
    // Must match paintPage: the middle title line is 1.3 times the title font height, the others
    // one cell line each.
    for (int i = 0; i < m_c.titleLines.size(); ++i)
        m_titleHeight += i == 1 ? titleFm.height() * 1.3 : cellFm.height();

    QStringList captions;
    for (const GridPrintColumn& col : m_c.columns)
        captions << col.caption;
    // m_colWidths must already be filled, because rowHeight wraps cells to those widths.
    m_headingHeight = rowHeight(captions, true);
    for (const QStringList& r : m_c.rows)
        m_rowHeights << rowHeight(r, false);
    m_footerRowHeight = m_c.footerRow.isEmpty() ? 0 : rowHeight(m_c.footerRow, true);

    // Pagination: the title on the first page, the column titles on every page, the grid's
    // footer row after the last record.
    const double body = m_page.height() - m_pageHeaderHeight - m_pageFooterHeight;
    int row = 0;
    bool footerPlaced = m_c.footerRow.isEmpty();
    // The do-while makes even an empty grid without a footer row get one page.
    do {
        Page page;
        page.title = m_pages.isEmpty();
        page.firstRow = row;
        double y = (page.title ? m_titleHeight : 0) + m_headingHeight;
        bool any = false;
        // y starts with the title on page one and the heading on every page. Each page takes at
        // least one row, even one taller than the body.
        while (row < m_rowHeights.size() && (y + m_rowHeights[row] <= body || !any)) {
            y += m_rowHeights[row];
            ++row;
            any = true;
        }
        page.endRow = row;
        // The footer row joins the last row's page when it fits. Otherwise the loop runs again,
        // and a page with no rows takes the footer regardless.
        if (row >= m_rowHeights.size() && !footerPlaced && (y + m_footerRowHeight <= body || !any)) {
            page.footerRow = true;
            footerPlaced = true;
        }
        m_pages << page;
    } while (row < m_rowHeights.size() || !footerPlaced);
}

double GridPrintLayout::rowHeight(const QStringList& cells, bool bold) const
{
    const QFont font = printFont(kCellPoints, bold);
    double h = QFontMetricsF(font, m_device).height();
    // In fit mode 0 each cell is wrapped to its column minus padding and the tallest cell decides;
    // in other modes a row is one line high.
    if (m_c.fitMode == 0) {
        for (int i = 0; i < cells.size() && i < m_colWidths.size(); ++i) {
            QTextLayout layout(printable(cells[i]), font, m_device);
            h = std::max(h, layoutText(layout, std::max(1.0, m_colWidths[i] - 2 * m_pad), true));
        }
    }
    return h + 2 * m_pad;
}

void GridPrintLayout::paintRow(QPainter& p, double y, double h, const QStringList& cells,
                               const QList<Qt::Alignment>& align, bool heading) const
{
    const QFont font = printFont(kCellPoints, heading);
    double x = m_page.left();
    for (int i = 0; i < m_colWidths.size(); ++i) {
        const QRectF cell(x, y, m_colWidths[i], h);
        if (heading)
            p.fillRect(cell, QColor(0xE8, 0xE8, 0xE8));
        p.drawRect(cell);
        const QRectF inner = cell.adjusted(m_pad, m_pad, -m_pad, -m_pad);
        QString text = printable(cells.value(i));
        // Outside fit mode 0 text is elided at the right to one line.
        if (m_c.fitMode != 0)
            text = QFontMetricsF(font, m_device).elidedText(text, Qt::ElideRight, inner.width());
        QTextLayout layout(text, font, m_device);
        const double th = layoutText(layout, std::max(1.0, inner.width()), m_c.fitMode == 0);
        const Qt::Alignment a = align.value(i, Qt::AlignLeft);
        p.save();
        // The clip keeps overflowing or cut text inside the cell.
        p.setClipRect(cell);
        p.setFont(font);
        for (int l = 0; l < layout.lineCount(); ++l) {
            QTextLine line = layout.lineAt(l);
            double dx = 0;
            if (a & Qt::AlignRight)
                dx = inner.width() - line.naturalTextWidth();
            else if (a & Qt::AlignHCenter)
                dx = (inner.width() - line.naturalTextWidth()) / 2;
            // Each line is shifted for right or centre alignment; text wider than the cell is
            // pinned to the left edge.
            line.setPosition(QPointF(std::max(0.0, dx), line.position().y()));
        }
        // The text block is centred vertically in the padded cell, or starts at its top when
        // taller.
        layout.draw(&p, QPointF(inner.left(), inner.top() + std::max(0.0, (inner.height() - th) / 2)));
        p.restore();
        x += m_colWidths[i];
    }
}

void GridPrintLayout::paintPage(QPainter& p, int index) const
{
    if (index < 0 || index >= m_pages.size())
        return;
    const Page& page = m_pages[index];
    const double dpmm = m_device->logicalDpiY() / 25.4;
    p.save();
    QPen pen(Qt::black);
    pen.setWidthF(0.2 * dpmm);
    p.setPen(pen);

    const QFont pageFont = printFont(kPagePoints);
    p.setFont(pageFont);
    // The header band leaves the 2 mm gap added in the constructor below the text.
    const QRectF headerRect(m_page.left(), m_page.top(), m_page.width(), m_pageHeaderHeight - 2 * dpmm);
    if (!m_c.headerLeft.isEmpty())
        p.drawText(headerRect, Qt::AlignLeft | Qt::AlignVCenter, m_c.headerLeft);
    const QRectF footerRect(m_page.left(), m_page.bottom() - m_pageFooterHeight + 2 * dpmm, m_page.width(),
                            m_pageFooterHeight - 2 * dpmm);
    if (!m_c.footerRight.isEmpty())
        p.drawText(footerRect, Qt::AlignRight | Qt::AlignVCenter, m_c.footerRight);
    // The centre of the footer always shows page n of the total.
    p.drawText(footerRect, Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("第 %1 页 共 %2 页").arg(index + 1).arg(m_pages.size()));

    double y = m_page.top() + m_pageHeaderHeight;
    if (page.title) {
        const QFont titleFont = printFont(kTitlePoints, true);
        const QFontMetricsF cellFm(printFont(kCellPoints), m_device);
        const QFontMetricsF titleFm(titleFont, m_device);
        for (int i = 0; i < m_c.titleLines.size(); ++i) {
            const double h = i == 1 ? titleFm.height() * 1.3 : cellFm.height();
            p.setFont(i == 1 ? titleFont : printFont(kCellPoints));
            p.drawText(QRectF(m_page.left(), y, m_page.width(), h), Qt::AlignCenter, m_c.titleLines[i]);
            y += h;
        }
    }
    QStringList captions;
    QList<Qt::Alignment> centred;
    for (const GridPrintColumn& col : m_c.columns) {
        captions << col.caption;
        centred << Qt::AlignHCenter;
    }
    paintRow(p, y, m_headingHeight, captions, centred, true);
    y += m_headingHeight;
    const double bottom = m_page.bottom() - m_pageFooterHeight;
    // The rows painted here are the ones the constructor planned for this page.
    for (int r = page.firstRow; r < page.endRow; ++r) {
        const double h = std::min(m_rowHeights[r], bottom - y); // a row taller than a page is cut
        paintRow(p, y, h, m_c.rows[r], m_c.alignments.value(r), false);
        y += h;
    }
    if (page.footerRow) {
        // The footer row takes the last record's alignments, so its values line up with the
        // columns above.
        QList<Qt::Alignment> align = m_c.alignments.isEmpty() ? QList<Qt::Alignment>() : m_c.alignments.last();
        paintRow(p, y, std::min(m_footerRowHeight, bottom - y), m_c.footerRow, align, true);
    }
    p.restore();
}

// The same page as paintPage draws, as tab-separated plain text in the same order of parts.
QString GridPrintLayout::pageText(int index) const
{
    if (index < 0 || index >= m_pages.size())
        return {};
    const Page& page = m_pages[index];
    QStringList lines;
    lines << m_c.headerLeft;
    if (page.title)
        lines << m_c.titleLines;
    QStringList captions;
    for (const GridPrintColumn& col : m_c.columns)
        captions << col.caption;
    lines << captions.join('\t');
    for (int r = page.firstRow; r < page.endRow; ++r)
        lines << m_c.rows[r].join('\t');
    if (page.footerRow)
        lines << m_c.footerRow.join('\t');
    lines << m_c.footerRight << QStringLiteral("第 %1 页 共 %2 页").arg(index + 1).arg(m_pages.size());
    return lines.join('\n');
}

int PaintGridPrint(QPrinter* printer, const GridPrintContent& content, const ExportStep& step)
{
    QPainter painter;
    if (!painter.begin(printer))
        return 0;
    // Only the paint rectangle's size is used, with the origin at 0,0, the painter's top-left on
    // the printer.
    const QRectF page(QPointF(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
    GridPrintLayout layout(content, printer, page);
    int painted = 0;
    // A refused step stops before that page; the number of pages actually painted is returned.
    for (; painted < layout.pageCount(); ++painted) {
        if (step && !step(painted, layout.pageCount()))
            break;
        // newPage comes before every page but the first, so no blank trailing page is added.
        if (painted > 0)
            printer->newPage();
        layout.paintPage(painter, painted);
    }
    painter.end();
    return painted;
}

void PrintGrid(DataGrid* grid, const QString& title, int fitMode, const QString& footer, const QString& header)
{
    if (!grid)
        return;
    // A long list is read, and its pages painted, as steps behind a progress dialog that can
    // stop them.
    GridPrintContent content;
    {
        SteppedWork work(grid->window(), QStringLiteral("正在准备打印“%1”，请稍候…").arg(title));
        bool stopped = false;
        content = BuildGridPrint(
            grid, title, fitMode, footer, header,
            [&](qint64 done, qint64 total) { return work.step(done, total, QStringLiteral("读取记录")); }, &stopped);
        if (stopped)
            return;
    }
    QWidget* window = grid->window();
    // The content is captured by value, so it stays valid after PrintGrid returns; each call lays
    // out afresh for the printer it is given.
    Prompts::instance().printPreview(window, title, [content, window, title](QPrinter* printer) {
        SteppedWork work(window, QStringLiteral("正在生成“%1”的打印页…").arg(title));
        PaintGridPrint(printer, content,
                       [&](qint64 done, qint64 total) { return work.step(done, total, QStringLiteral("页")); });
    });
}
