/*
 * Builds the SQL behind the statistics reports and runs it. Each report's condition comes from a
 * fixed list of clauses read against a Filters value and applied to the archive and live tables of
 * orders or order lines. Five reports are first summed into a temporary scratch table, tempTotal
 * or tempDetail, which is then shown in insertion order; the other three page straight over the
 * union. prepare reads everything inside one transaction, emptyScratch and writeScratch refill the
 * scratch table, possibly in slices, and show opens the model with the count and sums prepare
 * worked out. open and fill run that sequence in one call.
 */
#include "reports/services/statreports.h"
#include "data/database.h"
#include "data/likepattern.h"
#include "data/schema.h"
#include "data/sql.h"
#include "data/sqlpagemodel.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace StatReports {
namespace {

// Every row of both order tables, with the condition written after the union, so its values are
// bound only once.
const QString kOrders = QStringLiteral("(select * from t_kaiDanDold union all select * from t_kaiDanD) as orders");
const QString kLines = QStringLiteral("(select * from t_kaiDanDetailold union all select * from t_kaiDanDetail) as line_rows");

// The live table and its archive with the condition on each half and only the columns needed,
// so that each half is served by its own indexes and no other column is copied.
QString bothHalves(const char* archive, const char* live, const QString& columns, const QString& where,
                   const QString& tail = {})
{
    // %1 takes each table name in turn, so where and tail appear in both halves, and a caller must
    // bind the condition's values twice, archive first.
    const QString arm = "select " + columns + " from %1 where (1=1) " + where + tail;
    return "(" + arm.arg(archive) + " union all " + arm.arg(live) + ") as halves";
}

// What one clause of a report's condition tests.
enum class Slot { Period, Settled, SettledOnly, Staff, Table, Hall, Order, Guest, Member, Item, Settlement, PayKind, Collector };
enum class Match {
    Prefix,      // <column> like 'text%'
    Contains,    // <column> like '%text%'
    NameOrPhone, // the guest's name or telephone contains the text
    OrderMember, // the member card of the line's order contains the text
    Range,       // a period on the column
    Always,      // a fixed clause
};
// column is null for the matches that name their own columns (NameOrPhone, OrderMember) and for
// Always.
struct Clause {
    Slot slot;
    const char* column;
    Match match;
};

// The clauses of each report, in the order the condition is written.
const QList<Clause>& clausesOf(Report report)
{
    // Each list's order is also the order of the bound values, since conditionOf appends the text
    // and the params together.
    static const QList<Clause> daily = {
        {Slot::Period, "F_JZtime", Match::Range},        {Slot::Staff, "F_FWemp", Match::Prefix},
        {Slot::Table, "F_CZcode", Match::Contains},      {Slot::Hall, "F_CTname", Match::Prefix},
        {Slot::Order, "F_KDcode", Match::Contains},      {Slot::Guest, "F_KHname", Match::Contains},
        {Slot::Member, "F_HYcode", Match::Contains},
    };
    static const QList<Clause> tableTotals = {
        {Slot::Period, "F_JZtime", Match::Range},        {Slot::Staff, "F_FWemp", Match::Prefix},
        {Slot::Table, "F_CZcode", Match::Contains},      {Slot::Hall, "F_CTname", Match::Prefix},
        {Slot::Guest, nullptr, Match::NameOrPhone},      {Slot::Settlement, "F_JZcode", Match::Contains},
    };
    static const QList<Clause> tableDetails = {
        {Slot::SettledOnly, nullptr, Match::Always},     {Slot::Period, "F_KDtime", Match::Range},
        {Slot::Staff, "F_FWemp", Match::Contains},       {Slot::Table, "F_CZcode", Match::Contains},
        {Slot::Order, "F_KDcode", Match::Contains},      {Slot::Hall, "F_CTname", Match::Prefix},
        {Slot::Guest, nullptr, Match::NameOrPhone},      {Slot::Settlement, "F_JZcode", Match::Contains},
        {Slot::Settled, "F_JZtime", Match::Range},       {Slot::PayKind, "F_SKtype", Match::Prefix},
        {Slot::Collector, "F_SKemp", Match::Prefix},
    };
    static const QList<Clause> items = {
        {Slot::Period, "F_date", Match::Range},          {Slot::Staff, "F_YWemp", Match::Contains},
        {Slot::Table, "F_czCode", Match::Contains},      {Slot::Hall, "F_ctName", Match::Prefix},
        {Slot::Order, "F_KDcode", Match::Prefix},        {Slot::Guest, nullptr, Match::NameOrPhone},
        {Slot::Member, nullptr, Match::OrderMember},     {Slot::Item, "F_goodName", Match::Contains},
    };
    static const QList<Clause> staffTotals = {
        {Slot::Period, "F_JZtime", Match::Range},        {Slot::Staff, "F_SKemp", Match::Prefix},
        {Slot::Table, "F_CZcode", Match::Contains},      {Slot::Hall, "F_CTname", Match::Prefix},
        {Slot::Order, "F_KDcode", Match::Prefix},        {Slot::Guest, nullptr, Match::NameOrPhone},
        {Slot::Member, "F_HYcode", Match::Contains},
    };
    static const QList<Clause> staffDetails = {
        {Slot::Period, "F_KDtime", Match::Range},        {Slot::Staff, "F_FWemp", Match::Prefix},
        {Slot::Table, "F_CZcode", Match::Contains},      {Slot::Hall, "F_CTname", Match::Prefix},
        {Slot::Order, "F_KDcode", Match::Contains},      {Slot::Guest, nullptr, Match::NameOrPhone},
        {Slot::Member, "F_HYcode", Match::Contains},
    };
    // Reports that share a list differ only in how their rows are read; StaffDetails, and any
    // value not listed, falls through to staffDetails.
    switch (report) {
    case Report::DailyTotals:
    case Report::DailyDetails:
        return daily;
    case Report::TableTotals:
        return tableTotals;
    case Report::TableDetails:
        return tableDetails;
    case Report::ItemTotals:
    case Report::ItemDetails:
        return items;
    case Report::StaffTotals:
        return staffTotals;
    case Report::StaffDetails:
        break;
    }
    return staffDetails;
}

// Returns the free-text filter of a slot; Period, Settled and SettledOnly have none and get an
// empty string, but conditionOf never asks for them.
QString textOf(const Filters& f, Slot slot)
{
    switch (slot) {
    case Slot::Staff:
        return f.staff;
    case Slot::Table:
        return f.table;
    case Slot::Hall:
        return f.hall;
    case Slot::Order:
        return f.order;
    case Slot::Guest:
        return f.guest;
    case Slot::Member:
        return f.member;
    case Slot::Item:
        return f.item;
    case Slot::Settlement:
        return f.settlement;
    case Slot::PayKind:
        return f.payKind;
    case Slot::Collector:
        return f.collector;
    default:
        return {};
    }
}

// A period as a range on the stored text "yyyy-MM-dd HH:mm:ss", so that an index on the
// column serves it: from the first moment of the from-day up to, not including, the day
// after the to-day. A period open at the start still needs a time: an order without a
// settlement time is in no period.
void addPeriod(Condition& c, const QString& column, const Period& p)
{
    // Example: from day A to day B binds A and the day after B, both as 'yyyy-MM-dd'. 'B 23:59:59'
    // still sorts below the upper bound, and 'A 00:00:00' sorts at or above A. With neither box
    // on, no clause is written.
    if (p.fromOn) {
        c.text += "and " + column + " >= ? ";
        c.params << p.from.toString("yyyy-MM-dd");
    } else if (p.toOn) {
        c.text += "and " + column + " > '' ";
    }
    if (p.toOn) {
        c.text += "and " + column + " < ? ";
        c.params << p.to.addDays(1).toString("yyyy-MM-dd");
    }
}

// Each like adds one placeholder, which the caller binds to a pattern from Like::prefix or
// Like::contains.
QString like(const QString& column) { return column + " like ?" + Like::kEscape; }

// On failure the statement is appended to the message, so the error shows what ran; returns true
// on success.
bool exec(const QString& sql, const QVariantList& params, QString* error)
{
    const SqlStatus status = Sql::exec(sql, params);
    if (!status && error)
        *error = status.error + " | " + sql;
    return bool(status);
}

// Count and sums of a direct report, each half of the union counted on its own: the
// period's index serves both halves and no row is copied.
QString directTotals(const char* archive, const char* live, const QString& where, const QStringList& sums)
{
    // With sums {"F_YSprice"} this gives select total(n),total(s0) over two one-row halves of
    // count(*) as n,total(F_YSprice) as s0; the outer totals add the two halves' counts and sums.
    QStringList outer{"total(n)"}, inner{"count(*) as n"};
    for (int i = 0; i < sums.size(); ++i) {
        outer << QString("total(s%1)").arg(i);
        inner << QString("total(%1) as s%2").arg(sums[i]).arg(i);
    }
    return "select " + outer.join(',') + " from " + bothHalves(archive, live, inner.join(','), where);
}

const QString kDetailColumns = QStringLiteral("F_JZcode,F_JZtime,F_CZcode,F_KDcode,F_KHname,F_KHphone,F_SKtype,F_SKemp");
}

// Returns the where text and its values in placeholder order; each clause starts with "and", so
// the text follows a (1=1).
Condition conditionOf(Report report, const Filters& f)
{
    Condition c;
    for (const Clause& k : clausesOf(report)) {
        // Unsettled orders have an empty settlement code; they are dropped unless includeOpen is
        // set.
        if (k.slot == Slot::SettledOnly) {
            if (!f.includeOpen)
                c.text += "and F_JZcode <> '' ";
            continue;
        }
        // Period clauses are handled even when no text is given, since addPeriod decides from the
        // from and to flags.
        if (k.slot == Slot::Period || k.slot == Slot::Settled) {
            addPeriod(c, k.column, k.slot == Slot::Period ? f.period : f.settled);
            continue;
        }
        // Surrounding spaces are dropped, and a blank filter adds no clause.
        const QString text = textOf(f, k.slot).trimmed();
        if (text.isEmpty())
            continue;
        switch (k.match) {
        case Match::Prefix:
            c.text += "and " + like(k.column) + ' ';
            c.params << Like::prefix(text);
            break;
        case Match::Contains:
            c.text += "and " + like(k.column) + ' ';
            c.params << Like::contains(text);
            break;
        // Writes two placeholders, both bound to the same contains pattern.
        case Match::NameOrPhone:
            c.text += "and (" + like("F_KHname") + " or " + like("F_KHphone") + ") ";
            c.params << Like::contains(text) << Like::contains(text);
            break;
        // Order lines carry no member card, so the line's order is looked up in both order tables;
        // two values are bound.
        case Match::OrderMember:
            c.text += "and F_KDcode in (select F_KDcode from t_kaiDanDold where " + like("F_HYcode")
                + " union all select F_KDcode from t_kaiDanD where " + like("F_HYcode") + ") ";
            c.params << Like::contains(text) << Like::contains(text);
            break;
        // No free-text slot uses these matches, so nothing is written.
        case Match::Range:
        case Match::Always:
            break;
        }
    }
    return c;
}

// Returns the fields whose footer sums are computed, named as the counted rows carry them.
// TableDetails has none and gets only a count.
QStringList sumFieldsOf(Report report)
{
    switch (report) {
    case Report::DailyTotals:
    case Report::TableTotals:
    case Report::StaffTotals:
        return {"F_XFtotal"};
    case Report::DailyDetails:
    case Report::StaffDetails:
        return {"F_YSprice"};
    case Report::ItemDetails:
        return {"F_amount", "F_totalprice"};
    case Report::ItemTotals:
        return {"F_amount", "F_totalPrice"};
    case Report::TableDetails:
        break;
    }
    return {};
}

// An empty name means the report pages directly over the live and archive tables.
QString scratchTableOf(Report report)
{
    switch (report) {
    case Report::DailyTotals:
    case Report::TableTotals:
    case Report::StaffTotals:
        return QStringLiteral("tempTotal");
    case Report::DailyDetails:
    case Report::StaffDetails:
        return QStringLiteral("tempDetail");
    default:
        return {};
    }
}

PagedQuery queryOf(Report report, const Filters& filters)
{
    PagedQuery q;
    q.sumFields = sumFieldsOf(report);
    const QString table = scratchTableOf(report);
    // For scratch reports the filters were applied when the table was filled, so the table is read
    // as written, in insertion order, with no parameters.
    if (!table.isEmpty()) {
        q.table = table;
        q.order = {SortTerm{"rowid"}};
        // a day before 1901-08-14 is no real day: shown blank
        if (report == Report::DailyTotals)
            q.columns = "case when F_XFdate < '1901-08-14' then '' else F_XFdate end as F_XFdate,"
                        "F_tempDate,F_XFtotal,F_flag";
        // count(*) comes first, then one total per sum field.
        QStringList sums{"count(*)"};
        for (const QString& f : q.sumFields)
            sums << "total(" + f + ")";
        q.totalsSql = "select " + sums.join(',') + " from " + table;
        return q;
    }
    // For direct reports the row query applies the condition once, after the union, while the
    // totals apply it to each half; that is why totalsParams is doubled.
    const Condition c = conditionOf(report, filters);
    switch (report) {
    case Report::TableDetails:
        q.select = "select * from " + kOrders + " where (1=1) " + c.text;
        q.order = {SortTerm{"F_KDtime"}, SortTerm{"F_ID"}};
        q.totalsSql = directTotals("t_kaiDanDold", "t_kaiDanD", c.text, q.sumFields);
        break;
    case Report::ItemDetails:
        q.select = "select * from " + kLines + " where (1=1) " + c.text;
        q.order = {SortTerm{"F_date"}, SortTerm{"F_ID"}};
        q.totalsSql = directTotals("t_kaiDanDetailold", "t_kaiDanDetail", c.text, q.sumFields);
        break;
    // The outer group by merges an item that is present in both halves: 3 sold in the archive and
    // 2 in the live table give one row with F_amount 5.
    default: { // item totals: a few hundred rows, read at once; each half sums its own items first
        const QString items = "F_goodCode,F_goodName,F_unit";
        q.select = "select " + items + ",sum(a) as F_amount,sum(t) as F_totalPrice from "
            + bothHalves("t_kaiDanDetailold", "t_kaiDanDetail",
                         items + ",sum(F_amount) as a,sum(F_totalPrice) as t", c.text, "group by " + items)
            + " group by " + items;
        q.order = {SortTerm{"F_goodCode"}, SortTerm{"F_goodName"}, SortTerm{"F_unit"}};
        q.loadAll = true;
        // The condition sits in both halves here, so its values are bound twice.
        q.params = c.params + c.params;
        return q;
    }
    }
    q.params = c.params;
    q.totalsParams = c.params + c.params;
    return q;
}

namespace {
// The scratch table's columns and the statement that reads its rows, in order.
struct ScratchRead {
    QString columns;
    QString select;
    QVariantList params;
};

ScratchRead scratchReadOf(Report report, const Filters& filters)
{
    const Condition c = conditionOf(report, filters);
    auto from = [&](const QString& columns) {
        return " from " + bothHalves("t_kaiDanDold", "t_kaiDanD", columns, c.text) + " ";
    };
    ScratchRead r;
    // Every statement below puts the condition in both halves, so the values are doubled.
    r.params = c.params + c.params;
    switch (report) {
    case Report::DailyTotals:
        r.columns = "F_XFdate,F_XFtotal,F_Flag";
        // substr(…,1,10) keeps the 'yyyy-MM-dd' day of the settlement time, so each day with
        // non-zero receipts becomes one row, in day order; the literal 1 fills F_Flag.
        r.select = "select substr(F_JZtime,1,10),sum(F_YSprice),1" + from("F_JZtime,F_YSprice")
            + "group by substr(F_JZtime,1,10) having total(F_YSprice) <> 0 order by 1";
        break;
    case Report::TableTotals:
    case Report::StaffTotals: {
        // Both totals reports write their key, the table code or the collector, into the F_CZcode
        // column of tempTotal.
        const QString key = report == Report::TableTotals ? "F_CZcode" : "F_SKemp";
        r.columns = "F_CZcode,F_XFtotal,F_Flag";
        r.select = "select " + key + ",sum(F_YSprice),1" + from(key + ",F_YSprice") + "group by " + key
            + " having total(F_YSprice) <> 0 order by " + key;
        break;
    }
    default: // daily and staff details: rows identical in every shown column become one
        // F_JZtime is written to the scratch column F_JZdate. The select lists kDetailColumns,
        // then the summed amount, F_HYcode and 1, in the same order as these columns.
        r.columns = QString(kDetailColumns).replace("F_JZtime", "F_JZdate") + ",F_YSprice,F_HYcode,F_Flag";
        // Grouping by the amount as well makes each merged row's sum equal the amount times the
        // number of equal rows: two identical rows of 50 give one row of 100. Rows whose sum is
        // null are kept, as well as non-zero ones.
        r.select = "select " + QString(kDetailColumns) + ",sum(F_YSprice),F_HYcode,1"
            + from(kDetailColumns + ",F_YSprice,F_HYcode") + "group by " + kDetailColumns + ",F_YSprice,F_HYcode"
            + " having sum(F_YSprice) <> 0 or sum(F_YSprice) is null order by F_JZtime";
        break;
    }
    return r;
}

// Rows written by one insert statement: few statements, each well under the engines' limit
// on bound values.
constexpr qsizetype kInsertRows = 100;
}

// Reads what a report shows without touching the scratch table. Direct reports defer to
// SqlPageModel::prepare; scratch reports keep the statement's rows in out->scratchRows. Returns
// false when stop is raised, leaving error unset, or on a database error.
bool prepare(Report report, const Filters& filters, Prepared* out, QString* error, const std::atomic<bool>* stop)
{
    *out = Prepared();
    // the rows and their totals from one moment of the database
    Transaction t;
    if (!t.active()) {
        if (error)
            *error = QStringLiteral("cannot begin a transaction");
        return false;
    }
    if (scratchTableOf(report).isEmpty())
        return SqlPageModel::prepare(queryOf(report, filters), &out->shown, error, stop);
    const ScratchRead r = scratchReadOf(report, filters);
    // Forward-only, because the rows are read once, in order.
    QSqlQuery q;
    q.setForwardOnly(true);
    const SqlStatus status = Sql::run(q, r.select, r.params);
    if (!status) {
        if (error)
            *error = status.error;
        return false;
    }
    const int columns = q.record().count();
    while (q.next()) {
        // Checked between rows so that a long read can be abandoned; the rows read so far stay in
        // out.
        if (stop && *stop)
            return false;
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << q.value(c);
        out->scratchRows.append(std::move(row));
    }
    // next() also returns false when a fetch fails, so the error is checked after the loop.
    if (q.lastError().isValid()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // the shown rows' count and sums, so that opening the filled table reads only its first page
    out->shown.count = out->scratchRows.size();
    const QStringList written = r.columns.split(',');
    // Each sum field is found by name among the written columns. Example: TableTotals writes
    // F_CZcode,F_XFtotal,F_Flag, so F_XFtotal sums column 1; a name that is not written adds 0.
    for (const QString& field : sumFieldsOf(report)) {
        const int column = int(written.indexOf(field));
        double sum = 0;
        for (const QVariantList& row : std::as_const(out->scratchRows))
            sum += column >= 0 ? row.value(column).toDouble() : 0;
        out->shown.sums << sum;
    }
    return true;
}

// Clears the report's scratch table: everything when rows is negative, otherwise at most rows rows
// per call, so a caller can spread the work. *empty tells whether nothing is left. Reports without
// a scratch table return true at once.
bool emptyScratch(Report report, int rows, bool* empty, QString* error)
{
    *empty = true;
    const QString table = scratchTableOf(report);
    if (table.isEmpty())
        return true;
    // Both scratch tables have their creation statement run before the delete, so the delete and
    // the later inserts find their table.
    for (const char* scratch : {"tempTotal", "tempDetail"})
        if (!exec(Schema::createTemporarySql(scratch), {}, error))
            return false;
    if (rows < 0)
        return exec("delete from " + table, {}, error);
    // The limited subquery picks the rows to delete by their physical id: ctid on the server,
    // rowid otherwise.
    const QString place = Db::isServer() ? QStringLiteral("ctid") : QStringLiteral("rowid");
    const SqlValue<int> deleted =
        Sql::changed("delete from " + table + " where " + place + " in (select " + place + " from " + table + " limit ?)", {rows});
    if (!deleted) {
        if (error)
            *error = deleted.error;
        return false;
    }
    *empty = deleted.valueOr(0) < rows;
    return true;
}

// Inserts prepared.scratchRows from index from up to from+count, clamped to the rows there are, so
// a caller can write in slices.
bool writeScratch(Report report, const Prepared& prepared, qsizetype from, qsizetype count, QString* error)
{
    const QString table = scratchTableOf(report);
    if (table.isEmpty())
        return true;
    // Only the column list is needed, so any Filters will do.
    const QString columns = scratchReadOf(report, Filters()).columns;
    // One tuple of placeholders, one per column: three columns give (?,?,?).
    const QString one = "(" + QStringList(columns.count(',') + 1, QStringLiteral("?")).join(',') + ")";
    const qsizetype end = std::min(prepared.scratchRows.size(), from + count);
    // one statement, prepared once, for each group of kInsertRows rows; the rest in one more
    auto write = [&](qsizetype first, qsizetype last, qsizetype perStatement) {
        QList<QVariantList> groups;
        for (qsizetype i = first; i < last; i += perStatement) {
            QVariantList values;
            for (qsizetype k = i; k < i + perStatement; ++k)
                values += prepared.scratchRows[k];
            groups << values;
        }
        if (groups.isEmpty())
            return true;
        const QString sql = "insert into " + table + "(" + columns + ") values " + QStringList(perStatement, one).join(',');
        const SqlStatus status = Sql::execEach(sql, groups);
        if (!status && error)
            *error = status.error + " | " + sql;
        return bool(status);
    };
    // Example: from 0 with 250 rows gives whole 200, so two 100-row inserts run through one
    // prepared statement, then one 50-row statement writes the rest. The second step is skipped
    // when whole equals end.
    const qsizetype whole = from + (end - from) / kInsertRows * kInsertRows;
    return write(from, whole, kInsertRows) && (whole == end || write(whole, end, end - whole));
}

// Fills the scratch table in one go without touching a model; reports with no scratch table
// succeed at once.
SqlStatus fill(Report report, const Filters& filters)
{
    if (scratchTableOf(report).isEmpty())
        return {};
    Prepared prepared;
    bool empty = true;
    QString error;
    if (prepare(report, filters, &prepared, &error) && emptyScratch(report, -1, &empty, &error)
        && writeScratch(report, prepared, 0, prepared.scratchRows.size(), &error))
        return {};
    return SqlStatus::failure(error);
}

// Opens the model on the report's query, handing it the count and sums that prepare computed.
bool show(Report report, const Filters& filters, const Prepared& prepared, SqlPageModel* model, QString* error)
{
    if (!model->open(queryOf(report, filters), &prepared.shown)) {
        if (error)
            *error = model->lastError();
        return false;
    }
    return true;
}

// Runs the whole refresh inside one transaction: read, empty and refill the scratch table, open
// the model, and only then commit. If the commit fails, the model is cleared before FillFailed is
// reported.
Outcome open(Report report, const Filters& filters, SqlPageModel* model, QString* error)
{
    // the scratch table may be what the model reads on from
    model->closeCursor();
    Transaction t;
    if (!t.active()) {
        if (error)
            *error = QStringLiteral("cannot begin a transaction");
        return Outcome::FillFailed;
    }
    Prepared prepared;
    bool empty = true;
    if (!prepare(report, filters, &prepared, error) || !emptyScratch(report, -1, &empty, error)
        || !writeScratch(report, prepared, 0, prepared.scratchRows.size(), error))
        return Outcome::FillFailed;
    // A failed open is reported as OpenFailed, apart from a failed fill.
    if (!show(report, filters, prepared, model, error))
        return Outcome::OpenFailed;
    if (!t.commit()) {
        model->clear();
        if (error)
            *error = QStringLiteral("cannot commit");
        return Outcome::FillFailed;
    }
    return Outcome::Shown;
}
}
