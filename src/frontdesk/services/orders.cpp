#include "frontdesk/services/orders.h"
#include "data/clock.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "data/money.h"
#include "data/numberformat.h"
#include "frontdesk/services/reservations.h"
#include "frontdesk/services/sqlrun.h"
#include <QSqlQuery>

namespace Orders {

QString nextCode() { return Dm::NextDocCodeFor({"t_kaiDanD", "t_kaiDanDold"}, "F_KDcode", "KD"); }

bool codeTaken(const QString& code, int exceptId, bool* failed)
{
    QVariant live, archived;
    const bool ok = FdSql::value("select F_ID from t_kaiDanD where F_KDcode = ? and F_ID <> ?", {code, exceptId}, &live)
        && FdSql::value("select F_ID from t_kaiDanDold where F_KDcode = ?", {code}, &archived);
    if (failed)
        *failed = !ok;
    return ok && (!live.isNull() || !archived.isNull());
}

SaveResult save(const Order& in)
{
    SaveResult result;
    Order o = in;
    for (QString* t : {&o.kdCode, &o.czCode, &o.ctName, &o.khName, &o.khPhone, &o.fwEmp, &o.hyCode, &o.memo1,
                       &o.ydCode, &o.operEmp})
        *t = t->trimmed();
    Transaction tx;
    if (!tx.active())
        return result;
    bool failed = false;
    if (codeTaken(o.kdCode, o.id, &failed)) {
        result.status = SaveStatus::CodeTaken;
        result.code = nextCode();
        return result;
    }
    if (failed)
        return result;
    const QVariant price = Money::round4(o.zdxfPrice);
    bool ok = false;
    if (o.id > 0) {
        int changed = 0;
        ok = FdSql::exec("update t_kaiDanD set F_KDcode = ?,F_CZcode = ?,F_CTname = ?,F_ZDXFprice = ?,F_KHname = ?,"
                         "F_KHphone = ?,F_KHnum = ?,F_FWemp = ?,F_IFhuiY = ?,F_HYcode = ?,F_memo1 = ?,F_YDcode = ? "
                         "where F_ID = ?",
                         {o.kdCode, o.czCode, o.ctName, price, o.khName, o.khPhone, o.khNum, o.fwEmp, o.ifHuiY ? 1 : 0,
                          o.hyCode, o.memo1, o.ydCode, o.id},
                         &changed)
            && changed == 1;
        QVariant stored;
        ok = ok && FdSql::value("select F_KDtime from t_kaiDanD where F_ID = ?", {o.id}, &stored);
        result.kdTime = ParseDateTime(stored.toString());
    } else {
        result.kdTime = Clock::now();
        ok = FdSql::exec("insert into t_kaiDanD(F_KDcode,F_CZcode,F_CTname,F_ZDXFprice,F_KHname,F_KHphone,F_KHnum,"
                         "F_FWemp,F_KDtime,F_IFhuiY,F_HYcode,F_memo1,F_YDcode,F_operEmp,F_status) "
                         "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                         {o.kdCode, o.czCode, o.ctName, price, o.khName, o.khPhone, o.khNum, o.fwEmp,
                          FdSql::timeText(result.kdTime), o.ifHuiY ? 1 : 0, o.hyCode, o.memo1, o.ydCode, o.operEmp,
                          int(OrderState::Open)});
    }
    ok = ok && FdSql::exec("update t_czInfo set F_status = 2 where F_CZcode = ?", {o.czCode});
    if (ok && !o.ydCode.isEmpty()) {
        // Only the reservation of this very table with this code is seated and archived.
        const QString match = "F_CZcode = ? and F_YDcode = ? and F_status = 2";
        ok = FdSql::exec("update t_YuDingD set F_status = 2 where F_CZcode = ? and F_YDcode = ?", {o.czCode, o.ydCode})
            && FdSql::moveToArchive("t_YuDingD", "t_YuDingDold", match, {o.czCode, o.ydCode});
    }
    if (!ok || !tx.commit())
        return result;
    result.status = SaveStatus::Saved;
    result.code = o.kdCode;
    return result;
}

bool freeTable(const QString& czCode, FreeTable* out)
{
    QSqlQuery q;
    if (!FdSql::open(q, "select F_CTname, F_price from t_czInfo where F_status = 0 and F_CZcode = ?", {czCode.trimmed()}))
        return false;
    QList<FreeTable> rows;
    while (q.next())
        rows << FreeTable{q.value(0).toString(), q.value(1).toDouble()};
    if (rows.size() != 1)
        return false;
    *out = rows.first();
    return true;
}

double tablePrice(const QString& czCode)
{
    double price = 0;
    FdSql::number("select F_price from t_czInfo where F_CZcode = ?", {czCode.trimmed()}, &price);
    return price;
}

namespace {
LiveReservation reservationOf(const QSqlQuery& q)
{
    return LiveReservation{q.value("F_YDcode").toString(), q.value("F_CZcode").toString(),
                           q.value("F_CTname").toString(), q.value("F_KHname").toString(),
                           q.value("F_KHphone").toString()};
}
}

QList<LiveReservation> tableReservations(const QString& czCode)
{
    QList<LiveReservation> out;
    QSqlQuery q;
    if (FdSql::open(q, "select F_CZcode,F_CTname,F_KHname,F_KHphone,F_YDcode from t_YuDingD "
                       "where F_status = 1 and F_CZcode = ? order by F_ID desc",
                    {czCode.trimmed()}))
        while (q.next())
            out << reservationOf(q);
    return out;
}

bool liveReservation(const QString& ydCode, LiveReservation* out)
{
    QSqlQuery q;
    if (!FdSql::open(q, "select F_CZcode,F_CTname,F_KHname,F_KHphone,F_YDcode from t_YuDingD "
                        "where F_status = 1 and F_YDcode = ?",
                     {ydCode.trimmed()})
        || !q.next())
        return false;
    *out = reservationOf(q);
    return true;
}

QString latestOrderCode(const QString& czCode)
{
    QVariant v;
    FdSql::value(QStringLiteral("select F_KDcode from t_kaiDanD where F_CZcode = ? order by %1 limit 1").arg(kGreatestFirst),
                 {czCode}, &v);
    return v.toString();
}

bool load(int id, Order* out)
{
    QSqlQuery q;
    if (!FdSql::open(q, "select * from t_kaiDanD where F_ID = ?", {id}) || !q.next())
        return false;
    auto t = [&q](const char* f) { return q.value(f).toString(); };
    out->id = id;
    out->kdCode = t("F_KDcode");
    out->czCode = t("F_CZcode");
    out->ctName = t("F_CTname");
    out->zdxfPrice = q.value("F_ZDXFprice").toDouble();
    out->khName = t("F_KHname");
    out->khPhone = t("F_KHphone");
    out->khNum = q.value("F_KHnum").toInt();
    out->fwEmp = t("F_FWemp");
    out->kdTime = ParseDateTime(t("F_KDtime"));
    out->ifHuiY = q.value("F_IFhuiY").toInt() != 0;
    out->hyCode = t("F_HYcode");
    out->memo1 = t("F_memo1");
    out->ydCode = t("F_YDcode");
    out->operEmp = t("F_operEmp");
    return true;
}

}
