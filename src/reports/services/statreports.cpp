#include "reports/services/statreports.h"
#include "data/database.h"
#include "data/likepattern.h"
#include "data/schema.h"
#include "data/sql.h"
#include "data/sqlpagemodel.h"

namespace StatReports {
namespace {

const QString kOrders = QStringLiteral("(select * from t_kaiDanDold union all select * from t_kaiDanD) as orders");
const QString kLines = QStringLiteral("(select * from t_kaiDanDetailold union all select * from t_kaiDanDetail) as line_rows");

// The live table and its archive with the condition on each half and only the columns needed,
// so that each half is served by its own indexes and no other column is copied.
QString bothHalves(const char* archive, const char* live, const QString& columns, const QString& where,
                   const QString& tail = {})
{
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
struct Clause {
    Slot slot;
    const char* column;
    Match match;
};

// The clauses of each report, in the order the condition is written.
const QList<Clause>& clausesOf(Report report)
{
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

QString like(const QString& column) { return column + " like ?" + Like::kEscape; }

// A failure names the statement after the database's message.
SqlStatus exec(const QString& sql, const QVariantList& params = {})
{
    SqlStatus status = Sql::exec(sql, params);
    if (!status)
        status.error += " | " + sql;
    return status;
}

// Count and sums of a direct report, each half of the union counted on its own: the
// period's index serves both halves and no row is copied.
QString directTotals(const char* archive, const char* live, const QString& where, const QStringList& sums)
{
    QStringList outer{"total(n)"}, inner{"count(*) as n"};
    for (int i = 0; i < sums.size(); ++i) {
        outer << QString("total(s%1)").arg(i);
        inner << QString("total(%1) as s%2").arg(sums[i]).arg(i);
    }
    return "select " + outer.join(',') + " from " + bothHalves(archive, live, inner.join(','), where);
}

const QString kDetailColumns = QStringLiteral("F_JZcode,F_JZtime,F_CZcode,F_KDcode,F_KHname,F_KHphone,F_SKtype,F_SKemp");
}

Condition conditionOf(Report report, const Filters& f)
{
    Condition c;
    for (const Clause& k : clausesOf(report)) {
        if (k.slot == Slot::SettledOnly) {
            if (!f.includeOpen)
                c.text += "and F_JZcode <> '' ";
            continue;
        }
        if (k.slot == Slot::Period || k.slot == Slot::Settled) {
            addPeriod(c, k.column, k.slot == Slot::Period ? f.period : f.settled);
            continue;
        }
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
        case Match::NameOrPhone:
            c.text += "and (" + like("F_KHname") + " or " + like("F_KHphone") + ") ";
            c.params << Like::contains(text) << Like::contains(text);
            break;
        case Match::OrderMember:
            c.text += "and F_KDcode in (select F_KDcode from t_kaiDanDold where " + like("F_HYcode")
                + " union all select F_KDcode from t_kaiDanD where " + like("F_HYcode") + ") ";
            c.params << Like::contains(text) << Like::contains(text);
            break;
        case Match::Range:
        case Match::Always:
            break;
        }
    }
    return c;
}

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
    if (!table.isEmpty()) {
        q.table = table;
        q.order = {SortTerm{"rowid"}};
        // a day before 1901-08-14 is no real day: shown blank
        if (report == Report::DailyTotals)
            q.columns = "case when F_XFdate < '1901-08-14' then '' else F_XFdate end as F_XFdate,"
                        "F_tempDate,F_XFtotal,F_flag";
        QStringList sums{"count(*)"};
        for (const QString& f : q.sumFields)
            sums << "total(" + f + ")";
        q.totalsSql = "select " + sums.join(',') + " from " + table;
        return q;
    }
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
    default: { // item totals: a few hundred rows, read at once; each half sums its own items first
        const QString items = "F_goodCode,F_goodName,F_unit";
        q.select = "select " + items + ",sum(a) as F_amount,sum(t) as F_totalPrice from "
            + bothHalves("t_kaiDanDetailold", "t_kaiDanDetail",
                         items + ",sum(F_amount) as a,sum(F_totalPrice) as t", c.text, "group by " + items)
            + " group by " + items;
        q.order = {SortTerm{"F_goodCode"}, SortTerm{"F_goodName"}, SortTerm{"F_unit"}};
        q.loadAll = true;
        q.params = c.params + c.params;
        return q;
    }
    }
    q.params = c.params;
    q.totalsParams = c.params + c.params;
    return q;
}

SqlStatus fill(Report report, const Filters& filters)
{
    const QString table = scratchTableOf(report);
    if (table.isEmpty())
        return {};
    for (const char* scratch : {"tempTotal", "tempDetail"})
        if (const SqlStatus made = exec(Schema::createTemporarySql(scratch)); !made)
            return made;
    if (const SqlStatus emptied = exec("delete from " + table); !emptied)
        return emptied;
    const Condition c = conditionOf(report, filters);
    auto from = [&](const QString& columns) {
        return " from " + bothHalves("t_kaiDanDold", "t_kaiDanD", columns, c.text) + " ";
    };
    QString sql;
    switch (report) {
    case Report::DailyTotals:
        sql = "insert into tempTotal(F_XFdate,F_XFtotal,F_Flag) select substr(F_JZtime,1,10),sum(F_YSprice),1"
            + from("F_JZtime,F_YSprice") + "group by substr(F_JZtime,1,10) having total(F_YSprice) <> 0 order by 1";
        break;
    case Report::TableTotals:
    case Report::StaffTotals: {
        const QString key = report == Report::TableTotals ? "F_CZcode" : "F_SKemp";
        sql = "insert into tempTotal(F_CZcode,F_XFtotal,F_Flag) select " + key + ",sum(F_YSprice),1"
            + from(key + ",F_YSprice") + "group by " + key + " having total(F_YSprice) <> 0 order by " + key;
        break;
    }
    default: // daily and staff details: rows identical in every shown column become one
        sql = "insert into tempDetail(" + QString(kDetailColumns).replace("F_JZtime", "F_JZdate")
            + ",F_YSprice,F_HYcode,F_Flag) select " + kDetailColumns + ",sum(F_YSprice),F_HYcode,1"
            + from(kDetailColumns + ",F_YSprice,F_HYcode") + "group by " + kDetailColumns + ",F_YSprice,F_HYcode"
            + " having sum(F_YSprice) <> 0 or sum(F_YSprice) is null order by F_JZtime";
        break;
    }
    return exec(sql, c.params + c.params);
}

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
    if (const SqlStatus filled = fill(report, filters); !filled) {
        if (error)
            *error = filled.error;
        return Outcome::FillFailed;
    }
    if (!model->open(queryOf(report, filters))) {
        if (error)
            *error = model->lastError();
        return Outcome::OpenFailed;
    }
    if (!t.commit()) {
        model->clear();
        if (error)
            *error = QStringLiteral("cannot commit");
        return Outcome::FillFailed;
    }
    return Outcome::Shown;
}
}
