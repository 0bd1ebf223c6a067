/*
 * Changes a party's table, merges one open order into another and splits lines off into a new
 * order. Each operation opens a transaction, locks the orders first and re-reads them and their
 * tables, returning a refusal Result before any write when something changed. It then chains its
 * writes through one SqlStatus, so the first failure skips the remaining steps. Its log row and
 * tx.finish come last. splitLine holds the rounding that split uses to divide one line by
 * quantity.
 */
#include "frontdesk/services/tablemoves.h"
#include "data/archive.h"
#include "data/clock.h"
#include "data/codes.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "data/money.h"
#include "data/numberformat.h"
#include "data/tablestate.h"
#include "frontdesk/services/consumption.h"
#include "frontdesk/services/orders.h"
#include "frontdesk/services/tables.h"
#include <cmath>

namespace TableMoves {

namespace {
// Codes match ignoring surrounding spaces and letter case, so " a1" and "A1" are the same table or
// order.
bool sameCode(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

Result refused(Status status)
{
    Result r;
    r.status = status;
    return r;
}

// failed keeps the default status Failed and carries the database's failure.
Result failed(const SqlStatus& failure)
{
    Result r;
    r.failure = failure;
    return r;
}

// Half away from zero to the cent, on the four-decimal value (so 3.335 gives 3.34).
double roundCent(double value)
{
    // For 3.335 the steps give 3.335, then 333.5, then std::round's 334 (half away from zero),
    // then 3.34. Rounding the product to four decimals first keeps a binary value just under .5
    // from rounding down.
    const double cents = Money::round4(Money::round4(value) * 100);
    return Money::round4(std::round(cents) / 100);
}

// The work-log row, inside the transaction: it stays only when the work does.
SqlStatus log(const QString& text) { return Dm::WriteLog(text); }
}

Result changeTable(const QString& kdCode, const QString& fromTable, const QString& toTable)
{
    const QString from = fromTable.trimmed();
    const QString to = toTable.trimmed();
    // An empty target names no table, so it is reported as a table that is not free.
    if (to.isEmpty())
        return refused(Status::TableNotFree);
    if (sameCode(from, to))
        return refused(Status::SameTable);
    Transaction tx;
    if (const SqlStatus began = tx.began(); !began)
        return failed(began);
    // The order is locked first, as checkout locks it: a checkout or a second move of it on
    // another terminal waits and then finds it moved.
    const SqlValue<Order> order = Orders::lockOpen(kdCode);
    if (!order)
        return failed(order);
    // The order must still be open and still on fromTable. Otherwise another terminal has settled
    // or moved it.
    if (!order.found() || !sameCode(order.value->czCode, from))
        return refused(Status::OrderNotOpen);
    const SqlValue<DiningTableRow> source = Tables::row(from);
    if (!source)
        return failed(source);
    if (!source.found() || source.value->status != TableState::Occupied)
        return refused(Status::TableChanged);
    const SqlValue<DiningTableRow> target = Tables::row(to);
    if (!target)
        return failed(target);
    if (!target.found())
        return refused(Status::TableNotFree);
    // Only the first of two terminals takes the free table.
    const SqlValue<bool> claimed = Tables::claimFree(target.value->code, TableState::Occupied);
    if (!claimed)
        return failed(claimed);
    if (!claimed.valueOr(false))
        return refused(Status::TableNotFree);

    const QString stored = order.value->czCode; // the table as the orders spell it
    const QString hall = target.value->hall;
    const QString toCode = target.value->code;
    // The lines move before the orders because this subquery finds the orders by their old table
    // code, which the next update replaces.
    SqlStatus s = Sql::exec("update t_kaiDanDetail set F_czCode = ?,F_ctName = ? where F_KDcode in "
                            "(select F_KDcode from t_kaiDanD where F_CZcode = ? and F_status = ?)",
                            {toCode, hall, stored, int(OrderState::Open)});
    if (s)
        s = Sql::exec("update t_kaiDanD set F_CZcode = ?,F_CTname = ? where F_CZcode = ? and F_status = ?",
                      {toCode, hall, stored, int(OrderState::Open)});
    // Every open order on the source table has just moved, so the table is freed without counting
    // what is left on it.
    if (s)
        s = Tables::setState(source.value->code, TableState::Free);
    if (s)
        s = log(QStringLiteral("餐桌换台：%1 → %2").arg(source.value->code, toCode));
    // The status becomes Done only when finish reports success. A failed step or commit leaves
    // Failed with that failure.
    Result r;
    r.failure = tx.finish(s);
    if (r.failure)
        r.status = Status::Done;
    return r;
}

Result merge(const QString& intoKdCode, const QString& fromKdCode, const QDateTime& when)
{
    const QString into = intoKdCode.trimmed();
    const QString from = fromKdCode.trimmed();
    // An empty number on either side cannot name an open order.
    if (into.isEmpty() || from.isEmpty())
        return refused(Status::OrderNotOpen);
    if (sameCode(into, from))
        return refused(Status::SameTable);
    Transaction tx;
    if (const SqlStatus began = tx.began(); !began)
        return failed(began);
    // Both orders locked in the order of their numbers, as a line move locks them: a checkout
    // of either, or a merge the other way round, waits for this one.
    QStringList both{into, from};
    // Sorting gives every terminal the same locking order, whichever of the two orders is the
    // target.
    both.sort(Qt::CaseInsensitive);
    for (const QString& code : both)
        if (const SqlStatus locked = Sql::lockRow("t_kaiDanD", "F_KDcode", code); !locked)
            return failed(locked);
    const SqlValue<Order> target = Orders::findOpen(into);
    if (!target)
        return failed(target);
    const SqlValue<Order> source = Orders::findOpen(from);
    if (!source)
        return failed(source);
    // The target needs a table code for the moved lines; the source may have none.
    if (!target.found() || !source.found() || target.value->czCode.trimmed().isEmpty())
        return refused(Status::OrderNotOpen);
    const Order& t = *target.value;
    const Order& o = *source.value;

    const SqlValue<QList<OrderLine>> lines = Orders::allLines(o.kdCode);
    if (!lines)
        return failed(lines);
    SqlStatus s;
    // After the first failed insert the remaining lines are skipped, and s keeps that failure.
    for (const OrderLine& l : *lines.value)
        if (s)
            s = Consumption::insertMoved(l, t, when);
    if (s)
        s = Sql::exec("delete from t_kaiDanDetail where F_KDcode = ?", {o.kdCode});
    if (s) {
        // The close must change exactly one row. Zero means the source stopped being open, and
        // that becomes a failure so everything rolls back.
        const SqlValue<int> closed =
            Sql::changed("update t_kaiDanD set F_status = ?,F_JZcode = '',F_JZtime = ?,F_XFprice = 0,F_MLprice = 0,"
                         "F_YSprice = 0,F_AddJF = 0,F_memo2 = ? where F_KDcode = ? and F_status = ?",
                         {int(OrderState::Merged), StoredDateTime(when), QStringLiteral("并入 ") + t.kdCode, o.kdCode,
                          int(OrderState::Open)});
        s = closed;
        if (s && closed.valueOr(0) != 1)
            s = SqlStatus::failure(QStringLiteral("the order is not open"));
    }
    // Archived after it is closed, so it goes to the archive as Merged with its number.
    if (s)
        s = Archive::move("t_kaiDanD", "F_KDcode = ?", {o.kdCode});
    // The source is no longer Open here, so openOrders does not count it. A source with no table
    // code frees nothing.
    if (s && !o.czCode.trimmed().isEmpty())
        s = Tables::freeWhenEmpty(o.czCode);
    if (s)
        s = log(QStringLiteral("餐桌并台：%1(%2) 并入 %3(%4)").arg(o.kdCode, o.czCode, t.kdCode, t.czCode));
    Result r;
    r.failure = tx.finish(s);
    if (r.failure) {
        r.status = Status::Done;
        // The source's table as the order spelt it.
        r.table = o.czCode;
    }
    return r;
}

LineHalves splitLine(double quantity, double total, double movedQuantity)
{
    LineHalves h;
    // Example: a quantity of 3 and a total of 10, with 1 moving. movedTotal = roundCent(3.3333) =
    // 3.33, keptTotal = 6.67 and keptQuantity = 2. A zero quantity moves an amount of 0, so the
    // kept half holds the whole total.
    const double q = Money::round4(quantity);
    const double t = Money::round4(total);
    h.movedQuantity = Money::round4(movedQuantity);
    h.keptQuantity = Money::round4(q - h.movedQuantity);
    h.movedTotal = q == 0 ? 0 : roundCent(t * h.movedQuantity / q);
    h.keptTotal = Money::round4(t - h.movedTotal);
    return h;
}

Result split(const QString& kdCode, const QList<SplitPart>& parts, const QString& operEmp)
{
    QList<SplitPart> chosen;
    // Parts that round to zero or less are dropped. When none remain, nothing is locked or
    // written.
    for (const SplitPart& p : parts)
        if (Money::round4(p.quantity) > 0)
            chosen << p;
    if (chosen.isEmpty())
        return refused(Status::NothingChosen);
    Transaction tx;
    if (const SqlStatus began = tx.began(); !began)
        return failed(began);
    const SqlValue<Order> order = Orders::lockOpen(kdCode);
    if (!order)
        return failed(order);
    if (!order.found())
        return refused(Status::OrderNotOpen);
    const Order& o = *order.value;
    // The lines as they are now: each must still be on the order with at least the quantity
    // that goes (another terminal may have changed, moved or split it since).
    QList<std::pair<OrderLine, double>> work;
    for (const SplitPart& p : chosen) {
        const SqlValue<OrderLine> l = Orders::line(p.lineId, o.kdCode);
        if (!l)
            return failed(l);
        const double q = Money::round4(p.quantity);
        // Moving exactly the line's quantity is allowed; anything more is refused.
        if (!l.found() || q > Money::round4(l.value->amount))
            return refused(Status::LinesChanged);
        // A line chosen twice is refused too, since each of its parts was checked against the
        // whole quantity alone.
        for (const auto& [seen, _] : work)
            if (seen.id == p.lineId)
                return refused(Status::LinesChanged);
        work.append({*l.value, q});
    }

    const SqlValue<QString> drawn = Orders::nextCode();
    if (!drawn)
        return failed(drawn);
    QString code = drawn.valueOr(QString());
    // The new order copies the source's opening time, or takes the current time when the source
    // has no valid one.
    const QDateTime opened = o.kdTime.isValid() ? o.kdTime : Clock::now();
    // code is passed by address and may be replaced when the drawn number is already taken. It
    // then holds the number actually stored and returned.
    SqlStatus s = Numbering::insertUnderFreeCode("t_kaiDanD", "F_KDcode", "KD", &code, [&](const QString& c) {
        return Sql::exec("insert into t_kaiDanD(F_KDcode,F_CZcode,F_CTname,F_ZDXFprice,F_KHname,F_KHphone,F_KHnum,"
                         "F_FWemp,F_KDtime,F_IFhuiY,F_HYcode,F_memo1,F_YDcode,F_operEmp,F_status) "
                         "values(?,?,?,?,?,?,?,?,?,?,?,?,'',?,?)",
                         {c, o.czCode, o.ctName, PlainNumber(Money::round4(o.zdxfPrice)), o.khName, o.khPhone,
                          o.khNum, o.fwEmp, StoredDateTime(opened), o.ifHuiY ? 1 : 0, o.hyCode,
                          QStringLiteral("拆自 ") + o.kdCode, operEmp.trimmed(), int(OrderState::Open)});
    });
    for (const auto& [l, q] : work) {
        if (!s)
            break;
        // A whole quantity re-points the line to the new order, keeping its F_ID. A part quantity
        // shrinks the original line and inserts the moved half as a new line.
        if (Money::same(q, l.amount)) {
            s = Sql::exec("update t_kaiDanDetail set F_KDcode = ? where F_ID = ?", {code, l.id});
            continue;
        }
        const LineHalves h = splitLine(l.amount, l.totalPrice, q);
        s = Sql::exec("update t_kaiDanDetail set F_amount = ?,F_totalprice = ? where F_ID = ?",
                      {h.keptQuantity, h.keptTotal, l.id});
        if (s)
            s = Sql::exec("insert into t_kaiDanDetail(F_KDcode,F_czCode,F_ctName,F_KHname,F_KHphone,F_goodCode,"
                          "F_goodName,F_unit,F_price,F_amount,F_rate,F_totalprice,F_memo1,F_date,F_YWemp) "
                          "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                          {code, l.czCode, l.ctName, l.khName, l.khPhone, l.goodCode, l.goodName, l.unit,
                           Money::round4(l.price), h.movedQuantity, l.rate, h.movedTotal, l.memo1,
                           l.date.isValid() ? StoredDateTime(l.date) : QString(), l.ywEmp});
    }
    if (s)
        s = log(QStringLiteral("拆单：%1 → %2").arg(o.kdCode, code));
    Result r;
    r.failure = tx.finish(s);
    if (r.failure) {
        r.status = Status::Done;
        // The number actually stored, which may differ from the one drawn.
        r.kdCode = code;
    }
    return r;
}
}
