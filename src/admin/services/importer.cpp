/*
 * Turns sheet rows into rows of t_employee or t_CZinfo through the cfg_import mapping. mapping
 * picks the usable target columns. ImportCollector walks the sheet a slice per step, copying the
 * text under each mapped heading and testing it with convert. write takes the collected rows,
 * converts them again, checks each key for blanks and repeats, and inserts them all in one
 * transaction. Keys are compared through keyOf, with ASCII case folded, both against other rows
 * and against the table. For t_CZinfo, any hall named in F_CTname that is missing is created, and
 * every named hall's seats are recounted before the commit.
 */
#include "admin/services/importer.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/tablestate.h"
#include "reference/services/hallseats.h"
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSqlQuery>
#include <cmath>

namespace {
// The text columns compare without regard to letter case (ASCII), as the unique index does.
QString keyOf(const QString& code)
{
    QString k = code.trimmed();
    // Only ASCII letters fold, so "AB1" and "ab1" share a key, while non-ASCII letters keep their
    // case.
    for (QChar& c : k)
        if (c.unicode() < 128)
            c = c.toLower();
    return k;
}

bool parseNumber(QString text, double* out)
{
    text.remove(',');
    // Each listed sign, in turn, is stripped once when it leads: "$1,200.50" loses the comma, then
    // the sign, and parses to 1200.5.
    for (const QChar sign : {QChar(0xFFE5), QChar(0x00A5), QChar('$')})
        if (text.startsWith(sign))
            text = text.mid(1).trimmed();
    bool ok = false;
    *out = QLocale::c().toDouble(text, &ok);
    // A text that parses to infinity or NaN is refused as well.
    return ok && std::isfinite(*out);
}

bool parseBool(const QString& text, bool* out)
{
    static const QStringList yes = {"1", "-1", "true", "t", "yes", "y", QStringLiteral("是"), QStringLiteral("√")};
    static const QStringList no = {"0", "false", "f", "no", "n", QStringLiteral("否"), QStringLiteral("×")};
    // Both lists are matched after lowercasing, so "YES" and "T" count as true, and "-1" is true
    // as well as "1".
    const QString t = text.toLower();
    if (yes.contains(t))
        return *out = true, true;
    if (no.contains(t))
        return *out = false, true;
    return false;
}

int indexOf(const QList<ImportMapping>& mapping, const QString& column)
{
    // The first mapping row whose column matches, ignoring case, wins; -1 means the column is not
    // mapped.
    for (int i = 0; i < mapping.size(); ++i)
        if (mapping[i].column.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
}

namespace Import {

bool isTarget(const QString& table) { return !keyColumn(table).isEmpty(); }

QString keyColumn(const QString& table)
{
    if (table.compare("t_employee", Qt::CaseInsensitive) == 0)
        return "F_Code";
    if (table.compare("t_CZinfo", Qt::CaseInsensitive) == 0)
        return "F_CZcode";
    return {};
}

SqlValue<QList<ImportMapping>> mapping(const QString& table)
{
    const auto rows = Sql::rows<ImportMapping>(
        "select S_Field,F_FieldName,F_Field from cfg_import where (F_tablename = ?) and (F_iFlag = 1)", {table},
        [](const QSqlQuery& q) {
            return ImportMapping{q.value(0).toString().trimmed(), q.value(1).toString(), q.value(2).toString()};
        });
    if (!rows)
        return rows;
    QList<ImportMapping> out;
    for (const ImportMapping& m : *rows.value) {
        const Schema::ColumnType type = Schema::columnType(table, m.column);
        // Columns the schema does not know, identity columns and binary columns are dropped, and a
        // column mapped twice keeps only its first row.
        if (type != Schema::ColumnType::Unknown && type != Schema::ColumnType::Identity
            && type != Schema::ColumnType::Binary && indexOf(out, m.column) < 0)
            out << m;
    }
    return out;
}

// A text that is clearly a date is stored as a date cell's value is ("yyyy-MM-dd"), so that a
// column holds one form whichever way the sheet gave its days; any other text as typed.
namespace {
QString typedDate(const QString& text)
{
    const QString day = SheetText::dateText(text);
    return day.isEmpty() ? text : day;
}
}

bool convert(const QString& table, const QString& column, const QString& raw, QVariant* value)
{
    const QString text = raw.trimmed();
    // A table's state may also be given by its word.
    if (table.compare("t_CZinfo", Qt::CaseInsensitive) == 0 && column.compare("F_status", Qt::CaseInsensitive) == 0) {
        // Matches each state from Free to OutOfService by its word or by its number, so "2" and
        // the word for state 2 store the same value.
        for (int s = TableState::Free; s <= TableState::OutOfService; ++s)
            if (text == TableState::word(s) || text == QString::number(s)) {
                *value = s;
                return true;
            }
        if (text.isEmpty()) {
            *value = int(TableState::Free);
            return true;
        }
        return false;
    }
    switch (Schema::columnType(table, column)) {
    case Schema::ColumnType::Text:
        *value = typedDate(text);
        return true;
    case Schema::ColumnType::Integer:
    case Schema::ColumnType::Number: {
        // A blank cell stores 0 for number and integer columns.
        double d = 0;
        if (!text.isEmpty() && !parseNumber(text, &d))
            return false;
        // Whole values below 9e15 in size store as integers, so "12.0" becomes 12 while "1.5"
        // stays a double.
        if (d == std::floor(d) && std::fabs(d) < 9e15)
            *value = qint64(d);
        else
            *value = d;
        return true;
    }
    case Schema::ColumnType::Boolean: {
        bool b = false;
        // A blank cell stores 0 (false); any text outside both word lists is refused.
        if (!text.isEmpty() && !parseBool(text, &b))
            return false;
        *value = b ? 1 : 0;
        return true;
    }
    case Schema::ColumnType::DateTime: {
        if (text.isEmpty()) {
            *value = QVariant(QMetaType(QMetaType::QString));
            return true;
        }
        if (const QString day = SheetText::dateText(text); !day.isEmpty()) {
            *value = day;
            return true;
        }
        // Each of these formats holds 'H', so a text matched here is stored as a full date and
        // time in "yyyy-MM-dd HH:mm:ss".
        for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd H:mm:ss", "yyyy/M/d H:mm:ss"}) {
            const QDateTime t = QDateTime::fromString(text, f);
            if (t.isValid()) {
                *value = QString(f).contains('H') ? t.toString("yyyy-MM-dd HH:mm:ss") : t.toString("yyyy-MM-dd");
                return true;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

ImportOutcome write(const QString& table, const QList<ImportMapping>& mapping, const QList<ImportRow>& rows)
{
    ImportOutcome out;
    if (!isTarget(table) || mapping.isEmpty()) {
        out.kind = ImportOutcome::Failed;
        out.status = SqlStatus::failure(QStringLiteral("not a table the import writes"));
        return out;
    }
    // No rows is a Written outcome with nothing written, and no transaction is opened.
    if (rows.isEmpty())
        return out;
    // When the mapping lacks the key column, key is -1 and the first row stops as BlankKey, named
    // by the bare column name.
    const int key = indexOf(mapping, keyColumn(table));
    const QString keyTitle = key >= 0 ? mapping[key].title : keyColumn(table);
    const int hallColumn = table.compare("t_CZinfo", Qt::CaseInsensitive) == 0 ? indexOf(mapping, "F_CTname") : -1;

    // Values and codes, before anything is written.
    QList<QVariantList> values;
    values.reserve(rows.size());
    // Maps each key to the sheet row where it first came, so a repeat can name both rows.
    QHash<QString, int> firstRowOf;
    QStringList halls;
    // Halls are deduplicated by folded key; halls keeps the first spelling met, in sheet order.
    QSet<QString> hallKeys;
    for (const ImportRow& row : rows) {
        QVariantList v;
        for (int c = 0; c < mapping.size(); ++c) {
            QVariant value;
            const QString text = row.values.value(c);
            if (!convert(table, mapping[c].column, text, &value)) {
                out.kind = ImportOutcome::BadValue;
                out.title = mapping[c].title;
                out.value = text;
                out.sheetRow = row.sheetRow;
                return out;
            }
            v << value;
        }
        const QString code = key >= 0 ? row.values.value(key).trimmed() : QString();
        if (code.isEmpty()) {
            out.kind = ImportOutcome::BlankKey;
            out.title = keyTitle;
            out.sheetRow = row.sheetRow;
            return out;
        }
        const auto first = firstRowOf.constFind(keyOf(code));
        if (first != firstRowOf.constEnd()) {
            out.kind = ImportOutcome::Repeated;
            out.title = keyTitle;
            out.value = code;
            out.firstRow = first.value();
            out.sheetRow = row.sheetRow;
            return out;
        }
        firstRowOf.insert(keyOf(code), row.sheetRow);
        if (hallColumn >= 0) {
            const QString hall = row.values.value(hallColumn).trimmed();
            if (!hall.isEmpty() && !hallKeys.contains(keyOf(hall))) {
                hallKeys.insert(keyOf(hall));
                halls << hall;
            }
        }
        values << v;
    }

    Transaction t;
    if (const SqlStatus began = t.began(); !began) {
        out.kind = ImportOutcome::Failed;
        out.status = began;
        return out;
    }
    // Finishes the transaction with the failure, which is assumed to roll it back; a status that
    // reports ok, as from a failed recount, is replaced by a generic failure so that the
    // transaction cannot commit.
    auto failed = [&](const SqlStatus& s) {
        out.kind = ImportOutcome::Failed;
        out.status = t.finish(s.ok ? SqlStatus::failure(QStringLiteral("failed")) : s);
        return out;
    };
    // Codes the table holds already (checked inside the transaction that writes).
    {
        QSqlQuery q;
        const SqlStatus s = Sql::run(q, "select " + keyColumn(table) + " from " + table);
        if (!s)
            return failed(s);
        // Of all codes the table already holds, the one from the earliest sheet row is reported,
        // whatever order the table gives them in.
        int earliest = -1;
        QString earliestCode;
        while (q.next()) {
            const auto it = firstRowOf.constFind(keyOf(q.value(0).toString()));
            if (it != firstRowOf.constEnd() && (earliest < 0 || it.value() < earliest)) {
                earliest = it.value();
                earliestCode = q.value(0).toString();
            }
        }
        if (earliest >= 0) {
            // The reported value takes the sheet's spelling of the code rather than the table's,
            // which may differ in letter case.
            for (const ImportRow& row : rows)
                if (row.sheetRow == earliest)
                    earliestCode = row.values.value(key).trimmed();
            t.rollback();
            out.kind = ImportOutcome::Exists;
            out.title = keyTitle;
            out.value = earliestCode;
            out.sheetRow = earliest;
            return out;
        }
    }
    for (const QString& hall : halls) {
        const SqlValue<int> found = Sql::integer("select F_ID from t_ctInfo where F_name = ?", {hall});
        if (!found)
            return failed(found);
        // A hall that is missing is added with zero seats and an empty note; recount below sets
        // its real count.
        if (!found.found()) {
            if (const SqlStatus s = Sql::exec("insert into t_ctInfo(F_name,F_num,F_mem) values(?,0,'')", {hall}); !s)
                return failed(s);
        }
    }
    QStringList columns, marks;
    for (const ImportMapping& m : mapping) {
        columns << m.column;
        marks << "?";
    }
    int failedAt = -1;
    // values holds one list per row in rows order, so failedAt indexes rows as well.
    const SqlStatus s = Sql::execEach("insert into " + table + "(" + columns.join(',') + ") values(" + marks.join(',') + ")",
                                      values, &failedAt);
    if (!s) {
        // A duplicate that appears only at insert time is reported as Exists at the failing row,
        // and everything is rolled back.
        if (s.duplicate && failedAt >= 0 && key >= 0) {
            t.rollback();
            out.kind = ImportOutcome::Exists;
            out.title = keyTitle;
            out.value = rows[failedAt].values.value(key).trimmed();
            out.sheetRow = rows[failedAt].sheetRow;
            return out;
        }
        return failed(s);
    }
    for (const QString& hall : halls)
        if (!HallSeats::recount(hall))
            return failed(SqlStatus::failure(QStringLiteral("the seats of a hall could not be counted")));
    // The inserts and hall changes become permanent only here; a failed commit reports Failed and
    // leaves written at 0.
    const SqlStatus committed = t.finish(s);
    if (!committed) {
        out.kind = ImportOutcome::Failed;
        out.status = committed;
        return out;
    }
    out.written = int(rows.size());
    return out;
}
}

ImportCollector::ImportCollector(const QString& table, const QList<ImportMapping>& mapping, const SheetTable& sheet)
    : m_table(table), m_mapping(mapping), m_sheet(sheet)
{
    // m_columns follows the mapping's order; -2 marks a heading the sheet lacks, and it only fails
    // at the first row collected.
    for (const ImportMapping& m : m_mapping) {
        if (m.heading.trimmed().isEmpty())
            m_columns << -1;
        else {
            const int c = sheet.columnOf(m.heading);
            m_columns << (c < 0 ? -2 : c);
        }
    }
}

bool ImportCollector::step(int count)
{
    if (m_failed)
        return false;
    if (m_mapping.isEmpty()) {
        // With no mapping rows there is nothing to read: every sheet row counts as done and none
        // is kept.
        m_next = int(m_sheet.rows.size());
        return true;
    }
    // The sum is taken in qsizetype so that a very large count cannot overflow int; end never
    // passes the sheet's row count.
    const int end = int(qMin<qsizetype>(m_sheet.rows.size(), qsizetype(m_next) + count));
    for (; m_next < end; ++m_next) {
        const QStringList& source = m_sheet.rows[m_next];
        ImportRow row;
        // Data rows start at index 0 below the heading row, so index 0 is sheet row 2.
        row.sheetRow = m_next + 2;
        bool any = false;
        for (int c = 0; c < m_mapping.size(); ++c) {
            const int col = m_columns[c];
            QString text;
            // m_next stays on the failing row, so done() reports the rows before it, and rows
            // already collected stay in m_rows.
            if (col == -2) {
                m_failed = true;
            } else if (col >= 0) {
                text = source.value(col).trimmed();
                QVariant converted;
                if (!text.isEmpty() && !Import::convert(m_table, m_mapping[c].column, text, &converted))
                    m_failed = true;
                // The preview shows a date typed as text as it will be stored.
                else if (!text.isEmpty() && converted.toString() != text && !SheetText::dateText(text).isEmpty())
                    text = converted.toString();
            }
            if (m_failed) {
                m_failedHeading = m_mapping[c].heading.trimmed();
                return false;
            }
            any = any || !text.isEmpty();
            row.values << text;
        }
        if (any)
            m_rows << row;
    }
    return true;
}
