#include "frontdesk/services/consumption.h"
#include "data/database.h"
#include "data/money.h"
#include "data/numberformat.h"
#include "frontdesk/services/orders.h"
#include "frontdesk/services/sqlrun.h"
#include <QSqlQuery>

namespace Consumption {

bool latestOrder(const QString& czCode, OrderHeader* out)
{
    QSqlQuery q;
    if (!FdSql::open(q,
                     QStringLiteral("select F_CZcode,F_KDcode,F_KHname,F_KHphone,F_CTname,F_memo1 from t_kaiDanD "
                                    "where F_CZcode = ? order by %1 limit 1")
                         .arg(Orders::kGreatestFirst),
                     {czCode})
        || !q.next())
        return false;
    *out = OrderHeader{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
    return true;
}

bool loadLines(const QString& czCode, const QString& kdCode, QList<ConsumptionLine>* out)
{
    out->clear();
    QSqlQuery q;
    if (!FdSql::open(q, "select * from t_kaiDanDetail where F_czCode = ? and F_KDcode = ? order by F_ID",
                     {czCode.trimmed(), kdCode.trimmed()}))
        return false;
    while (q.next()) {
        ConsumptionLine l;
        auto t = [&q](const char* f) { return q.value(f).toString(); };
        l.id = q.value("F_ID").toInt();
        l.kdCode = t("F_KDcode");
        l.czCode = t("F_czCode");
        l.ctName = t("F_ctName");
        l.khName = t("F_KHname");
        l.khPhone = t("F_KHphone");
        l.goodCode = t("F_goodCode");
        l.goodName = t("F_goodName");
        l.unit = t("F_unit");
        l.price = q.value("F_price").toDouble();
        l.amount = q.value("F_amount").toDouble();
        l.rate = q.value("F_rate").toDouble();
        l.totalPrice = q.value("F_totalprice").toDouble();
        l.memo1 = t("F_memo1");
        l.date = ParseDateTime(t("F_date"));
        l.flag = q.value("F_flag").toInt();
        l.ywEmp = t("F_YWemp");
        *out << l;
    }
    return true;
}

ConsumptionLine newLine(const OrderHeader& order, const QString& goodCode, const QString& goodName,
                        const QString& unit, double price, double amount, const QString& operEmp,
                        const QDateTime& when)
{
    ConsumptionLine l;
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

double stockOf(const QString& goodCode)
{
    double stock = 0;
    FdSql::number("select F_amount from t_Goods where F_code = ?", {goodCode}, &stock);
    return stock;
}

bool save(const Changes& changes)
{
    Transaction tx;
    if (!tx.active())
        return false;
    for (int id : changes.deletes)
        if (!FdSql::exec("delete from t_kaiDanDetail where F_ID = ?", {id}))
            return false;
    for (const ConsumptionLine& l : changes.updates) {
        if (!FdSql::exec("update t_kaiDanDetail set F_unit = ?,F_price = ?,F_amount = ?,F_rate = ?,F_totalprice = ?,"
                         "F_memo1 = ? where F_ID = ?",
                         {l.unit, Money::round4(l.price), Money::round4(l.amount), l.rate, Money::round4(l.totalPrice), l.memo1,
                          l.id}))
            return false;
    }
    for (const ConsumptionLine& l : changes.inserts) {
        // F_flag is left to its default: every stored line reads 1.
        if (!FdSql::exec("insert into t_kaiDanDetail(F_KDcode,F_czCode,F_ctName,F_KHname,F_KHphone,F_goodCode,"
                         "F_goodName,F_unit,F_price,F_amount,F_rate,F_totalprice,F_memo1,F_date,F_YWemp) "
                         "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                         {l.kdCode, l.czCode, l.ctName, l.khName, l.khPhone, l.goodCode, l.goodName, l.unit,
                          Money::round4(l.price), Money::round4(l.amount), l.rate, Money::round4(l.totalPrice), l.memo1,
                          FdSql::timeText(l.date), l.ywEmp}))
            return false;
    }
    return tx.commit();
}

bool findOpenOrder(const QString& kdCode, const QString& except, MoveTarget* out)
{
    const QString code = kdCode.trimmed();
    if (code.isEmpty() || code.compare(except.trimmed(), Qt::CaseInsensitive) == 0)
        return false;
    QSqlQuery q;
    if (!FdSql::open(q, "select F_KDcode,F_CZcode,F_KHname,F_KHphone from t_kaiDanD where F_status = 0 and F_KDcode = ?",
                     {code})
        || !q.next())
        return false;
    *out = MoveTarget{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    return true;
}

MoveStatus moveLine(const ConsumptionLine& line, const MoveTarget& in, const QDateTime& when)
{
    Transaction tx;
    if (!tx.active())
        return MoveStatus::Failed;
    MoveTarget target;
    if (!findOpenOrder(in.kdCode, line.kdCode, &target))
        return MoveStatus::NotOpen;
    // The line must still be where the screen saw it: a second move of it finds nothing.
    int deleted = 0;
    if (!FdSql::exec("delete from t_kaiDanDetail where F_ID = ? and F_KDcode = ?", {line.id, line.kdCode}, &deleted))
        return MoveStatus::Failed;
    if (deleted != 1)
        return MoveStatus::LineGone;
    if (!FdSql::exec("insert into t_kaiDanDetail(F_KDcode,F_czCode,F_KHname,F_KHphone,F_goodCode,F_goodName,F_unit,"
                     "F_price,F_amount,F_rate,F_totalprice,F_date) values(?,?,?,?,?,?,?,?,?,?,?,?)",
                     {target.kdCode, target.czCode, target.khName, target.khPhone, line.goodCode, line.goodName,
                      line.unit, Money::round4(line.price), Money::round4(line.amount), line.rate,
                      Money::round4(line.totalPrice), FdSql::timeText(when)}))
        return MoveStatus::Failed;
    return tx.commit() ? MoveStatus::Moved : MoveStatus::Failed;
}

}
