/*
 * Turns a spreadsheet file into SheetTable values. open() picks a reader by the file's first
 * bytes, or failing that by its suffix. The readers hand their raw rows to SheetText::makeTable,
 * which drops trailing blank rows, applies the size limits and makes headings unique and
 * non-blank. The other SheetText helpers turn cell values into text as a spreadsheet shows them:
 * numbers without a needless decimal part, serial day numbers as dates or times, typed dates as
 * yyyy-MM-dd, and a number format classified as showing a date, a time or both.
 */
#include "admin/services/sheetreader.h"
#include "admin/services/csvreader.h"
#include "admin/services/xlsreader.h"
#include <QFile>
#include <QFileInfo>
#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

int SheetTable::columnOf(const QString& heading) const
{
    // Both sides are trimmed and compared without letter case, so " Name " finds the heading
    // "name"; the first matching column wins.
    const QString wanted = heading.trimmed();
    for (int i = 0; i < headings.size(); ++i)
        if (headings[i].trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::unique_ptr<SheetReader> SheetReader::open(const QString& path, QString* error, const SheetLimits& limits)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = QStringLiteral("no such file: ") + path;
        return nullptr;
    }
    if (info.size() > limits.maxFileBytes) {
        *error = QStringLiteral("the file is larger than %1 bytes").arg(limits.maxFileBytes);
        return nullptr;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return nullptr;
    }
    // Only these eight bytes decide the kind; the file is closed again because each reader opens
    // it itself.
    const QByteArray head = f.read(8);
    f.close();
    // A workbook goes to XlsReader by its content, whatever its name ends in.
    if (head.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return XlsReader::open(path, error, limits);
    // Both workbook kinds are read in the helper process, under its memory cap.
    if (head.startsWith("PK\x03\x04"))
        return XlsReader::open(path, error, limits);
    // Text has no signature, so only the suffix, in any letter case, admits it.
    const QString suffix = info.suffix().toLower();
    if (suffix == "csv" || suffix == "txt")
        return CsvReader::open(path, error, limits);
    *error = QStringLiteral("not a spreadsheet file: ") + path;
    return nullptr;
}

QString SheetReader::fileFilter()
{
    return QStringLiteral("Excel文件(*.xls *.xlsx *.csv);;Excel 97-2003 文件(*.xls);;Excel 工作簿(*.xlsx);;"
                          "CSV 文件(*.csv);;所有文件 (*)");
}

namespace SheetText {

bool makeTable(QList<QStringList> rows, const SheetLimits& limits, SheetTable* table, QString* error)
{
    auto blank = [](const QStringList& row) {
        for (const QString& v : row)
            if (!v.trimmed().isEmpty())
                return false;
        return true;
    };
    // Only trailing all-blank rows go, before any limit is checked; blank rows between data rows
    // stay.
    while (!rows.isEmpty() && blank(rows.last()))
        rows.removeLast();
    qsizetype width = 0;
    for (const QStringList& row : rows)
        width = qMax(width, row.size());
    // Rows count with the heading row still in, and cells are rows times the widest row in 64
    // bits, so short rows count as padded: 10 rows, one 900 values wide, make 9000 cells.
    if (rows.size() > limits.maxRows || width > limits.maxColumns
        || qint64(rows.size()) * qint64(width) > limits.maxCells) {
        *error = QStringLiteral("the sheet is larger than the import takes");
        return false;
    }
    // An empty sheet gives no headings and no rows; otherwise row 1 becomes the headings, padded
    // to the width like every row.
    QStringList headings = rows.isEmpty() ? QStringList() : rows.takeFirst();
    headings.resize(width);
    QSet<QString> used;
    for (int i = 0; i < headings.size(); ++i) {
        QString h = headings[i].trimmed();
        if (h.isEmpty())
            h = QStringLiteral("F%1").arg(i + 1);
        QString unique = h;
        // Uniqueness ignores letter case: headings "Name", "", "name", "name" become "Name", "F2",
        // "name1", "name2".
        for (int n = 1; used.contains(unique.toLower()); ++n)
            unique = h + QString::number(n);
        used.insert(unique.toLower());
        headings[i] = unique;
    }
    for (QStringList& row : rows)
        row.resize(width);
    table->headings = headings;
    table->rows = std::move(rows);
    return true;
}

QString number(double value)
{
    if (!std::isfinite(value))
        return {};
    // Whole values below 1e15 in size print through qint64, so 13800138000.0 reads "13800138000";
    // others get up to 15 significant digits, so 12.5 stays "12.5".
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString serialDate(double serial, bool date1904, bool withDate, bool withTime)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) // up to 9999-12-31
        return {};
    qint64 days = qint64(std::floor(serial));
    // A fraction that rounds to 86400 seconds carries into the next day at 00:00:00.
    qint64 seconds = qint64(std::llround((serial - double(days)) * 86400.0));
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    QDate date;
    // In the 1900 system, serials below 60 count from a day later, so serial 60 lands on the same
    // day as 59 and 61 on the next.
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days < 60) // the 1900 system counts a 29 February 1900 that never was
        date = QDate(1899, 12, 31).addDays(days);
    else
        date = QDate(1899, 12, 30).addDays(days);
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    if (withDate && withTime)
        return date.toString("yyyy-MM-dd") + " " + time.toString("HH:mm:ss");
    if (withTime)
        return time.toString("HH:mm:ss");
    return date.toString("yyyy-MM-dd");
}

QString dateText(const QString& text)
{
    // The backreference makes both separators alike, so "1992-7/8" fails; group 6 holds an
    // optional trailing 日.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*(\\d{4})\\s*(?:([-/.])\\s*(\\d{1,2})\\s*\\2|年\\s*(\\d{1,2})\\s*月)\\s*(\\d{1,2})\\s*(日?)\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return {};
    const bool chinese = m.captured(2).isEmpty();
    // "1992年7月8" is no way of writing a day; "1992/7/8日" neither.
    if (chinese != !m.captured(6).isEmpty())
        return {};
    // QDate rejects impossible days, so "1992-2-30" matches yet gives empty, while "1992-7-8"
    // gives "1992-07-08".
    const QDate day(m.captured(1).toInt(), (chinese ? m.captured(4) : m.captured(3)).toInt(), m.captured(5).toInt());
    return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

void dateParts(const QString& format, bool* hasDate, bool* hasTime)
{
    *hasDate = false;
    *hasTime = false;
    if (format.trimmed().compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return;
    // Only the first section counts (positive numbers); quoted text, escaped characters and
    // bracketed colours or conditions are no format letters, but [h], [m] and [s] are.
    bool quoted = false;
    bool sawM = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (quoted) {
            quoted = c != '"';
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == ';') {
            break;
        } else if (c == '[') {
            // A bracket without its closing partner ends the scan; only one made of a single
            // repeated h, m or s, such as [hh] or [mm], marks a time, so [Red] is skipped whole.
            const qsizetype end = format.indexOf(']', i);
            if (end < 0)
                break;
            const QString inside = format.mid(i + 1, end - i - 1).toLower();
            if (!inside.isEmpty() && (inside[0] == 'h' || inside[0] == 'm' || inside[0] == 's')
                && inside.count(inside[0]) == inside.size())
                *hasTime = true;
            i = end;
        } else {
            const QChar l = c.toLower();
            if (l == 'y' || l == 'd')
                *hasDate = true;
            else if (l == 'h' || l == 's')
                *hasTime = true;
            else if (l == 'm')
                sawM = true;
        }
    }
    // "m" is a month beside a date and a minute beside hours or seconds.
    if (sawM && !*hasTime)
        *hasDate = true;
}
}
