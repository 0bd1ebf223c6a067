/*
 * Writes the consumption lines of open orders. newLine builds an unsaved line from an order's
 * header, and save applies one batch of deletes, updates and inserts in a transaction after
 * locking the order as open. moveLine shifts one line to another open order by deleting it and
 * inserting a copy under both orders' locks, with insertMoved writing that copy. Each result
 * carries the database status in failure and the business outcome in status.
 */
#include "frontdesk/services/consumption.h"
#include "data/database.h"
#include "data/money.h"
#include "data/numberformat.h"
#include <algorithm>

namespace Consumption {

OrderLine newLine(const Order& order, const QString& goodCode, const QString& goodName, const QString& unit,
                  double price, double amount, const QString& operEmp, const QDateTime& when)
{
    OrderLine l;
    l.kdCode = order.kdCode.trimmed();
    l.czCode = order.czCode.trimmed();
    l.ctName = order.ctName;
    l.khName = order.khName.trimmed();
    l.khPhone = order.khPhone.trimmed();
    l.goodCode = goodCode;
    l.goodName = goodName;
    l.unit = unit;
    // Price and amount are rounded first and the total is computed from the rounded values: 12.5 ×
    // 3 gives 37.5.
    l.price = Money::round4(price);
    l.amount = Money::round4(amount);
    l.rate = 1;
    l.totalPrice = Money::round4(l.price * l.amount);
    l.date = when;
    l.flag = 0;
    l.ywEmp = operEmp;
    return l;
}

SaveResult save(const QString& kdCode, const Changes& changes)
{
    SaveResult result;
    const QString order = kdCode.trimmed();
    Transaction tx;
    // Returns at once, with status unset, when the transaction cannot begin.
    if (result.failure = tx.began(); !result.failure)
        return result;
    // The order must still be open when the lines are written: a line saved on an order that
    // was settled meanwhile would belong to no order.
    const SqlValue<Order> open = Orders::lockOpen(order);
    if (!open) {
        result.failure = open;
        return result;
    }
    // An insert is foreign when it names another order (compared trimmed and case-insensitively)
    // or has no table code. A single such insert refuses the whole batch as OrderNotOpen.
    const auto foreign = [&](const OrderLine& l) {
        return l.kdCode.trimmed().compare(order, Qt::CaseInsensitive) != 0 || l.czCode.trimmed().isEmpty();
    };
    if (!open.found() || std::any_of(changes.inserts.begin(), changes.inserts.end(), foreign)) {
        result.status = SaveStatus::OrderNotOpen;
        return result;
    }
    SqlStatus status;
    // Deletes run first, then updates, then inserts; once a statement fails the rest are skipped
    // and the failing status goes to tx.finish. Each delete and update also matches F_KDcode, so
    // an id from another order changes nothing.
    for (int id : changes.deletes)
        if (status)
            status = Sql::exec("delete from t_kaiDanDetail where F_ID = ? and F_KDcode = ?", {id, order});
    for (const OrderLine& l : changes.updates)
        if (status)
            status = Sql::exec("update t_kaiDanDetail set F_unit = ?,F_price = ?,F_amount = ?,F_rate = ?,"
                               "F_totalprice = ?,F_memo1 = ? where F_ID = ? and F_KDcode = ?",
                               {l.unit, Money::round4(l.price), Money::round4(l.amount), l.rate,
                                Money::round4(l.totalPrice), l.memo1, l.id, order});
    // F_flag is left to its default: every stored line reads 1.
    for (const OrderLine& l : changes.inserts)
        if (status)
            status = Sql::exec("insert into t_kaiDanDetail(F_KDcode,F_czCode,F_ctName,F_KHname,F_KHphone,F_goodCode,"
                               "F_goodName,F_unit,F_price,F_amount,F_rate,F_totalprice,F_memo1,F_date,F_YWemp) "
                               "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                               {l.kdCode.trimmed(), l.czCode.trimmed(), l.ctName, l.khName, l.khPhone, l.goodCode,
                                l.goodName, l.unit, Money::round4(l.price), Money::round4(l.amount), l.rate,
                                Money::round4(l.totalPrice), l.memo1, StoredDateTime(l.date), l.ywEmp});
    // Only a successful finish marks the batch Saved.
    result.failure = tx.finish(status);
    if (result.failure)
        result.status = SaveStatus::Saved;
    return result;
}

MoveResult moveLine(const OrderLine& line, const QString& targetKdCode, const QDateTime& when)
{
    MoveResult result;
    Transaction tx;
    if (result.failure = tx.began(); !result.failure)
        return result;
    // An empty target, or the line's own order, is refused as NotOpen before anything is locked.
    if (targetKdCode.trimmed().isEmpty()
        || targetKdCode.trimmed().compare(line.kdCode.trimmed(), Qt::CaseInsensitive) == 0) {
        result.status = MoveStatus::NotOpen;
        return result;
    }
    // Both orders are locked, in the order of their numbers (two moves in opposite directions
    // must not wait for each other): a checkout of either waits for the move.
    QStringList both{line.kdCode.trimmed(), targetKdCode.trimmed()};
    // Sorting gives every move the same lock order: a move A→B and a move B→A both lock A first.
    both.sort();
    for (const QString& code : both)
        if (const SqlStatus locked = Sql::lockRow("t_kaiDanD", "F_KDcode", code); !locked) {
            result.failure = locked;
            return result;
        }
    const SqlValue<Order> target = Orders::findOpen(targetKdCode);
    if (!target) {
        result.failure = target;
        return result;
    }
    // An open order without a table code does not count as a target.
    if (!target.found() || target.value->czCode.trimmed().isEmpty()) {
        result.status = MoveStatus::NotOpen;
        return result;
    }
    const Order& t = *target.value;
    // The line must still be where the screen saw it: a second move of it finds nothing.
    const SqlValue<int> deleted =
        Sql::changed("delete from t_kaiDanDetail where F_ID = ? and F_KDcode = ?", {line.id, line.kdCode});
    if (!deleted) {
        result.failure = deleted;
        return result;
    }
    // Zero rows deleted means the line was already moved or removed; the method returns LineGone
    // without inserting.
    if (deleted.valueOr(0) != 1) {
        result.status = MoveStatus::LineGone;
        return result;
    }
    // The insert's status is handed to tx.finish, and only a successful finish marks the line
    // Moved.
    result.failure = tx.finish(insertMoved(line, t, when));
    if (result.failure)
        result.status = MoveStatus::Moved;
    return result;
}

SqlStatus insertMoved(const OrderLine& line, const Order& t, const QDateTime& when)
{
    // The copy takes the target's number, table code, guest and telephone together with the line's
    // goods, unit, price, amount, rate and total, dated when; hall name, memo and staff are not
    // written.
    return Sql::exec("insert into t_kaiDanDetail(F_KDcode,F_czCode,F_KHname,F_KHphone,F_goodCode,F_goodName,F_unit,"
                     "F_price,F_amount,F_rate,F_totalprice,F_date) values(?,?,?,?,?,?,?,?,?,?,?,?)",
                     {t.kdCode, t.czCode, t.khName, t.khPhone, line.goodCode, line.goodName, line.unit,
                      Money::round4(line.price), Money::round4(line.amount), line.rate, Money::round4(line.totalPrice),
                      StoredDateTime(when)});
}
}
