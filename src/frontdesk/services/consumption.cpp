#include "frontdesk/services/consumption.h"
#include "data/database.h"
#include "data/money.h"
#include "data/numberformat.h"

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
    l.price = Money::round4(price);
    l.amount = Money::round4(amount);
    l.rate = 1;
    l.totalPrice = Money::round4(l.price * l.amount);
    l.date = when;
    l.flag = 0;
    l.ywEmp = operEmp;
    return l;
}

SqlStatus save(const Changes& changes)
{
    Transaction tx;
    if (const SqlStatus began = tx.began(); !began)
        return began;
    SqlStatus status;
    for (int id : changes.deletes)
        if (status)
            status = Sql::exec("delete from t_kaiDanDetail where F_ID = ?", {id});
    for (const OrderLine& l : changes.updates)
        if (status)
            status = Sql::exec("update t_kaiDanDetail set F_unit = ?,F_price = ?,F_amount = ?,F_rate = ?,"
                               "F_totalprice = ?,F_memo1 = ? where F_ID = ?",
                               {l.unit, Money::round4(l.price), Money::round4(l.amount), l.rate,
                                Money::round4(l.totalPrice), l.memo1, l.id});
    // F_flag is left to its default: every stored line reads 1.
    for (const OrderLine& l : changes.inserts)
        if (status)
            status = Sql::exec("insert into t_kaiDanDetail(F_KDcode,F_czCode,F_ctName,F_KHname,F_KHphone,F_goodCode,"
                               "F_goodName,F_unit,F_price,F_amount,F_rate,F_totalprice,F_memo1,F_date,F_YWemp) "
                               "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                               {l.kdCode, l.czCode, l.ctName, l.khName, l.khPhone, l.goodCode, l.goodName, l.unit,
                                Money::round4(l.price), Money::round4(l.amount), l.rate, Money::round4(l.totalPrice),
                                l.memo1, StoredDateTime(l.date), l.ywEmp});
    return tx.finish(status);
}

MoveResult moveLine(const OrderLine& line, const QString& targetKdCode, const QDateTime& when)
{
    MoveResult result;
    Transaction tx;
    if (result.failure = tx.began(); !result.failure)
        return result;
    if (targetKdCode.trimmed().compare(line.kdCode.trimmed(), Qt::CaseInsensitive) == 0) {
        result.status = MoveStatus::NotOpen;
        return result;
    }
    const SqlValue<Order> target = Orders::findOpen(targetKdCode);
    if (!target) {
        result.failure = target;
        return result;
    }
    if (!target.found()) {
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
    if (deleted.valueOr(0) != 1) {
        result.status = MoveStatus::LineGone;
        return result;
    }
    const SqlStatus inserted =
        Sql::exec("insert into t_kaiDanDetail(F_KDcode,F_czCode,F_KHname,F_KHphone,F_goodCode,F_goodName,F_unit,"
                  "F_price,F_amount,F_rate,F_totalprice,F_date) values(?,?,?,?,?,?,?,?,?,?,?,?)",
                  {t.kdCode, t.czCode, t.khName, t.khPhone, line.goodCode, line.goodName, line.unit,
                   Money::round4(line.price), Money::round4(line.amount), line.rate, Money::round4(line.totalPrice),
                   StoredDateTime(when)});
    result.failure = tx.finish(inserted);
    if (result.failure)
        result.status = MoveStatus::Moved;
    return result;
}
}
