#include "frontdesk/services/orders.h"
#include <QSqlRecord>

namespace Orders {

namespace {
const char* const kLatestOrder = "from t_kaiDanD where F_CZcode = ? order by F_KDcode desc limit 1";

Order orderFrom(const QSqlQuery& q)
{
    const QSqlRecord r = q.record();
    auto text = [&r](const char* f) { return r.value(f).toString(); };
    auto number = [&r](const char* f) { return r.value(f).toDouble(); };
    Order o;
    o.id = r.value("F_ID").toInt();
    o.kdCode = text("F_KDcode");
    o.ctName = text("F_CTname");
    o.czCode = text("F_CZcode");
    o.zdxfPrice = text("F_ZDXFprice");
    o.khName = text("F_KHname");
    o.khPhone = text("F_KHphone");
    o.khNum = r.value("F_KHnum").toInt();
    o.fwEmp = text("F_FWemp");
    o.kdTime = text("F_KDtime");
    o.ydCode = text("F_YDcode");
    o.ifHuiY = r.value("F_IFhuiY").toInt() != 0;
    o.hyCode = text("F_HYcode");
    o.memo1 = text("F_memo1");
    o.status = r.value("F_status").toInt();
    o.operEmp = text("F_operEmp");
    o.jzCode = text("F_JZcode");
    o.jzTime = text("F_JZtime");
    o.xfType = text("F_XFtype");
    o.addJF = number("F_AddJF");
    o.xfPrice = number("F_XFprice");
    o.mlPrice = number("F_MLprice");
    o.ysPrice = number("F_YSprice");
    o.memo2 = text("F_memo2");
    o.jzStatus = r.value("F_JZstatus").toInt();
    o.skType = text("F_SKtype");
    o.skEmp = text("F_SKemp");
    return o;
}

OrderLine lineFrom(const QSqlQuery& q)
{
    const QSqlRecord r = q.record();
    auto text = [&r](const char* f) { return r.value(f).toString(); };
    OrderLine l;
    l.id = r.value("F_ID").toInt();
    l.kdCode = text("F_KDcode");
    l.czCode = text("F_czCode");
    l.ctName = text("F_ctName");
    l.khName = text("F_KHname");
    l.khPhone = text("F_KHphone");
    l.goodCode = text("F_goodCode");
    l.goodName = text("F_goodName");
    l.unit = text("F_unit");
    l.rate = r.value("F_rate").toDouble();
    l.amount = r.value("F_amount").toDouble();
    l.price = r.value("F_price").toDouble();
    l.totalPrice = r.value("F_totalprice").toDouble();
    l.memo1 = text("F_memo1");
    l.date = text("F_date");
    l.flag = r.value("F_flag").toInt();
    l.ywEmp = text("F_YWemp");
    return l;
}
}

SqlValue<QString> latestCode(const QString& czCode)
{
    return Sql::text(QStringLiteral("select F_KDcode ") + kLatestOrder, {czCode});
}

SqlValue<Order> latest(const QString& czCode)
{
    return Sql::firstRow<Order>(QStringLiteral("select * ") + kLatestOrder, {czCode}, orderFrom);
}

SqlValue<double> total(const QString& czCode, const QString& kdCode)
{
    return Sql::number("select sum(F_totalprice) from t_kaiDanDetail where F_czCode = ? and F_KDcode = ?",
                       {czCode, kdCode});
}

SqlValue<QList<OrderLine>> lines(const QString& czCode, const QString& kdCode)
{
    return Sql::rows<OrderLine>("select * from t_kaiDanDetail where F_czCode = ? and F_KDcode = ? order by F_ID",
                                {czCode, kdCode}, lineFrom);
}

SqlStatus openLines(QSqlQueryModel* model, const QString& czCode, const QString& kdCode)
{
    return Sql::fill(model, "select * from t_kaiDanDetail where F_czCode = ? and F_KDcode = ? order by F_ID",
                     {czCode, kdCode});
}

SqlStatus openNoLines(QSqlQueryModel* model) { return Sql::fill(model, "select * from t_kaiDanDetail where 1 = 0"); }
}
