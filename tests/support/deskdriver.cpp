/*
 * Implements the desk driver. It loads the catalogue, staff, cards and tables once; each serveOne
 * call then takes one party through the order, consumption, table-move and settlement services,
 * while topUp and handOver act on member cards and shifts. Every random choice goes through pick
 * on the seeded generator, so one seed and the same database answers give the same choices. After
 * useClock, tick moves a fixed clock forward before each write, so rows get increasing times.
 * runBusyDay spreads those steps from 10:00 to 23:00 and releases the clock before readDay sums
 * the day's tables and reports.
 */
#include "deskdriver.h"
#include "data/clock.h"
#include "data/codes.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/money.h"
#include "data/session.h"
#include "data/sql.h"
#include "frontdesk/services/consumption.h"
#include "frontdesk/services/handovers.h"
#include "frontdesk/services/orders.h"
#include "frontdesk/services/settlements.h"
#include "frontdesk/services/tablemoves.h"
#include "members/services/membercards.h"
#include "reports/services/statreports.h"
#include "tools/demodata.h"
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cmath>

namespace {
// Always returns false, so callers can write return fail(...); callers returning other types
// discard it with the comma operator. The SQL error text is appended after a colon only when the
// status carries one.
bool fail(QString* error, const QString& what, const SqlStatus& status = {})
{
    if (error)
        *error = what + (status.error.isEmpty() ? QString() : ": " + status.error);
    return false;
}
}

// All four reads must succeed before any member is replaced, so a failed load keeps the earlier
// lists. Cards exclude flagged members, empty card codes and 不可用 members; tables exclude status 3.
bool DeskDriver::load(QString* error)
{
    const auto goods = Sql::rows<Good>("select F_code, F_name, F_unit, F_price1 from t_Goods order by F_code", {},
                                       [](const QSqlQuery& q) {
                                           return Good{q.value(0).toString(), q.value(1).toString(),
                                                       q.value(2).toString(), q.value(3).toDouble()};
                                       });
    const auto cards = Sql::rows<Card>("select F_ID, F_hycode, F_name from t_member where F_useFlag = 0 and "
                                       "F_hycode <> '' and F_HYstatus <> '不可用' order by F_ID",
                                       {}, [](const QSqlQuery& q) {
                                           return Card{q.value(0).toInt(), q.value(1).toString(),
                                                       q.value(2).toString()};
                                       });
    auto texts = [](const QString& sql) {
        return Sql::rows<QString>(sql, {}, [](const QSqlQuery& q) { return q.value(0).toString(); });
    };
    const auto waiters = texts("select F_name from t_employee order by F_ID");
    const auto tables = texts("select F_CZcode from t_czInfo where F_status <> 3 order by F_CZcode");
    if (!goods || !cards || !waiters || !tables)
        return fail(error, "reading the restaurant failed");
    m_goods = goods.valueOr({});
    m_cards = cards.valueOr({});
    m_waiters = waiters.valueOr({});
    m_tables = tables.valueOr({});
    // An empty catalogue would make addLines call pick(0), whose range 0..-1 is empty. Waiters and
    // cards may be empty because the code using them checks first.
    if (m_goods.isEmpty() || m_tables.isEmpty())
        return fail(error, "no goods or no tables");
    return true;
}

// Fixes Clock at start at once, so rows written before the first tick already carry that moment.
void DeskDriver::useClock(const QDateTime& start, int step)
{
    m_clock = start;
    m_step = step;
    Clock::setFixed(m_clock);
}

// Without useClock the real time is returned and nothing is fixed. Otherwise the moment first
// moves by m_step seconds: a start of 10:00 with step 60 yields 10:01, then 10:02.
QDateTime DeskDriver::tick()
{
    if (!m_clock.isValid())
        return Clock::now();
    m_clock = m_clock.addSecs(m_step);
    Clock::setFixed(m_clock);
    return m_clock;
}

// Builds one party's order and tries up to 50 saves: a TableNotFree answer clears the table so a
// new free one is drawn, and a CodeTaken answer takes the code the save offers. It writes table
// and card only on success, so both pointers must be valid then; failure returns an empty code.
QString DeskDriver::openOrder(QString* table, QString* card, QString* error)
{
    Order o;
    // pick(8) yields 0 to 7, so a party has 1 to 8 guests.
    o.khNum = 1 + pick(8);
    // With no staff loaded the waiter stays empty rather than calling pick(0).
    o.fwEmp = m_waiters.isEmpty() ? QString() : m_waiters.at(pick(m_waiters.size()));
    o.operEmp = Login().OperName;
    // One party in three is a member when cards exist; all others are 散客.
    if (!m_cards.isEmpty() && pick(3) == 0) {
        const Card& c = m_cards.at(pick(m_cards.size()));
        o.ifHuiY = true;
        o.hyCode = c.card;
        o.khName = c.name;
    } else {
        o.khName = QStringLiteral("散客");
    }
    tick();
    // The screen proposes the next number; one taken meanwhile is replaced by the next free one.
    // A table another terminal opened meanwhile is refused: another free one is chosen.
    o.kdCode = Orders::nextCode().valueOr({});
    // A retry keeps whatever was still valid: the table is drawn again only after it was cleared.
    for (int tries = 0; tries < 50; ++tries) {
        if (o.czCode.isEmpty()) {
            const auto free = Sql::rows<QString>("select F_CZcode from t_czInfo where F_status = 0 order by F_CZcode",
                                                 {}, [](const QSqlQuery& q) { return q.value(0).toString(); });
            if (!free || free.valueOr({}).isEmpty()) {
                fail(error, "no free table", free);
                return {};
            }
            const QStringList tables = free.valueOr({});
            o.czCode = tables.at(pick(tables.size()));
            // The hall name comes from the chosen table's row; a failed read leaves it empty.
            o.ctName = Sql::text("select F_CTname from t_czInfo where F_CZcode = ?", {o.czCode}).valueOr({});
        }
        const Orders::SaveResult saved = Orders::save(o);
        if (saved.status == Orders::SaveStatus::Saved) {
            *table = o.czCode;
            *card = o.hyCode;
            // The code the save reports wins over the proposed one whenever it is not empty.
            return saved.code.isEmpty() ? o.kdCode : saved.code;
        }
        if (saved.status == Orders::SaveStatus::TableNotFree) {
            ++m_tablesTaken;
            o.czCode.clear();
        } else if (saved.status == Orders::SaveStatus::CodeTaken) {
            o.kdCode = saved.code;
        } else {
            fail(error, "opening failed", saved.failure);
            return {};
        }
    }
    fail(error, "no free order number or table");
    return {};
}

bool DeskDriver::addLines(const QString& kdCode, const QString& table, int count, QString* error)
{
    // Refuses an order that is no longer open, reporting the lookup's status.
    const SqlValue<Order> order = Orders::findOpen(kdCode);
    if (!order.found())
        return fail(error, "the order is not open", order);
    // A single tick stamps every line of the round with the same moment.
    const QDateTime when = tick();
    Consumption::Changes changes;
    for (int i = 0; i < count; ++i) {
        const Good& g = m_goods.at(pick(m_goods.size()));
        // Each line is a random good with quantity 1 to 3, and all lines go into one consumption
        // save.
        changes.inserts << Consumption::newLine(*order.value, g.code, g.name, g.unit, g.price, 1 + pick(3),
                                                Login().OperName, when);
    }
    Q_UNUSED(table);
    const Consumption::SaveResult saved = Consumption::save(kdCode, changes);
    return saved ? true : fail(error, "saving lines failed", saved.failure);
}

QString DeskDriver::serveOne(QString* error)
{
    // kd, table and card are filled either from a leftover open order or by openOrder.
    QString kd, table, card;
    // An order some earlier run left open is finished before a new one is opened.
    // Only this operator's: another terminal's open order is being served there.
    QSqlQuery left;
    if (!Sql::run(left,
                  "select F_KDcode, F_CZcode, F_HYcode from t_kaiDanD where F_status = ? and F_operEmp = ? "
                  "order by F_ID limit 1",
                  {int(OrderState::Open), Login().OperName}))
        return fail(error, "reading open orders failed"), QString();
    // A leftover order skips opening, its first round and the move, but still gets the second
    // round and is settled.
    if (left.next()) {
        kd = left.value(0).toString();
        table = left.value(1).toString();
        card = left.value(2).toString();
        // A statement left open holds its view of the file: on SQLite the next write could
        // not begin once another terminal has written since.
        left.finish();
    } else {
        kd = openOrder(&table, &card, error);
        if (kd.isEmpty())
            return {};
        if (!addLines(kd, table, 1 + pick(4), error))
            return {};
        // moveOrMerge may change table, so the later round and the settlement use the party's
        // current table.
        if (m_tableMoves && !moveOrMerge(kd, &table, error))
            return {};
    }
    // A second round of dishes, as guests order more during the meal.
    if (!addLines(kd, table, 1 + pick(3), error))
        return {};
    // One party in five pays in two bills, and only when table moves are on.
    if (m_tableMoves && pick(5) == 0) {
        // The party pays in two bills: the first line, or one of its portions, goes first.
        const SqlValue<QList<OrderLine>> lines = Orders::allLines(kd);
        if (!lines || lines.valueOr({}).isEmpty())
            return fail(error, "reading the lines failed", lines), QString();
        const OrderLine first = lines.value->first();
        // Splits off one portion when the first line has more than one, else its whole amount: 3
        // portions split off 1, and 0.5 splits off 0.5.
        const double q = first.amount > 1 ? 1 : first.amount;
        tick();
        const TableMoves::Result split = TableMoves::split(kd, {{first.id, q}}, Login().OperName);
        if (!split)
            return fail(error, "split refused", split.failure), QString();
        ++m_splits;
        // The split-off bill is settled first, on the same table and card, and the remainder
        // afterwards.
        if (!settleOrder(split.kdCode, table, card, error))
            return {};
    }
    if (!settleOrder(kd, table, card, error))
        return {};
    return kd;
}

// pick(4) chooses among four equal cases: 0 moves to a random free table, 1 opens a second party
// and merges it into kd, and 2 and 3 leave the party as it is.
bool DeskDriver::moveOrMerge(const QString& kd, QString* table, QString* error)
{
    const int what = pick(4);
    if (what == 0) {
        const auto free = Sql::rows<QString>("select F_CZcode from t_czInfo where F_status = 0 order by F_CZcode", {},
                                             [](const QSqlQuery& q) { return q.value(0).toString(); });
        if (!free)
            return fail(error, "reading free tables failed", free);
        // No free table is not a failure; the party simply stays where it is.
        if (free.valueOr({}).isEmpty())
            return true;
        const QString to = free.value->at(pick(int(free.value->size())));
        tick();
        const TableMoves::Result r = TableMoves::changeTable(kd, *table, to);
        if (r.status == TableMoves::Status::TableNotFree) // another terminal took it
            return true;
        if (!r)
            return fail(error, "table change refused", r.failure);
        *table = to;
        ++m_changes;
    } else if (what == 1) {
        QString other, otherCard;
        const QString joining = openOrder(&other, &otherCard, error);
        if (joining.isEmpty() || !addLines(joining, other, 1 + pick(3), error))
            return false;
        // The merge gets its own tick; table is not changed here, so the party is settled on its
        // own table.
        const TableMoves::Result r = TableMoves::merge(kd, joining, tick());
        if (!r)
            return fail(error, "merge refused", r.failure);
        ++m_merges;
    }
    return true;
}

// Prices the order from Orders::total, which reads 0 on failure, and records one settlement. It
// retries up to three times, each with a new settlement code, only when the service reports
// Failed; any other status short of Settled ends at once.
bool DeskDriver::settleOrder(const QString& kd, const QString& table, const QString& card, QString* error)
{
    const double total = Orders::total(table, kd).valueOr(0);

    Settlement s;
    s.jzDate = tick();
    s.czCode = table;
    s.kdCode = kd;
    s.khName = Sql::text("select F_KHname from t_kaiDanD where F_KDcode = ?", {kd}).valueOr({});
    s.xfPrice = total;
    // One time in five the fraction below a whole unit is waived: a total of 123.45 waives 0.45,
    // and amountDue works from the total and that waiver.
    s.mlPrice = pick(5) == 0 ? Money::round4(total - std::floor(total)) : 0;
    s.ysPrice = Settlements::amountDue(total, s.mlPrice);
    s.xfType = "10";
    s.addJF = Settlements::pointsFor(total, s.xfType, 0);
    s.operEmp = Login().OperName;
    s.hyCode = card;
    // A card pays only when one is present, the service says it can pay, and a coin flip agrees;
    // otherwise one of three payment kinds is drawn.
    const bool fromCard = !card.isEmpty() && Settlements::cardCanPay(card).valueOr(false) && pick(2) == 0;
    s.jzFlag = fromCard ? SettlementPayment::FromCard : SettlementPayment::PaidNow;
    if (!fromCard) {
        static const QStringList kinds{QStringLiteral("现金"), QStringLiteral("刷卡"), QStringLiteral("支票")};
        s.skType = kinds.at(pick(kinds.size()));
        s.skEmp = m_waiters.isEmpty() ? Login().OperName : m_waiters.at(pick(m_waiters.size()));
        // The guest hands over the due amount rounded up to the next hundred, and the rest is
        // change: 123 due means 200 paid and 77 change, while exactly 200 due means no change.
        s.khzfPrice = std::ceil(s.ysPrice / 100) * 100;
        s.zlPrice = Money::round4(s.khzfPrice - s.ysPrice);
    }
    for (int tries = 0; tries < 3; ++tries) {
        s.jzCode = Settlements::nextCode().valueOr({});
        QElapsedTimer timer;
        timer.start();
        const Settlements::Result r = Settlements::settle(s);
        if (r.status == Settlements::Status::Settled) {
            // Only successful settlements are timed, converted from nanoseconds to milliseconds.
            m_settleMs << timer.nsecsElapsed() / 1e6;
            return true;
        }
        if (r.status != Settlements::Status::Failed)
            return fail(error, "checkout refused");
        // Each failed try overwrites the error, so the last reason is kept after the third.
        fail(error, "checkout failed", r.failure);
    }
    return false;
}

// Pays 100 to 1000 in hundreds, with a bonus of 50 from 500 on: paid 500 adds 550, paid 400 adds
// 400. A card the service calls Unusable gives 0 without an error text, which runBusyDay, reading
// only the error text, does not count as a failure.
double DeskDriver::topUp(QString* error)
{
    if (m_cards.isEmpty())
        return fail(error, "no cards"), 0;
    MemberCards::TopUp t;
    t.memberId = m_cards.at(pick(m_cards.size())).memberId;
    t.paid = 100 * (1 + pick(10));
    t.added = t.paid + (t.paid >= 500 ? 50 : 0);
    t.memo = QStringLiteral("充值");
    tick();
    const MemberCards::CardResult r = MemberCards::topUp(t);
    if (r.error == MemberCards::CardError::Unusable)
        return 0;
    if (!r.ok())
        return fail(error, "top-up failed", r.failure), 0;
    return t.added;
}

// Closes the operator's current shift from its start up to now. Takings are what the service
// reports for that span, the handed-in amount is 90% of them passed through Money::round4, and
// endPrice is derived from the opening amount, takings, handed-in amount and 0. Returns the
// takings, or 0 with an error.
double DeskDriver::handOver(const QString& shift, QString* error)
{
    const SqlValue<ShiftStart> start = Handovers::currentShift(Handovers::Chain::PerOperator, Login().OperName);
    if (!start)
        return fail(error, "reading the shift failed", start), 0;
    Handover h;
    h.fromDate = start.value->from;
    h.toDate = tick();
    h.beginPrice = start.value->beginPrice;
    const SqlValue<double> takings = Handovers::takings(Handovers::Chain::PerOperator, h.fromDate, h.toDate, Login().OperName);
    if (!takings)
        return fail(error, "reading the takings failed", takings), 0;
    h.enterPrice = *takings.value;
    h.sjPrice = Money::round4(h.enterPrice * 0.9);
    h.endPrice = Handovers::endPrice(h.beginPrice, h.enterPrice, h.sjPrice, 0);
    h.banCI = shift;
    h.jbEmp = Login().OperName;
    const Handovers::SaveResult saved = Handovers::save(Handovers::Chain::PerOperator, h);
    if (!saved)
        return fail(error, "handover failed", saved.failure), 0;
    return h.enterPrice;
}

// The step is the 13 hours from 10:00 to 23:00 divided by the expected number of clock steps, at
// least 1 second: 100 orders at 5 steps gives 46800 / 500 = 93 seconds. error is dereferenced
// here, so it must not be null.
bool runBusyDay(DeskDriver& desk, const QDate& day, int orders, int shifts, BusyDay* out, QString* error)
{
    *out = BusyDay();
    // The guests between 10:00 and 23:00: the day's business stays on the day.
    desk.useClock(QDateTime(day, QTime(10, 0)), std::max(1, 13 * 3600 / std::max(1, orders * desk.stepsPerGuest())));
    QElapsedTimer timer;
    timer.start();
    // A shift ends every perShift orders and at the last order, so an uneven split adds a
    // handover. For example, 10 orders over 3 shifts gives perShift 3 and handovers after orders
    // 3, 6, 9 and 10.
    const int perShift = std::max(1, orders / std::max(1, shifts));
    for (int i = 1; i <= orders; ++i) {
        if (desk.serveOne(error).isEmpty())
            return false;
        ++out->orders;
        if (i % 10 == 0) {
            // topUp and handOver return amounts and report failure only by filling error, so it is
            // cleared before each call.
            error->clear();
            desk.topUp(error);
            if (!error->isEmpty())
                return false;
        }
        if (i % perShift == 0 || i == orders) {
            error->clear();
            out->shiftTakings += desk.handOver(QStringLiteral("第%1班").arg(out->handovers + 1), error);
            if (!error->isEmpty())
                return false;
            ++out->handovers;
        }
    }
    out->serveMs = timer.elapsed();
    // The fixed clock is released before the reports are read.
    Clock::setFixed(QDateTime());
    return readDay(day, out, error);
}

// Sums the day's settlement dues and the consumption of orders settled between 00:00:00 and
// 23:59:59, with -1 marking a failed read. It then opens every report in kAllReports for that
// single day, keeping the table-detail row count and each sum field's total, which is -1 when the
// model gives none.
bool readDay(const QDate& day, BusyDay* out, QString* error)
{
    QElapsedTimer timer;
    const QVariantList range{day.toString("yyyy-MM-dd") + " 00:00:00", day.toString("yyyy-MM-dd") + " 23:59:59"};
    out->settlements = Sql::number("select coalesce(sum(F_YSprice), 0) from t_jieZ where F_JZdate between ? and ?", range)
                           .valueOr(-1);
    out->consumption = Sql::number("select coalesce(sum(F_XFprice), 0) from t_kaiDanDold where F_JZtime between ? and ?", range)
                           .valueOr(-1);

    // names is indexed by the report's enum value, so its order must follow StatReports::Report.
    static const char* const names[] = {"DailyTotals", "DailyDetails", "TableTotals", "TableDetails",
                                        "ItemTotals",  "ItemDetails",  "StaffTotals", "StaffDetails"};
    StatReports::Filters filters;
    filters.period = {true, day, true, day};
    timer.start();
    for (const StatReports::Report report : StatReports::kAllReports) {
        const QString name = names[int(report)];
        SqlPageModel model;
        if (StatReports::open(report, filters, &model, error) != StatReports::Outcome::Shown) {
            *error = name + ": " + *error;
            return false;
        }
        if (report == StatReports::Report::TableDetails)
            out->tableDetailRows = model.rowCount();
        for (const QString& field : StatReports::sumFieldsOf(report))
            out->reportSums.append({name + "." + field, model.sum(field).value_or(-1)});
    }
    out->reportMs = timer.elapsed();
    return true;
}

// Builds the schema file, opens it as the shared connection and fills one month of demo data,
// stopping at the first step that fails.
bool openDemoMonth(const QString& path, QString* error)
{
    if (!Schema::buildDatabaseFile(path, error) || !Db::open(path, error))
        return false;
    DemoSize size;
    size.months = 1;
    QSqlDatabase db = Db::connection();
    return DemoData::fill(db, size, error);
}
