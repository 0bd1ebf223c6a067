/*
 * Renders HTML report templates against Qt item models and named text variables, then lays the
 * result out in pages and prints it or writes it to a PDF. A template is processed in a fixed
 * order: comments are stripped, elements marked data-if or data-ifnot are kept or dropped, and
 * then bracketed tokens are filled, with each element marked data-band repeated once per row of
 * its dataset. A page meta tag sets the paper, orientation, margins or a receipt width. A long
 * table band that was marked during rendering is laid out as several QTextDocuments, which
 * PaintReport draws with page-number footers. The print entry points tie rendering, preview,
 * printer choice and the PDF fallback together through two global hooks.
 */
#include "output/reportlayer.h"
#include "output/receiptwidth.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/apppaths.h"
#include "data/clock.h"
#include "data/database.h"
#include "data/numberformat.h"
#include "widgets/prompts.h"
#include "widgets/longwork.h"
#include "data/workprogress.h"
#include <QAbstractItemModel>
#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Set through SetDefaultPrinterLookup. PrintReportDirect asks it for a printer name instead of
// using the system default printer, and an empty name sends the report to a PDF file.
std::function<QString()> g_printerLookup;
// Set through SetDirectPrintObserver and called by PrintReportDirect with the title and the
// rendered HTML, before any printer or file is tried.
std::function<void(const QString&, const QString&)> g_printObserver;

// ---------------------------------------------------------------- data access

void fetchAll(QAbstractItemModel* model)
{
    // A null model has nothing to fetch. DefaultReportTemplate and PrintReportDirect rely on this
    // when they pass a dataset that may be absent.
    if (!model)
        return;
    // Lazy models such as SQL query models hold only the rows fetched so far. Fetching until
    // canFetchMore is false makes rowCount the full count that bands, COUNT and column totals
    // depend on.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
}

// Names come from ReportFieldNames and are compared case-insensitively. The first match wins, so
// with duplicate names the leftmost column is used. The result is -1 when no column has the name.
int columnOf(QAbstractItemModel* model, const QString& field)
{
    const QStringList names = ReportFieldNames(model);
    for (int c = 0; c < names.size(); ++c)
        if (names.at(c).compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// EditRole is tried first so that raw values such as numbers and dates reach the formatter instead
// of display text. Models that return nothing for EditRole fall back to DisplayRole.
QVariant cellValue(QAbstractItemModel* model, int row, int column)
{
    const QModelIndex index = model->index(row, column);
    QVariant v = model->data(index, Qt::EditRole);
    if (!v.isValid())
        v = model->data(index, Qt::DisplayRole);
    return v;
}

// A linear, case-insensitive scan. When two keys differ only in case, the one that comes first in
// the map's order wins. The result is null when no key matches.
QAbstractItemModel* datasetOf(const ReportDatasets& datasets, const QString& name)
{
    for (auto it = datasets.cbegin(); it != datasets.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return nullptr;
}

// found tells a variable set to an empty string apart from a missing one. tokenValue falls back to
// the built-in Date, Time and Line# only when the variable is missing.
QString variableOf(const ReportVariables& variables, const QString& name, bool* found)
{
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            *found = true;
            return it.value();
        }
    *found = false;
    return {};
}

// Inserted text must neither become markup nor be read again as a token.
QString escapeValue(const QString& text)
{
    // For example, "a<b [x]" becomes "a&lt;b &#91;x&#93;". The token pattern needs literal
    // brackets, so a filled value can never be read again as a token.
    QString out = text.toHtmlEscaped();
    out.replace('[', QLatin1String("&#91;"));
    out.replace(']', QLatin1String("&#93;"));
    return out;
}

// ---------------------------------------------------------------- tokens

struct Token {
    QString function; // SUM, COUNT, MIN, MAX, AVG or empty
    QString dataset;  // with a field or a function
    QString field;
    QString name;     // a variable or Date, Time, Line#
    // The quoted text after the token, for example 0.00 in [frxDM."Price" "0.00"]. hasFormat tells
    // an empty format "" apart from no format at all.
    QString format;
    // Everything after '|' in the token, taken as it stands, leading spaces included. It replaces
    // a variable whose value comes out empty.
    QString fallback;
    bool hasFormat = false;
    bool hasFallback = false;
    // Found once for a token that is used row after row: the column of its field in the model
    // last asked, and an aggregate's value (it is the same on every row).
    mutable const QAbstractItemModel* columnModel = nullptr;
    mutable int column = -1;
    // Computed on first use and kept on this Token. A band's pieces are split once and reused for
    // every row, so an aggregate inside a band is computed only once per band.
    mutable std::optional<QString> aggregateValue;
};

// Only ASCII letters and '_' can start a name. Bracketed non-ASCII text, such as a Chinese caption
// in brackets, is therefore no token and stays literal.
bool isIdentStart(QChar c) { return (c.unicode() < 128 && c.isLetter()) || c == '_'; }
// '#' is accepted inside a name so that Line# reads as one identifier. Digits are accepted only
// after the first character.
bool isIdentChar(QChar c) { return (c.unicode() < 128 && c.isLetterOrNumber()) || c == '_' || c == '#'; }

// Accepts NAME, DATASET."FIELD" or FUNC(DATASET[."FIELD"]), each optionally followed by a quoted
// format and then a |fallback. Any other leftover text rejects the token. For example,
// SUM(frxDM."Amt") "0.00" | - gives function SUM, dataset frxDM, field Amt, format 0.00 and
// fallback " -".
std::optional<Token> parseToken(QString s)
{
    // Quotes written as &quot; are turned back into '"' first, so that quoted fields and formats
    // still parse when the template text carries them as entities.
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s = s.trimmed();
    int i = 0;
    const int n = s.size();
    auto skipSpace = [&] {
        while (i < n && s.at(i).isSpace())
            ++i;
    };
    // Returns empty without moving i when the next character cannot start a name. Every caller
    // treats empty as a failure.
    auto ident = [&]() -> QString {
        if (i >= n || !isIdentStart(s.at(i)))
            return {};
        const int start = i;
        while (i < n && isIdentChar(s.at(i)))
            ++i;
        return s.mid(start, i - start);
    };
    // There is no escape for quotes: the value ends at the next '"'. An unclosed quote makes the
    // whole token fail.
    auto quoted = [&](QString* out) -> bool {
        if (i >= n || s.at(i) != '"')
            return false;
        const int close = s.indexOf('"', i + 1);
        if (close < 0)
            return false;
        *out = s.mid(i + 1, close - i - 1);
        i = close + 1;
        return true;
    };
    // A dataset without a field is accepted, as in COUNT(frxDM). A '.' must be followed directly
    // by a non-empty quoted field, so frxDM."" is rejected.
    auto datasetField = [&](Token& t) -> bool {
        t.dataset = ident();
        if (t.dataset.isEmpty())
            return false;
        if (i < n && s.at(i) == '.') {
            ++i;
            return quoted(&t.field) && !t.field.isEmpty();
        }
        return true;
    };

    Token t;
    const QString first = ident();
    if (first.isEmpty())
        return std::nullopt;
    skipSpace();
    // A '(' after optional spaces makes this a function call. A name outside the five functions
    // rejects the whole token instead of falling back to a variable.
    if (i < n && s.at(i) == '(') {
        static const QStringList functions = {"SUM", "COUNT", "MIN", "MAX", "AVG"};
        t.function = first.toUpper();
        if (!functions.contains(t.function))
            return std::nullopt;
        ++i;
        skipSpace();
        if (!datasetField(t))
            return std::nullopt;
        // Only COUNT may leave out the field. For example, SUM(frxDM) is rejected, while
        // COUNT(frxDM."x") parses and ignores the field.
        if (t.function != "COUNT" && t.field.isEmpty())
            return std::nullopt;
        skipSpace();
        if (i >= n || s.at(i) != ')')
            return std::nullopt;
        ++i;
    } else if (i < n && s.at(i) == '.') {
        // Parsing restarts at position 0 and reads the name again as the dataset. A space before
        // the dot therefore leaves the dot as leftover text, and "frxDM ."Amt"" is rejected by the
        // final check.
        i = 0;
        if (!datasetField(t))
            return std::nullopt;
    } else {
        // A bare name is a variable. It means Date, Time or Line# only when no variable has that
        // name.
        t.name = first;
    }
    skipSpace();
    if (i < n && s.at(i) == '"') {
        if (!quoted(&t.format))
            return std::nullopt;
        t.hasFormat = true;
        skipSpace();
    }
    // The fallback runs to the end of the text, so it may itself contain spaces, quotes or further
    // '|' characters.
    if (i < n && s.at(i) == '|') {
        t.fallback = s.mid(i + 1);
        t.hasFallback = true;
        i = n;
    }
    // Any text left after the token's parts rejects it, and the caller then keeps the bracketed
    // text as a literal.
    if (i != n)
        return std::nullopt;
    return t;
}

// A display format of the layer: "=0:否;1:是" maps codes to words (other values give
// nothing); anything else is a number or date format.
QString formatted(const QString& format, const QVariant& value) { return FormatValue(format, value); }

// The sum, least, greatest and count of the filled values of one column.
struct ColumnTotals {
    double sum = 0;
    std::optional<double> low, high;
    int counted = 0;

    // Null and invalid values are skipped, so empty cells count toward neither the AVG divisor nor
    // MIN and MAX.
    void add(const QVariant& v)
    {
        if (v.isNull() || !v.isValid())
            return;
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        const double value = ok ? d : v.toDouble();
        sum += value;
        // The first value counted sets both bounds. Each later value widens them.
        low = low ? std::min(*low, value) : value;
        high = high ? std::max(*high, value) : value;
        ++counted;
    }
};

// Totals read ahead for the aggregates of a template, by dataset and column.
using TotalsCache = QHash<QPair<const QAbstractItemModel*, int>, ColumnTotals>;

// The row being filled: the band's dataset and its row index. A field of any other dataset reads
// that dataset's first row. totals points at the sums that fillTemplate read ahead.
struct RowContext {
    QAbstractItemModel* model = nullptr; // the band's dataset
    int row = -1;
    const TotalsCache* totals = nullptr;
};

// COUNT is the dataset's full row count, whatever field is named. The other functions take the
// column's totals from the cache when fillTemplate read them ahead, and otherwise scan every row
// here.
QString aggregate(const Token& t, QAbstractItemModel* model, const TotalsCache* cache)
{
    if (t.function == "COUNT") {
        const int count = model->rowCount();
        return t.hasFormat ? formatted(t.format, count) : QString::number(count);
    }
    const int column = columnOf(model, t.field);
    if (column < 0)
        return {};
    ColumnTotals totals;
    if (cache && cache->contains({model, column})) {
        totals = cache->value({model, column});
    } else {
        for (int r = 0; r < model->rowCount(); ++r)
            totals.add(cellValue(model, r, column));
    }
    // SUM is the default result. MIN and MAX over no filled values give 0, and so does AVG. For
    // example, cells 2, empty and 4 give SUM 6, AVG 3 (over 2 counted values), MIN 2 and MAX 4.
    double result = totals.sum;
    if (t.function == "MIN")
        result = totals.low.value_or(0);
    else if (t.function == "MAX")
        result = totals.high.value_or(0);
    else if (t.function == "AVG")
        result = totals.counted ? totals.sum / totals.counted : 0;
    // Without a format the number goes through PlainNumber; with one it goes through the layer's
    // FormatValue.
    return t.hasFormat ? formatted(t.format, result) : PlainNumber(result);
}

// Tries, in order: an aggregate, a dataset field, a named variable, and then the built-in Date,
// Time and Line#. Missing datasets or columns give empty text.
QString tokenValue(const Token& t, const ReportDatasets& datasets, const ReportVariables& variables,
                   const RowContext& ctx)
{
    if (!t.function.isEmpty()) {
        if (!t.aggregateValue) {
            QAbstractItemModel* model = datasetOf(datasets, t.dataset);
            t.aggregateValue = model ? aggregate(t, model, ctx.totals) : QString();
        }
        return *t.aggregateValue;
    }
    if (!t.dataset.isEmpty()) {
        QAbstractItemModel* model = datasetOf(datasets, t.dataset);
        if (!model)
            return {};
        // A field of the band's own dataset reads the current row. Fields of other datasets, and
        // any field outside a band (where ctx.model is null), read row 0.
        const int row = model == ctx.model ? ctx.row : 0;
        // The column is looked up again only when the token is used against a different model than
        // the last one. columnOf reads every header, so this saves a lookup on each band row.
        if (t.columnModel != model) {
            t.column = columnOf(model, t.field);
            t.columnModel = model;
        }
        const int column = t.column;
        // An empty dataset, an unknown field or a row out of range each give empty text.
        if (column < 0 || row < 0 || row >= model->rowCount())
            return {};
        return escapeValue(formatted(t.hasFormat ? t.format : QString(), cellValue(model, row, column)));
    }
    bool found = false;
    QString value = variableOf(variables, t.name, &found);
    if (!found) {
        // The built-in names apply only when no variable of that name was given, so a variable
        // called Date takes precedence. Both built-ins use the clock at the moment of filling.
        if (t.name.compare("Date", Qt::CaseInsensitive) == 0)
            return FormatDateTime(t.hasFormat ? t.format : QStringLiteral("yyyy-mm-dd"), Clock::now());
        if (t.name.compare("Time", Qt::CaseInsensitive) == 0)
            return FormatDateTime(t.hasFormat ? t.format : QStringLiteral("hh:nn:ss"), Clock::now());
        // Line# counts from 1 within the current band. Outside any band it is empty.
        if (t.name.compare("Line#", Qt::CaseInsensitive) == 0)
            return ctx.model ? QString::number(ctx.row + 1) : QString();
    }
    // The format is applied only to non-blank text. A blank value therefore stays blank and can
    // still take the fallback.
    if (t.hasFormat && !value.trimmed().isEmpty())
        value = formatted(t.format, value);
    // Empty variables take the fallback as it stands, without escaping.
    if (value.isEmpty() && t.hasFallback)
        return t.fallback; // template text: already markup
    return escapeValue(value);
}

// A text cut at its tokens: each literal run followed by the token after it (none after the
// last run). A bracketed text that is no token stays in the literal run.
struct Piece {
    // A view into the string that was passed to splitAtTokens, so that string must outlive the
    // pieces. fillTemplate keeps element alive for as long as its pieces are used.
    QStringView text;
    std::optional<Token> token;
};

QList<Piece> splitAtTokens(const QString& text)
{
    // The bracket content is 1 to 300 characters with no brackets, angle brackets or newlines. A
    // token therefore never spans a tag or a line, and nested brackets never match.
    static const QRegularExpression tokenRx(QStringLiteral("\\[([^\\[\\]<>\\n]{1,300})\\]"));
    QList<Piece> pieces;
    qsizetype last = 0;
    auto it = tokenRx.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        std::optional<Token> token = parseToken(m.captured(1));
        // A match that does not parse is skipped without moving last, so its bracketed text stays
        // in the literal run before the next token.
        if (!token)
            continue;
        pieces.append({QStringView(text).mid(last, m.capturedStart() - last), std::move(token)});
        last = m.capturedEnd();
    }
    // The trailing literal is always appended. A text without tokens yields a single piece holding
    // all of it, with no token.
    pieces.append({QStringView(text).mid(last), std::nullopt});
    return pieces;
}

void appendPieces(QString& out, const QList<Piece>& pieces, const ReportDatasets& datasets,
                  const ReportVariables& variables, const RowContext& ctx)
{
    for (const Piece& piece : pieces) {
        out += piece.text;
        if (piece.token)
            out += tokenValue(*piece.token, datasets, variables, ctx);
    }
}

// Splits and fills in one call. Tokens are parsed again on every call, so their cached columns and
// aggregates do not outlive it.
QString substituteTokens(const QString& text, const ReportDatasets& datasets, const ReportVariables& variables,
                         const RowContext& ctx)
{
    QString out;
    out.reserve(text.size());
    appendPieces(out, splitAtTokens(text), datasets, variables, ctx);
    return out;
}

// ---------------------------------------------------------------- marked elements

struct Element {
    qsizetype start = -1;     // '<' of the opening tag
    qsizetype openEnd = -1;   // after '>' of the opening tag
    qsizetype end = -1;       // after the closing tag (or the opening tag when none)
    QString tag;
    QString attribute;        // the marking attribute found
    QString value;
    QString openTagWithout;   // the opening tag without the marking attribute
};

// The first element from `from` carrying one of the attributes; the element ends at its
// matching closing tag.
std::optional<Element> findMarked(const QString& html, const QStringList& attributes, qsizetype from)
{
    // Matches any opening tag and captures its name and its attribute text. Closing tags and
    // comments do not match, because the name must begin with a letter.
    static const QRegularExpression openRx(QStringLiteral("<([A-Za-z][A-Za-z0-9]*)\\b([^>]*)>"));
    const QString alternatives = attributes.join('|');
    // The attribute names are joined into an alternation without escaping, so they must be plain
    // names. A preceding space is required, so an attribute merely ending in data-if does not
    // match. The value may be double-quoted, single-quoted or bare.
    const QRegularExpression attrRx(
        QStringLiteral("\\s(%1)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))").arg(alternatives),
        QRegularExpression::CaseInsensitiveOption);
    auto it = openRx.globalMatch(html, from);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QRegularExpressionMatch a = attrRx.match(m.captured(2));
        if (!a.hasMatch())
            continue;
        Element e;
        e.start = m.capturedStart();
        e.openEnd = m.capturedEnd();
        e.tag = m.captured(1);
        e.attribute = a.captured(1).toLower();
        // A group that did not take part in the match is null, so an empty quoted value "" is
        // still preferred over the other alternatives.
        e.value = !a.captured(2).isNull() ? a.captured(2) : !a.captured(3).isNull() ? a.captured(3) : a.captured(4);
        QString attrs = m.captured(2);
        // Positions of a are relative to the attribute text, so only the marking attribute is cut
        // out of it and every other attribute is kept.
        attrs.remove(a.capturedStart(), a.capturedLength());
        e.openTagWithout = '<' + e.tag + attrs + '>';
        // Matching closing tag, counting nested elements of the same name.
        const QRegularExpression sameRx(QStringLiteral("<(/?)%1\\b[^>]*>").arg(e.tag),
                                        QRegularExpression::CaseInsensitiveOption);
        int depth = 1;
        auto inner = sameRx.globalMatch(html, e.openEnd);
        while (inner.hasNext()) {
            const QRegularExpressionMatch t = inner.next();
            // An opening tag of the same name goes one level deeper unless it closes itself. A
            // closing tag comes back up one level, and the one that reaches 0 ends the element.
            if (t.captured(1).isEmpty()) {
                if (!t.captured(0).endsWith(QLatin1String("/>")))
                    ++depth;
            } else if (--depth == 0) {
                e.end = t.capturedEnd();
                break;
            }
        }
        if (e.end < 0)
            e.end = e.openEnd; // no closing tag: only the opening tag is marked
        return e;
    }
    return std::nullopt;
}

// data-if keeps an element when the named variable has non-blank text, and data-ifnot keeps it
// when the variable does not. An unknown variable counts as blank. For example, <p
// data-if="memoDate">…</p> is removed when memoDate is missing or only spaces.
QString applyConditions(QString html, const ReportVariables& variables)
{
    qsizetype from = 0;
    while (auto e = findMarked(html, {"data-if", "data-ifnot"}, from)) {
        bool found = false;
        const bool filled = !variableOf(variables, e->value.trimmed(), &found).trimmed().isEmpty();
        const bool keep = e->attribute == QLatin1String("data-if") ? filled : !filled;
        if (keep) {
            // A kept element loses only its marking attribute. The search resumes right after its
            // opening tag, so conditions nested inside it are still evaluated.
            html.replace(e->start, e->openEnd - e->start, e->openTagWithout);
            from = e->start + e->openTagWithout.size();
        } else {
            html.remove(e->start, e->end - e->start);
            // A removed element takes its content, nested conditions included, with it. The search
            // resumes at the same spot, where the following text now begins.
            from = e->start;
        }
    }
    return html;
}

// Around the rows of a table band the print leaves markers, so that a long band can be laid out
// in parts (see layOutInParts). HTML comments: invisible in the document.
const QString kBandOpen = QStringLiteral("<!--band-->");
// Written before each row of a marked band. markedBand splits the rows at these markers.
const QString kRowMark = QStringLiteral("<!--row-->");
const QString kBandClose = QStringLiteral("<!--/band-->");

// Repeats each band once per row of its dataset and fills the tokens of the text between bands
// (fields there read the first row). Only the template's own text is scanned for tokens, never
// the rows already filled.
QString fillTemplate(const QString& html, const ReportDatasets& datasets, const ReportVariables& variables,
                     const RenderStep& step, bool* stopped, bool markRows)
{
    // Every row is read twice when the template sums columns: once for the totals, ahead and in
    // one pass for all of them, then for the bands. The steps count both.
    QHash<QAbstractItemModel*, QList<int>> summed;
    // Collects, for each dataset, the distinct columns read by SUM, MIN, MAX and AVG tokens
    // anywhere in the template. COUNT needs no column, and tokens naming an unknown dataset or
    // field are ignored here.
    for (const Piece& piece : splitAtTokens(html)) {
        const std::optional<Token>& t = piece.token;
        if (!t || t->function.isEmpty() || t->function == QLatin1String("COUNT"))
            continue;
        if (QAbstractItemModel* model = datasetOf(datasets, t->dataset)) {
            const int column = columnOf(model, t->field);
            if (column >= 0 && !summed[model].contains(column))
                summed[model] << column;
        }
    }
    // The total work counts the rows read for totals plus the rows of every top-level band. For
    // example, a 100-row dataset with one SUM and one band over it gives 200 steps.
    qint64 work = 0, done = 0;
    for (auto it = summed.cbegin(); it != summed.cend(); ++it)
        work += it.key()->rowCount();
    // Stepping from the end of each band skips the bands nested inside it, just as the filling
    // loop below does, so both loops count the same bands.
    for (qsizetype at = 0; auto e = findMarked(html, {"data-band"}, at); at = e->end)
        if (QAbstractItemModel* model = datasetOf(datasets, e->value.trimmed()))
            work += model->rowCount();
    // step is asked at done = 0, 50, 100 and so on. A false answer sets *stopped, and fillTemplate
    // then returns an empty string. Without a step function, filling never stops.
    auto advance = [&] {
        if (step && done % 50 == 0 && !step(done, work)) {
            *stopped = true;
            return false;
        }
        ++done;
        return true;
    };
    TotalsCache totals;
    for (auto it = summed.cbegin(); it != summed.cend(); ++it) {
        QAbstractItemModel* model = it.key();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (!advance())
                return {};
            for (int column : it.value())
                totals[{model, column}].add(cellValue(model, r, column));
        }
        // The entry created here lets aggregate find the dataset in the cache instead of scanning
        // it again.
        for (int column : it.value())
            totals[{model, column}]; // a dataset without rows sums to 0
    }

    QString out;
    qsizetype from = 0;
    // Text outside bands has no current row, so its fields read row 0, Line# is empty, and
    // aggregates use the shared totals.
    const RowContext outside{nullptr, -1, &totals};
    while (auto e = findMarked(html, {"data-band"}, from)) {
        out += substituteTokens(html.mid(from, e->start - from), datasets, variables, outside);
        from = e->end;
        QAbstractItemModel* model = datasetOf(datasets, e->value.trimmed());
        // A band whose dataset is not given is dropped entirely, with its content. The text around
        // it is still filled.
        if (!model)
            continue;
        // the band is cut at its tokens once, then filled row after row
        const QString element = e->openTagWithout + html.mid(e->openEnd, e->end - e->openEnd);
        const QList<Piece> pieces = splitAtTokens(element);
        const int count = model->rowCount();
        // Only a <tr> band that has rows is wrapped in markers, and only when the caller asks for
        // them. A band without rows writes nothing at all.
        const bool marked = markRows && count > 0 && e->tag.compare(QLatin1String("tr"), Qt::CaseInsensitive) == 0;
        out.reserve(out.size() + (qsizetype(element.size()) + (marked ? kRowMark.size() : 0)) * count);
        if (marked)
            out += kBandOpen;
        for (int r = 0; r < count; ++r) {
            if (!advance())
                return {};
            if (marked)
                out += kRowMark;
            appendPieces(out, pieces, datasets, variables, RowContext{model, r, &totals});
        }
        if (marked)
            out += kBandClose;
    }
    out += substituteTokens(html.mid(from), datasets, variables, outside);
    return out;
}

// ---------------------------------------------------------------- pages

struct PageSpec {
    // True once a page meta tag has been found. PaintReport changes the printer's page layout only
    // in that case.
    bool present = false;
    QPageSize size = QPageSize(QPageSize::A4);
    bool landscape = false;
    // Applied to all four sides of the page.
    double marginMm = 10;
    // Also used by SetupReportDocument to narrow the text to the roll's width, less both margins.
    double receiptWidthMm = 0; // > 0: a receipt whose height follows its content
};

// Reads the first <meta name="page" content="…"> that comes before any band marker. Words are
// lowercased and separated by spaces. Unknown words are ignored, and a later word overrides an
// earlier one. For example, "A4 landscape margins=10" gives A4, landscape and a 10 mm margin,
// "210x297mm" gives a custom size, and "80mm" gives a receipt.
PageSpec pageSpecOf(const QString& html)
{
    PageSpec spec;
    static const QRegularExpression metaRx(QStringLiteral("<meta\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    // After the name, a quote, a space or '>' must follow "page", so name="pages" does not match.
    static const QRegularExpression nameRx(QStringLiteral("\\bname\\s*=\\s*[\"']?page[\"'\\s>]"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression contentRx(QStringLiteral("\\bcontent\\s*=\\s*[\"']([^\"']*)[\"']"),
                                              QRegularExpression::CaseInsensitiveOption);
    // the page is set in the head: a long report's rows are not searched
    const qsizetype band = html.indexOf(kBandOpen);
    auto it = metaRx.globalMatch(band < 0 ? QStringView(html) : QStringView(html).left(band));
    while (it.hasNext()) {
        const QString tag = it.next().captured(0);
        if (!nameRx.match(tag).hasMatch())
            continue;
        const QString content = contentRx.match(tag).captured(1);
        spec.present = true;
        static const QRegularExpression customRx(QStringLiteral("^(\\d+(?:\\.\\d+)?)x(\\d+(?:\\.\\d+)?)mm$"));
        static const QRegularExpression widthRx(QStringLiteral("^(\\d+(?:\\.\\d+)?)mm$"));
        static const QRegularExpression marginRx(QStringLiteral("^margins?=(\\d+(?:\\.\\d+)?)$"));
        for (const QString& word : content.toLower().split(' ', Qt::SkipEmptyParts)) {
            QRegularExpressionMatch m;
            if (word == "a3")
                spec.size = QPageSize(QPageSize::A3);
            else if (word == "a4")
                spec.size = QPageSize(QPageSize::A4);
            else if (word == "a5")
                spec.size = QPageSize(QPageSize::A5);
            else if (word == "b5")
                spec.size = QPageSize(QPageSize::B5);
            else if (word == "letter")
                spec.size = QPageSize(QPageSize::Letter);
            else if (word == "landscape")
                spec.landscape = true;
            else if (word == "portrait")
                spec.landscape = false;
            else if ((m = customRx.match(word)).hasMatch())
                spec.size = QPageSize(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                      QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
            else if ((m = widthRx.match(word)).hasMatch())
                spec.receiptWidthMm = m.captured(1).toDouble();
            else if ((m = marginRx.match(word)).hasMatch())
                spec.marginMm = m.captured(1).toDouble();
        }
        // Only the first page meta tag counts.
        break;
    }
    return spec;
}

// Millimetres become layout pixels through mm / 25.4 * 96. For example, an 80 mm roll is 302
// pixels wide.
constexpr double kLayoutDpi = 96.0;
constexpr double kFooterHeight = 22.0; // room for the page number, in layout pixels

// Each run of path separators, reserved characters or whitespace becomes a single '_', and the
// result is cut to 80 characters. For example, "Sales / May" becomes "Sales_May".
QString safeFileName(QString name)
{
    static const QRegularExpression bad(QStringLiteral("[\\\\/:*?\"<>|\\s]+"));
    name.replace(bad, QStringLiteral("_"));
    return name.left(80);
}

// The steps run in a fixed order: fetch every row, strip comments, apply conditions, then fill.
// Stripping comments first means tokens and marks inside them do nothing, while the band markers
// added later are comments that survive. stopped may be null.
QString renderHtml(const QString& templateText, const ReportDatasets& datasets, const ReportVariables& variables,
                   const RenderStep& step, bool* stopped, bool markRows)
{
    bool stoppedHere = false;
    if (!stopped)
        stopped = &stoppedHere;
    *stopped = false;
    for (QAbstractItemModel* model : datasets)
        fetchAll(model);
    // Non-greedy and spanning newlines, so each comment is removed on its own, up to its first
    // closing "-->".
    static const QRegularExpression commentRx(QStringLiteral("<!--.*?-->"),
                                              QRegularExpression::DotMatchesEverythingOption);
    QString html = templateText;
    html.remove(commentRx);
    html = applyConditions(html, variables);
    html = fillTemplate(html, datasets, variables, step, stopped, markRows);
    // A stopped render gives an empty string rather than a partly filled one.
    return *stopped ? QString() : html;
}

// An unreadable or empty template file is replaced by a default table template built from the
// query dataset's columns. With no query dataset, that default has no columns. Rendering always
// marks band rows, so a long print can be laid out in parts.
QString renderFor(const QString& templateName, const ReportDatasets& datasets, const ReportVariables& variables,
                  const RenderStep& step = {}, bool* stopped = nullptr)
{
    QString text = LoadReportTemplate(templateName);
    if (text.isEmpty())
        text = DefaultReportTemplate(templateName, datasets.value(QString::fromLatin1(kReportDataset)));
    // The enterprise name is the one variable every screen gives the same way.
    ReportVariables all = variables;
    if (!all.contains(QStringLiteral("sCurKHname")))
        all.insert(QStringLiteral("sCurKHname"), Login().CompanyName);
    // A receipt prints on the roll this terminal has, whatever width its template was made for.
    const QString html = renderHtml(text, datasets, all, step, stopped, true);
    // The stop flag is checked only when the caller passed one. Otherwise the render runs without
    // a step function and cannot stop.
    if (stopped && *stopped)
        return {};
    return WithReceiptWidth(html, ReceiptRollWidth());
}

// Puts the single query under kReportDataset. A null query leaves the datasets empty, so field
// tokens give empty text.
QString renderFor(const QString& templateName, QAbstractItemModel* query, const ReportVariables& variables)
{
    ReportDatasets datasets;
    if (query)
        datasets.insert(QString::fromLatin1(kReportDataset), query);
    return renderFor(templateName, datasets, variables);
}

} // namespace

// The variables listed by default. The generated default template reads all three of them.
QStringList DefaultReportVariables() { return {"sCurKHname", "memoDate", "memoCaption"}; }

// Renders the template file, or the default, with band rows marked, and without steps or stopping.
QString RenderReportForPrint(const QString& templateName, const ReportDatasets& datasets,
                             const ReportVariables& variables)
{
    return renderFor(templateName, datasets, variables);
}

// For a SQL query model, the names come from its record through Schema::declaredName. Any other
// model, or a record with no fields, uses each column's UserRole header and then its DisplayRole
// header. A null model gives an empty list. Tokens are matched against these names.
QStringList ReportFieldNames(QAbstractItemModel* model)
{
    QStringList names;
    if (!model)
        return names;
    if (auto* query = qobject_cast<QSqlQueryModel*>(model)) {
        const QSqlRecord record = query->record();
        for (int c = 0; c < record.count(); ++c)
            names << Schema::declaredName(record.field(c));
        if (!names.isEmpty())
            return names;
    }
    for (int c = 0; c < model->columnCount(); ++c) {
        QVariant name = model->headerData(c, Qt::Horizontal, Qt::UserRole);
        if (!name.isValid() || name.toString().isEmpty())
            name = model->headerData(c, Qt::Horizontal, Qt::DisplayRole);
        names << name.toString();
    }
    return names;
}

// Puts the single model under kReportDataset, as renderFor does.
QString RenderReportHtml(const QString& templateText, QAbstractItemModel* data, const ReportVariables& variables)
{
    ReportDatasets datasets;
    if (data)
        datasets.insert(QString::fromLatin1(kReportDataset), data);
    return RenderReportHtml(templateText, datasets, variables);
}

// Rows are not marked here, so LayOutReportPages lays the result out as one document.
QString RenderReportHtml(const QString& templateText, const ReportDatasets& datasets, const ReportVariables& variables,
                         const RenderStep& step, bool* stopped)
{
    return renderHtml(templateText, datasets, variables, step, stopped, false);
}


// Builds a template with a header cell and a band cell for each column, the company name, a
// caption that falls back to the template name, the record count and the print date. With more
// than 8 columns the page is landscape.
QString DefaultReportTemplate(const QString& templateName, QAbstractItemModel* data)
{
    fetchAll(data);
    const QStringList fields = ReportFieldNames(data);
    auto literal = [](const QString& s) { return escapeValue(s); };
    QString head, row;
    for (int c = 0; c < fields.size(); ++c) {
        // A column without a caption of its own is headed by its field name as declared.
        QString caption = data->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // A caption is used only when it is set and differs from the field name, ignoring case.
        // Otherwise the field name is used as declared.
        if (caption.isEmpty() || caption.compare(fields.at(c), Qt::CaseInsensitive) == 0)
            caption = fields.at(c);
        head += QStringLiteral("<th>%1</th>").arg(literal(caption));
        row += QStringLiteral("<td>[frxDM.\"%1\"]</td>").arg(fields.at(c));
    }
    const bool wide = fields.size() > 8;
    // %1 is escaped, so a template name containing ']' cannot end the [memoCaption|…] token early
    // or add markup.
    return QStringLiteral(
               "<!-- 报表模板 %1：[变量] 为报表变量，<tr data-band=\"frxDM\"> 一行按数据逐行重复，"
               "[frxDM.\"字段\" \"格式\"] 为当前行字段。 -->\n"
               "<html><head><title>[memoCaption|%1]</title>\n"
               "<meta name=\"page\" content=\"A4 %2 margins=10\"></head>\n"
               "<body style=\"font-size:9pt\">\n"
               "<p align=\"center\" style=\"font-size:15pt; font-weight:bold\">[sCurKHname]</p>\n"
               "<p align=\"center\" style=\"font-size:12pt\">[memoCaption|%1]</p>\n"
               "<p>[memoDate]</p>\n"
               "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\" style=\"border-collapse:collapse\">\n"
               "<thead><tr>%3</tr></thead>\n"
               "<tr data-band=\"frxDM\">%4</tr>\n"
               "</table>\n"
               "<p align=\"right\">共 [COUNT(frxDM)] 条　打印日期：[Date \"yyyy年mm月dd日\"]</p>\n"
               "</body></html>\n")
        .arg(literal(templateName), wide ? "landscape" : "portrait", head, row);
}

// A missing or unreadable file gives an empty string, which renderFor treats as a request for the
// default template.
QString LoadReportTemplate(const QString& templateName)
{
    QFile file(AppPaths::reportTemplatePath(templateName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Reads a template built into the application's Qt resources under :/qr, with the .fr3 suffix. The
// result is empty when there is none.
QString ShippedReportTemplate(const QString& templateName)
{
    QFile file(QStringLiteral(":/qr/%1.fr3").arg(templateName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The folder is created first. QSaveFile writes to a temporary file and replaces the target only
// on commit, so a failed write leaves the old template in place. On failure, error receives the
// file's error text.
bool SaveReportTemplate(const QString& templateName, const QString& text, QString* error)
{
    const QString path = AppPaths::userReportTemplatePath(templateName);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// The default font, 10 pt with fallbacks for CJK text, is set before setHtml so that text without
// its own font uses it. For a receipt, an 80 mm roll with 10 mm margins leaves 60 mm, so the text
// width is about 227 layout pixels.
void SetupReportDocument(QTextDocument* doc, const QString& html)
{
    QFont font(QStringLiteral("SimSun"));
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(10);
    doc->setDefaultFont(font);
    doc->setHtml(html);
    const PageSpec spec = pageSpecOf(html);
    if (spec.receiptWidthMm > 0)
        doc->setTextWidth((spec.receiptWidthMm - 2 * spec.marginMm) / 25.4 * kLayoutDpi);
}

// Gives 0 when the report is not a receipt. For example, a 58 mm receipt gives 219 pixels.
int ReportReceiptWidth(const QString& html)
{
    const PageSpec spec = pageSpecOf(html);
    return spec.receiptWidthMm > 0 ? qRound(spec.receiptWidthMm / 25.4 * kLayoutDpi) : 0;
}

QString ReportTitle(const QString& html, const QString& fallback)
{
    // Only the title element is read: a long report's whole text takes long to lay out.
    static const QRegularExpression titleElement(QStringLiteral("<title[^>]*>.*?</title>"),
                                                 QRegularExpression::CaseInsensitiveOption
                                                     | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = titleElement.match(html);
    if (!m.hasMatch())
        return fallback;
    // Letting QTextDocument parse the title decodes its entities and tags. A blank title gives the
    // fallback.
    QTextDocument doc;
    doc.setHtml(QStringLiteral("<html><head>") + m.captured(0) + QStringLiteral("</head></html>"));
    const QString title = doc.metaInformation(QTextDocument::DocumentTitle).trimmed();
    return title.isEmpty() ? fallback : title;
}

namespace {

// A rendered report whose table band was marked: the text before the band, its rows, the text
// after it, and what opens a later part (the document's head up to <body> and the band's table
// up to its first row).
struct MarkedBand {
    QStringView before;
    QList<QStringView> rows;
    QStringView after;
    // Later parts begin with this text and end with closing tags, so each part repeats the
    // document head, the table's opening tag and its header rows.
    QString restart;
};

// Splits only when there is exactly one band, and only when the nearest <table before it closes
// after the band has begun. A table with no closing tag at all also fails this check, because
// indexOf then returns -1.
std::optional<MarkedBand> markedBand(const QString& html)
{
    const qsizetype open = html.indexOf(kBandOpen);
    if (open < 0 || html.indexOf(kBandOpen, open + 1) >= 0)
        return std::nullopt; // no band, or more than one: laid out as one document
    const qsizetype close = html.indexOf(kBandClose, open);
    const qsizetype table = html.lastIndexOf(QLatin1String("<table"), open, Qt::CaseInsensitive);
    if (close < 0 || table < 0 || html.indexOf(QLatin1String("</table"), table, Qt::CaseInsensitive) < open)
        return std::nullopt;
    MarkedBand band;
    band.before = QStringView(html).left(open);
    band.after = QStringView(html).mid(close + kBandClose.size());
    const QStringView rows = QStringView(html).mid(open + kBandOpen.size(), close - open - kBandOpen.size());
    // Each piece between row markers is one row's HTML. Empty pieces are dropped.
    band.rows = rows.split(kRowMark, Qt::SkipEmptyParts);
    const qsizetype body = html.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    // The head is kept up to and including the <body …> tag, but only when the body begins before
    // the table. Otherwise the restart text begins at the table itself.
    const qsizetype bodyEnd = body >= 0 && body < table ? html.indexOf('>', body) + 1 : 0;
    band.restart = html.left(bodyEnd) + html.mid(table, open - table);
    return band;
}

// The table holding a part's band rows: the one with the most rows, at least `rows` of them.
QTextTable* bandTable(QTextFrame* frame, int rows)
{
    QTextTable* best = nullptr;
    for (QTextFrame* child : frame->childFrames()) {
        QTextTable* found = qobject_cast<QTextTable*>(child);
        if (!found || found->rows() < rows)
            found = bandTable(child, rows);
        if (found && found->rows() >= rows && (!best || found->rows() > best->rows()))
            best = found;
    }
    return best;
}

// The top of the first block in the row's first cell, in document coordinates. Dividing it by the
// page height gives the page the row starts on.
double rowTop(QTextDocument* doc, QTextTable* table, int row)
{
    return doc->documentLayout()->blockBoundingRect(table->cellAt(row, 0).firstCursorPosition().block()).top();
}

// The widths a table's columns took, read from its first row without spanning cells, as
// shares of a table that fills the page's width; empty when the table does not.
QList<QTextLength> columnShares(QTextDocument* doc, QTextTable* table)
{
    const QTextLength width = table->format().width();
    if (width.type() != QTextLength::PercentageLength || width.rawValue() < 100)
        return {};
    int row = 0;
    auto spans = [table](int r) {
        for (int c = 0; c < table->columns(); ++c)
            if (table->cellAt(r, c).columnSpan() != 1)
                return true;
        return false;
    };
    while (row < table->rows() && spans(row))
        ++row;
    // Every row has a spanning cell, so no row gives one edge per column.
    if (row == table->rows())
        return {};
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    QList<double> lefts;
    for (int c = 0; c < table->columns(); ++c)
        lefts << layout->blockBoundingRect(table->cellAt(row, c).firstCursorPosition().block()).left();
    const QRectF frame = layout->frameBoundingRect(table);
    const double inset = lefts.value(0) - frame.left();
    lefts << frame.right() - inset;
    const double whole = lefts.last() - lefts.first();
    if (whole <= 0)
        return {};
    QList<QTextLength> shares;
    for (int c = 0; c + 1 < lefts.size(); ++c)
        shares << QTextLength(QTextLength::PercentageLength, 100.0 * (lefts.at(c + 1) - lefts.at(c)) / whole);
    return shares;
}

// How wide each cell of a band row reads, roughly: the characters outside tags, a wide (CJK)
// one counting twice.
QList<int> cellWidths(QStringView row)
{
    QList<int> widths;
    bool inTag = false;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QChar c = row.at(i);
        if (inTag) {
            inTag = c != '>';
        } else if (c == '<') {
            inTag = true;
            const QStringView name = row.mid(i + 1, 2);
            if (name.compare(QLatin1String("td"), Qt::CaseInsensitive) == 0
                || name.compare(QLatin1String("th"), Qt::CaseInsensitive) == 0)
                widths << 0;
        } else if (!widths.isEmpty() && !c.isSpace()) {
            widths.last() += c.unicode() >= 0x1100 ? 2 : 1;
        }
    }
    return widths;
}

// The column widths of the whole band, as shares: laid out from a sample of its rows that holds,
// for each column, the row whose cell there reads widest, with the rest of the document (a
// totals row under the band belongs to its table).
QList<QTextLength> bandShares(const MarkedBand& band, const QSizeF& page)
{
    QList<int> widest, widestRow;
    for (qsizetype r = 0; r < band.rows.size(); ++r) {
        const QList<int> widths = cellWidths(band.rows.at(r));
        for (qsizetype c = 0; c < widths.size(); ++c) {
            if (c >= widest.size()) {
                widest << -1;
                widestRow << 0;
            }
            if (widths.at(c) > widest.at(c)) {
                widest[c] = widths.at(c);
                widestRow[c] = int(r);
            }
        }
    }
    QList<int> sample = widestRow;
    std::sort(sample.begin(), sample.end());
    sample.erase(std::unique(sample.begin(), sample.end()), sample.end());
    QString text = band.restart;
    for (int r : sample)
        text += band.rows.at(r);
    text += band.after;
    QTextDocument doc;
    SetupReportDocument(&doc, text);
    // The band table must hold at least as many rows as the sample.
    QTextTable* table = bandTable(doc.rootFrame(), int(sample.size()));
    if (!table)
        return {};
    // Setting the page size lays the table out at the printed width before the edges are read.
    doc.setPageSize(page);
    return columnShares(&doc, table);
}

// Lays out a long band in parts of about rowsPerPart rows. A part's rows that reach its last page
// begin the next part instead, so only full pages are kept and the pages break as they would in
// one document; every part takes the columns the whole band would have. False when cancelled, or when
// the parts could not be matched to the band (*fallback is then set).
bool layOutInParts(const MarkedBand& band, const QSizeF& page, int rowsPerPart, ReportPages* pages,
                   WorkProgress* progress, bool* fallback)
{
    const qsizetype count = band.rows.size();
    // Computed once for the whole band, so every part gets the same columns.
    const QList<QTextLength> shares = bandShares(band, page);
    qsizetype from = 0;
    qsizetype take = rowsPerPart;
    if (progress)
        progress->setTotal(count);
    while (from < count) {
        if (progress && progress->cancelled())
            return false;
        const qsizetype to = std::min(count, from + take);
        const bool last = to == count;
        // The first part begins with the document's own text before the band. Later parts begin
        // with the restart text.
        QString text = from == 0 ? band.before.toString() : band.restart;
        for (qsizetype r = from; r < to; ++r)
            text += band.rows.at(r);
        // Parts other than the last are closed with generic closing tags. Only the last part
        // carries the real text after the band, such as totals and the footer.
        text += last ? band.after : QStringLiteral("</table></body></html>");
        auto doc = std::make_unique<QTextDocument>();
        SetupReportDocument(doc.get(), text);
        QTextTable* table = bandTable(doc->rootFrame(), int(to - from));
        if (!table) {
            *fallback = true;
            return false;
        }
        // The rows before the band's rows, such as a thead row repeated from the restart text.
        const int header = table->rows() - int(to - from);
        // The shared widths are applied only when the column count matches. Otherwise the part
        // keeps its own layout.
        if (!shares.isEmpty() && shares.size() == table->columns()) {
            QTextTableFormat format = table->format();
            format.setColumnWidthConstraints(shares);
            table->setFormat(format);
        }
        doc->setPageSize(page);
        const int docPages = doc->pageCount();
        if (last) {
            pages->printed << docPages;
            pages->documents.push_back(std::move(doc));
            break;
        }
        const double lastPageTop = (docPages - 1) * page.height();
        int firstOnLast = table->rows();
        // Walks back from the last row while the row starts on the last page. For example, with 1
        // header row, 200 band rows, 5 pages of 1000 pixels and rows 181 to 200 starting at 4000
        // or later, firstOnLast is 181. Four pages are kept and from moves on by 180.
        while (firstOnLast > header && rowTop(doc.get(), table, firstOnLast - 1) >= lastPageTop)
            --firstOnLast;
        // Every row of this part fits on its last page, so no full page was made. Twice as many
        // rows are tried from the same place, for example 500, then 1000, then 2000, until a full
        // page is made or the end is reached.
        if (firstOnLast == header) {
            take *= 2; // not one page filled by these rows: take more
            continue;
        }
        pages->printed << docPages - 1;
        pages->documents.push_back(std::move(doc));
        from += firstOnLast - header;
        // The next part goes back to the normal size.
        take = rowsPerPart;
        if (progress)
            progress->setDone(from);
    }
    return true;
}

} // namespace

// Adds up the pages kept from every document, which is the number PaintReport prints and shows in
// the footer.
int ReportPages::pageCount() const
{
    int n = 0;
    for (int p : printed)
        n += p;
    return n;
}

// Clears both lists first. Receipts are never split. A single marked band with more rows than
// rowsPerPart is laid out in parts. If that is cancelled, false is returned with the lists empty;
// if the parts cannot be matched to the band, the whole report becomes one document.
bool LayOutReportPages(const QString& html, const QSizeF& page, ReportPages* pages, WorkProgress* progress,
                       int rowsPerPart)
{
    pages->documents.clear();
    pages->printed.clear();
    // a receipt is one page as long as its content
    const std::optional<MarkedBand> band =
        pageSpecOf(html).receiptWidthMm > 0 ? std::nullopt : markedBand(html);
    if (band && band->rows.size() > rowsPerPart) {
        bool fallback = false;
        if (layOutInParts(*band, page, rowsPerPart, pages, progress, &fallback))
            return true;
        pages->documents.clear();
        pages->printed.clear();
        if (!fallback)
            return false;
    }
    auto doc = std::make_unique<QTextDocument>();
    SetupReportDocument(doc.get(), html);
    doc->setPageSize(page);
    pages->printed << doc->pageCount();
    pages->documents.push_back(std::move(doc));
    return true;
}

bool PaintReport(QPrinter* printer, const QString& html, WorkProgress* progress)
{
    if (progress)
        progress->beginStep(1, 2, QStringLiteral("正在排版"));
    const PageSpec spec = pageSpecOf(html);
    const bool receipt = spec.receiptWidthMm > 0;
    // Without a page meta tag the printer's own page layout is kept.
    if (spec.present) {
        QPageSize size = spec.size;
        QPageLayout::Orientation orientation = spec.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        if (receipt) {
            // a receipt's page is as long as its content
            QTextDocument doc;
            SetupReportDocument(&doc, html);
            // The receipt is made as long as its content plus both margins and 2 mm more, with 40
            // mm at least. For example, 600 pixels of content with 3 mm margins gives 158.75 + 6 +
            // 2 = 166.75 mm.
            const double heightMm = doc.size().height() / kLayoutDpi * 25.4 + 2 * spec.marginMm + 2;
            size = QPageSize(QSizeF(spec.receiptWidthMm, std::max(heightMm, 40.0)), QPageSize::Millimeter,
                             QStringLiteral("receipt"), QPageSize::ExactMatch);
            orientation = QPageLayout::Portrait;
        }
        printer->setPageLayout(QPageLayout(size, orientation,
                                           QMarginsF(spec.marginMm, spec.marginMm, spec.marginMm, spec.marginMm),
                                           QPageLayout::Millimeter));
    }
    const QRectF pageRect = printer->pageRect(QPrinter::DevicePixel);
    // Layout pixels are mapped to device pixels, so a 600 dpi printer gives a scale of 6.25. The
    // layout page is the printable area divided by this scale.
    const double scale = printer->resolution() / kLayoutDpi;
    const double width = pageRect.width() / scale;
    // A strip at the foot of each page is kept free for the page number, except on receipts.
    const double height = pageRect.height() / scale - (receipt ? 0 : kFooterHeight);
    ReportPages laidOut;
    if (!LayOutReportPages(html, QSizeF(width, height), &laidOut, progress))
        return false;
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const int pages = laidOut.pageCount();
    if (progress) {
        progress->beginStep(2, 2, QStringLiteral("正在生成打印页"));
        progress->setTotal(pages);
    }
    int number = 0;
    for (size_t d = 0; d < laidOut.documents.size(); ++d) {
        QTextDocument* doc = laidOut.documents.at(d).get();
        for (int i = 0; i < laidOut.printed.at(qsizetype(d)); ++i, ++number) {
            if (progress) {
                // Cancelling ends painting and returns whatever the painter reports as it ends.
                // The pages already drawn stay in the output.
                if (progress->cancelled())
                    return painter.end();
                progress->setDone(number);
            }
            // A new page is started before every page except the first.
            if (number > 0)
                printer->newPage();
            painter.save();
            painter.scale(scale, scale);
            // Shifting the document up by i pages and clipping to one page height shows only page
            // i of this document.
            painter.translate(0, -i * height);
            doc->drawContents(&painter, QRectF(0, i * height, width, height));
            painter.restore();
            // Page numbers appear only when there is more than one page in all, and they count
            // across every part.
            if (pages > 1) {
                painter.save();
                painter.scale(scale, scale);
                QFont font = doc->defaultFont();
                font.setPixelSize(12); // layout pixels: scaled with the painter
                painter.setFont(font);
                // The footer text is centred in the strip just below the text area, showing this
                // page's number and the total page count.
                painter.drawText(QRectF(0, height, width, kFooterHeight), Qt::AlignCenter,
                                 QStringLiteral("第 %1 页 / 共 %2 页").arg(number + 1).arg(pages));
                painter.restore();
            }
        }
    }
    return painter.end();
}

// Puts the query under kReportDataset. With a null query, the overload below finds no query and
// prints nothing.
void PrintReport(const QString& templateName, QAbstractItemModel* query, const ReportVariables& variables)
{
    ReportDatasets datasets;
    if (query)
        datasets.insert(QString::fromLatin1(kReportDataset), query);
    PrintReport(templateName, datasets, variables);
}

// Nothing is printed without a query dataset or when it has no rows. The template is filled inside
// a stepped work dialog. If that is stopped, the print is abandoned before any preview appears.
void PrintReport(const QString& templateName, const ReportDatasets& datasets, const ReportVariables& variables)
{
    QAbstractItemModel* query = datasets.value(QString::fromLatin1(kReportDataset));
    if (!query)
        return;
    fetchAll(query);
    if (query->rowCount() == 0)
        return;
    // A long report's rows are filled in as steps behind a progress dialog that can stop them.
    QString html;
    {
        SteppedWork work(nullptr, QStringLiteral("正在准备打印，请稍候…"));
        bool stopped = false;
        html = renderFor(
            templateName, datasets, variables,
            [&](qint64 done, qint64 total) { return work.step(done, total, QStringLiteral("读取记录")); }, &stopped);
        if (stopped)
            return;
    }
    const QString title = ReportTitle(html, templateName);
    // A long report is laid out and painted on a worker while a progress dialog names the work
    // and can stop it; the window stays alive meanwhile.
    Prompts::instance().printPreview(nullptr, title, [html, title](QPrinter* printer) {
        SteppedWork work(nullptr, QStringLiteral("正在准备打印“%1”，请稍候…").arg(title));
        work.runAside(QString(), [&](WorkProgress& progress) { PaintReport(printer, html, &progress); });
    });
}

// An empty function makes PrintReportDirect use the system default printer again.
void SetDefaultPrinterLookup(std::function<QString()> lookup) { g_printerLookup = std::move(lookup); }

void SetDirectPrintObserver(std::function<void(const QString&, const QString&)> observer)
{
    g_printObserver = std::move(observer);
}

// Prints without a preview. It renders, tells the observer, then tries the named printer and falls
// back to a PDF file. On success, outputFile receives the printer name or the PDF path. The result
// is false only when there is no query or when the PDF could not be made.
bool PrintReportDirect(const QString& templateName, QAbstractItemModel* query, const ReportVariables& variables,
                       QString* outputFile)
{
    if (!query)
        return false;
    fetchAll(query);
    const QString html = renderFor(templateName, query, variables);
    const QString title = ReportTitle(html, templateName);
    if (g_printObserver)
        g_printObserver(title, html);

    // An empty printer name skips the printer and goes straight to the PDF.
    const QString printerName = g_printerLookup ? g_printerLookup() : QPrinterInfo::defaultPrinter().printerName();
    if (!printerName.isEmpty()) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(printerName);
        printer.setDocName(title);
        // An invalid printer or a failed paint falls through to the PDF.
        if (printer.isValid() && PaintReport(&printer, html)) {
            if (outputFile)
                *outputFile = printerName;
            return true;
        }
        // The printer refused the job: keep the document as a file rather than lose it.
    }

    // The prints folder sits next to the open database file, or otherwise under the data folder's
    // "data" path.
    const QString base = Db::isOpen() && !Db::path().isEmpty() ? QFileInfo(Db::path()).absolutePath()
                                                               : AppPaths::dataDir() + "data";
    const QString folder = base + "/prints";
    if (!QDir().mkpath(folder))
        return false;
    // The name is the title made safe for a file name plus a time stamp to the second. If that
    // file already exists, -2, -3 and so on are appended until the name is free.
    const QString stem = folder + '/' + safeFileName(title) + '-' + Clock::now().toString("yyyyMMdd-HHmmss");
    QString path = stem + ".pdf";
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QStringLiteral("%1-%2.pdf").arg(stem).arg(n);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(title);
    if (!PaintReport(&printer, html))
        return false;
    if (outputFile)
        *outputFile = path;
    // Success requires the PDF file to exist and hold some bytes.
    return QFileInfo(path).size() > 0;
}
