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
#include <QTextDocument>
#include <cmath>
#include <optional>

namespace {

std::function<QString()> g_printerLookup;
std::function<void(const QString&, const QString&)> g_printObserver;

// ---------------------------------------------------------------- data access

void fetchAll(QAbstractItemModel* model)
{
    if (!model)
        return;
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
}

int columnOf(QAbstractItemModel* model, const QString& field)
{
    const QStringList names = ReportFieldNames(model);
    for (int c = 0; c < names.size(); ++c)
        if (names.at(c).compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QVariant cellValue(QAbstractItemModel* model, int row, int column)
{
    const QModelIndex index = model->index(row, column);
    QVariant v = model->data(index, Qt::EditRole);
    if (!v.isValid())
        v = model->data(index, Qt::DisplayRole);
    return v;
}

QAbstractItemModel* datasetOf(const ReportDatasets& datasets, const QString& name)
{
    for (auto it = datasets.cbegin(); it != datasets.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return nullptr;
}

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
    QString format;
    QString fallback;
    bool hasFormat = false;
    bool hasFallback = false;
    // Found once for a token that is used row after row: the column of its field in the model
    // last asked, and an aggregate's value (it is the same on every row).
    mutable const QAbstractItemModel* columnModel = nullptr;
    mutable int column = -1;
    mutable std::optional<QString> aggregateValue;
};

bool isIdentStart(QChar c) { return (c.unicode() < 128 && c.isLetter()) || c == '_'; }
bool isIdentChar(QChar c) { return (c.unicode() < 128 && c.isLetterOrNumber()) || c == '_' || c == '#'; }

std::optional<Token> parseToken(QString s)
{
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s = s.trimmed();
    int i = 0;
    const int n = s.size();
    auto skipSpace = [&] {
        while (i < n && s.at(i).isSpace())
            ++i;
    };
    auto ident = [&]() -> QString {
        if (i >= n || !isIdentStart(s.at(i)))
            return {};
        const int start = i;
        while (i < n && isIdentChar(s.at(i)))
            ++i;
        return s.mid(start, i - start);
    };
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
    if (i < n && s.at(i) == '(') {
        static const QStringList functions = {"SUM", "COUNT", "MIN", "MAX", "AVG"};
        t.function = first.toUpper();
        if (!functions.contains(t.function))
            return std::nullopt;
        ++i;
        skipSpace();
        if (!datasetField(t))
            return std::nullopt;
        if (t.function != "COUNT" && t.field.isEmpty())
            return std::nullopt;
        skipSpace();
        if (i >= n || s.at(i) != ')')
            return std::nullopt;
        ++i;
    } else if (i < n && s.at(i) == '.') {
        i = 0;
        if (!datasetField(t))
            return std::nullopt;
    } else {
        t.name = first;
    }
    skipSpace();
    if (i < n && s.at(i) == '"') {
        if (!quoted(&t.format))
            return std::nullopt;
        t.hasFormat = true;
        skipSpace();
    }
    if (i < n && s.at(i) == '|') {
        t.fallback = s.mid(i + 1);
        t.hasFallback = true;
        i = n;
    }
    if (i != n)
        return std::nullopt;
    return t;
}

// A display format of the layer: "=0:否;1:是" maps codes to words (other values give
// nothing); anything else is a number or date format.
QString formatted(const QString& format, const QVariant& value) { return FormatValue(format, value); }

struct RowContext {
    QAbstractItemModel* model = nullptr; // the band's dataset
    int row = -1;
};

QString aggregate(const Token& t, QAbstractItemModel* model)
{
    if (t.function == "COUNT") {
        const int count = model->rowCount();
        return t.hasFormat ? formatted(t.format, count) : QString::number(count);
    }
    const int column = columnOf(model, t.field);
    if (column < 0)
        return {};
    double sum = 0;
    std::optional<double> low, high;
    int counted = 0;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QVariant v = cellValue(model, r, column);
        if (v.isNull() || !v.isValid())
            continue;
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        const double value = ok ? d : v.toDouble();
        sum += value;
        low = low ? std::min(*low, value) : value;
        high = high ? std::max(*high, value) : value;
        ++counted;
    }
    double result = sum;
    if (t.function == "MIN")
        result = low.value_or(0);
    else if (t.function == "MAX")
        result = high.value_or(0);
    else if (t.function == "AVG")
        result = counted ? sum / counted : 0;
    return t.hasFormat ? formatted(t.format, result) : PlainNumber(result);
}

QString tokenValue(const Token& t, const ReportDatasets& datasets, const ReportVariables& variables,
                   const RowContext& ctx)
{
    if (!t.function.isEmpty()) {
        if (!t.aggregateValue) {
            QAbstractItemModel* model = datasetOf(datasets, t.dataset);
            t.aggregateValue = model ? aggregate(t, model) : QString();
        }
        return *t.aggregateValue;
    }
    if (!t.dataset.isEmpty()) {
        QAbstractItemModel* model = datasetOf(datasets, t.dataset);
        if (!model)
            return {};
        const int row = model == ctx.model ? ctx.row : 0;
        if (t.columnModel != model) {
            t.column = columnOf(model, t.field);
            t.columnModel = model;
        }
        const int column = t.column;
        if (column < 0 || row < 0 || row >= model->rowCount())
            return {};
        return escapeValue(formatted(t.hasFormat ? t.format : QString(), cellValue(model, row, column)));
    }
    bool found = false;
    QString value = variableOf(variables, t.name, &found);
    if (!found) {
        if (t.name.compare("Date", Qt::CaseInsensitive) == 0)
            return FormatDateTime(t.hasFormat ? t.format : QStringLiteral("yyyy-mm-dd"), Clock::now());
        if (t.name.compare("Time", Qt::CaseInsensitive) == 0)
            return FormatDateTime(t.hasFormat ? t.format : QStringLiteral("hh:nn:ss"), Clock::now());
        if (t.name.compare("Line#", Qt::CaseInsensitive) == 0)
            return ctx.model ? QString::number(ctx.row + 1) : QString();
    }
    if (t.hasFormat && !value.trimmed().isEmpty())
        value = formatted(t.format, value);
    if (value.isEmpty() && t.hasFallback)
        return t.fallback; // template text: already markup
    return escapeValue(value);
}

// A text cut at its tokens: each literal run followed by the token after it (none after the
// last run). A bracketed text that is no token stays in the literal run.
struct Piece {
    QStringView text;
    std::optional<Token> token;
};

QList<Piece> splitAtTokens(const QString& text)
{
    static const QRegularExpression tokenRx(QStringLiteral("\\[([^\\[\\]<>\\n]{1,300})\\]"));
    QList<Piece> pieces;
    qsizetype last = 0;
    auto it = tokenRx.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        std::optional<Token> token = parseToken(m.captured(1));
        if (!token)
            continue;
        pieces.append({QStringView(text).mid(last, m.capturedStart() - last), std::move(token)});
        last = m.capturedEnd();
    }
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
    static const QRegularExpression openRx(QStringLiteral("<([A-Za-z][A-Za-z0-9]*)\\b([^>]*)>"));
    const QString alternatives = attributes.join('|');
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
        e.value = !a.captured(2).isNull() ? a.captured(2) : !a.captured(3).isNull() ? a.captured(3) : a.captured(4);
        QString attrs = m.captured(2);
        attrs.remove(a.capturedStart(), a.capturedLength());
        e.openTagWithout = '<' + e.tag + attrs + '>';
        // Matching closing tag, counting nested elements of the same name.
        const QRegularExpression sameRx(QStringLiteral("<(/?)%1\\b[^>]*>").arg(e.tag),
                                        QRegularExpression::CaseInsensitiveOption);
        int depth = 1;
        auto inner = sameRx.globalMatch(html, e.openEnd);
        while (inner.hasNext()) {
            const QRegularExpressionMatch t = inner.next();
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

QString applyConditions(QString html, const ReportVariables& variables)
{
    qsizetype from = 0;
    while (auto e = findMarked(html, {"data-if", "data-ifnot"}, from)) {
        bool found = false;
        const bool filled = !variableOf(variables, e->value.trimmed(), &found).trimmed().isEmpty();
        const bool keep = e->attribute == QLatin1String("data-if") ? filled : !filled;
        if (keep) {
            html.replace(e->start, e->openEnd - e->start, e->openTagWithout);
            from = e->start + e->openTagWithout.size();
        } else {
            html.remove(e->start, e->end - e->start);
            from = e->start;
        }
    }
    return html;
}

QString expandBands(QString html, const ReportDatasets& datasets, const ReportVariables& variables,
                    const RenderStep& step, bool* stopped)
{
    qsizetype from = 0;
    while (auto e = findMarked(html, {"data-band"}, from)) {
        const QString element = e->openTagWithout + html.mid(e->openEnd, e->end - e->openEnd);
        QString rows;
        if (QAbstractItemModel* model = datasetOf(datasets, e->value.trimmed())) {
            // the band is cut at its tokens once, then filled row after row
            const QList<Piece> pieces = splitAtTokens(element);
            const int count = model->rowCount();
            rows.reserve(qsizetype(element.size()) * count);
            for (int r = 0; r < count; ++r) {
                if (step && r % 50 == 0 && !step(r, count)) {
                    *stopped = true;
                    return {};
                }
                appendPieces(rows, pieces, datasets, variables, RowContext{model, r});
            }
        }
        html.replace(e->start, e->end - e->start, rows);
        from = e->start + rows.size();
    }
    return html;
}

// ---------------------------------------------------------------- pages

struct PageSpec {
    bool present = false;
    QPageSize size = QPageSize(QPageSize::A4);
    bool landscape = false;
    double marginMm = 10;
    double receiptWidthMm = 0; // > 0: a receipt whose height follows its content
};

PageSpec pageSpecOf(const QString& html)
{
    PageSpec spec;
    static const QRegularExpression metaRx(QStringLiteral("<meta\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nameRx(QStringLiteral("\\bname\\s*=\\s*[\"']?page[\"'\\s>]"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression contentRx(QStringLiteral("\\bcontent\\s*=\\s*[\"']([^\"']*)[\"']"),
                                              QRegularExpression::CaseInsensitiveOption);
    auto it = metaRx.globalMatch(html);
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
        break;
    }
    return spec;
}

constexpr double kLayoutDpi = 96.0;
constexpr double kFooterHeight = 22.0; // room for the page number, in layout pixels

QString safeFileName(QString name)
{
    static const QRegularExpression bad(QStringLiteral("[\\\\/:*?\"<>|\\s]+"));
    name.replace(bad, QStringLiteral("_"));
    return name.left(80);
}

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
    const QString html = RenderReportHtml(text, datasets, all, step, stopped);
    if (stopped && *stopped)
        return {};
    return WithReceiptWidth(html, ReceiptRollWidth());
}

QString renderFor(const QString& templateName, QAbstractItemModel* query, const ReportVariables& variables)
{
    ReportDatasets datasets;
    if (query)
        datasets.insert(QString::fromLatin1(kReportDataset), query);
    return renderFor(templateName, datasets, variables);
}

} // namespace

QStringList DefaultReportVariables() { return {"sCurKHname", "memoDate", "memoCaption"}; }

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

QString RenderReportHtml(const QString& templateText, QAbstractItemModel* data, const ReportVariables& variables)
{
    ReportDatasets datasets;
    if (data)
        datasets.insert(QString::fromLatin1(kReportDataset), data);
    return RenderReportHtml(templateText, datasets, variables);
}

QString RenderReportHtml(const QString& templateText, const ReportDatasets& datasets, const ReportVariables& variables,
                         const RenderStep& step, bool* stopped)
{
    bool stoppedHere = false;
    if (!stopped)
        stopped = &stoppedHere;
    *stopped = false;
    for (QAbstractItemModel* model : datasets)
        fetchAll(model);
    static const QRegularExpression commentRx(QStringLiteral("<!--.*?-->"),
                                              QRegularExpression::DotMatchesEverythingOption);
    QString html = templateText;
    html.remove(commentRx);
    html = applyConditions(html, variables);
    html = expandBands(html, datasets, variables, step, stopped);
    if (*stopped)
        return {};
    return substituteTokens(html, datasets, variables, RowContext{});
}

QString DefaultReportTemplate(const QString& templateName, QAbstractItemModel* data)
{
    fetchAll(data);
    const QStringList fields = ReportFieldNames(data);
    auto literal = [](const QString& s) { return escapeValue(s); };
    QString head, row;
    for (int c = 0; c < fields.size(); ++c) {
        // A column without a caption of its own is headed by its field name as declared.
        QString caption = data->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (caption.isEmpty() || caption.compare(fields.at(c), Qt::CaseInsensitive) == 0)
            caption = fields.at(c);
        head += QStringLiteral("<th>%1</th>").arg(literal(caption));
        row += QStringLiteral("<td>[frxDM.\"%1\"]</td>").arg(fields.at(c));
    }
    const bool wide = fields.size() > 8;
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

QString LoadReportTemplate(const QString& templateName)
{
    QFile file(AppPaths::reportTemplatePath(templateName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString ShippedReportTemplate(const QString& templateName)
{
    QFile file(QStringLiteral(":/qr/%1.fr3").arg(templateName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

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
    QTextDocument doc;
    doc.setHtml(QStringLiteral("<html><head>") + m.captured(0) + QStringLiteral("</head></html>"));
    const QString title = doc.metaInformation(QTextDocument::DocumentTitle).trimmed();
    return title.isEmpty() ? fallback : title;
}

bool PaintReport(QPrinter* printer, const QString& html, WorkProgress* progress)
{
    if (progress)
        progress->beginStep(1, 2, QStringLiteral("正在排版"));
    QTextDocument doc;
    SetupReportDocument(&doc, html);
    const PageSpec spec = pageSpecOf(html);
    if (spec.present) {
        QPageSize size = spec.size;
        QPageLayout::Orientation orientation = spec.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        if (spec.receiptWidthMm > 0) {
            const double heightMm = doc.size().height() / kLayoutDpi * 25.4 + 2 * spec.marginMm + 2;
            size = QPageSize(QSizeF(spec.receiptWidthMm, std::max(heightMm, 40.0)), QPageSize::Millimeter,
                             QStringLiteral("receipt"), QPageSize::ExactMatch);
            orientation = QPageLayout::Portrait;
        }
        printer->setPageLayout(QPageLayout(size, orientation,
                                           QMarginsF(spec.marginMm, spec.marginMm, spec.marginMm, spec.marginMm),
                                           QPageLayout::Millimeter));
    }
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    const double scale = printer->resolution() / kLayoutDpi;
    const double width = page.width() / scale;
    const bool receipt = spec.receiptWidthMm > 0;
    const double height = page.height() / scale - (receipt ? 0 : kFooterHeight);
    doc.setPageSize(QSizeF(width, height));
    const int pages = doc.pageCount();
    if (progress) {
        progress->beginStep(2, 2, QStringLiteral("正在生成打印页"));
        progress->setTotal(pages);
    }
    for (int i = 0; i < pages; ++i) {
        if (progress) {
            if (progress->cancelled())
                break;
            progress->setDone(i);
        }
        if (i > 0)
            printer->newPage();
        painter.save();
        painter.scale(scale, scale);
        painter.translate(0, -i * height);
        doc.drawContents(&painter, QRectF(0, i * height, width, height));
        painter.restore();
        if (pages > 1) {
            painter.save();
            painter.scale(scale, scale);
            QFont font = doc.defaultFont();
            font.setPixelSize(12); // layout pixels: scaled with the painter
            painter.setFont(font);
            painter.drawText(QRectF(0, height, width, kFooterHeight), Qt::AlignCenter,
                             QStringLiteral("第 %1 页 / 共 %2 页").arg(i + 1).arg(pages));
            painter.restore();
        }
    }
    return painter.end();
}

void PrintReport(const QString& templateName, QAbstractItemModel* query, const ReportVariables& variables)
{
    ReportDatasets datasets;
    if (query)
        datasets.insert(QString::fromLatin1(kReportDataset), query);
    PrintReport(templateName, datasets, variables);
}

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

void SetDefaultPrinterLookup(std::function<QString()> lookup) { g_printerLookup = std::move(lookup); }

void SetDirectPrintObserver(std::function<void(const QString&, const QString&)> observer)
{
    g_printObserver = std::move(observer);
}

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

    const QString printerName = g_printerLookup ? g_printerLookup() : QPrinterInfo::defaultPrinter().printerName();
    if (!printerName.isEmpty()) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(printerName);
        printer.setDocName(title);
        if (printer.isValid() && PaintReport(&printer, html)) {
            if (outputFile)
                *outputFile = printerName;
            return true;
        }
        // The printer refused the job: keep the document as a file rather than lose it.
    }

    const QString base = Db::isOpen() && !Db::path().isEmpty() ? QFileInfo(Db::path()).absolutePath()
                                                               : AppPaths::dataDir() + "data";
    const QString folder = base + "/prints";
    if (!QDir().mkpath(folder))
        return false;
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
    return QFileInfo(path).size() > 0;
}
