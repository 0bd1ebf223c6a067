#include "frontdesk/services/reservations.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "data/numberformat.h"
#include "frontdesk/services/sqlrun.h"
#include <QSqlQuery>

namespace Reservations {

QString nextCode() { return Dm::NextDocCodeFor({"t_YuDingD", "t_YuDingDold"}, "F_YDcode", "YD"); }

bool codeTaken(const QString& code, int exceptId, bool* failed)
{
    QVariant live, archived;
    const bool ok = FdSql::value("select F_ID from t_YuDingD where F_YDcode = ? and F_ID <> ?", {code, exceptId}, &live)
        && FdSql::value("select F_ID from t_YuDingDold where F_YDcode = ?", {code}, &archived);
    if (failed)
        *failed = !ok;
    return ok && (!live.isNull() || !archived.isNull());
}

SaveResult save(const Reservation& in)
{
    SaveResult result;
    Reservation r = in;
    for (QString* t : {&r.ydCode, &r.czCode, &r.ctName, &r.khName, &r.khPhone, &r.hyCode, &r.memo1, &r.operEmp})
        *t = t->trimmed();
    Transaction tx;
    if (!tx.active())
        return result;
    bool failed = false;
    if (codeTaken(r.ydCode, r.id, &failed)) {
        r.ydCode = nextCode();
        result.codeRedrawn = true;
        if (r.ydCode.isEmpty() || codeTaken(r.ydCode, r.id, &failed))
            return result;
    }
    if (failed)
        return result;
    const QVariantList common{r.ydCode,
                              r.czCode,
                              r.ctName,
                              r.khName,
                              r.khPhone,
                              FdSql::timeText(r.ydTime),
                              FdSql::timeText(r.ddTime),
                              FdSql::timeText(r.blTime),
                              r.ifHuiY ? 1 : 0,
                              r.hyCode,
                              r.memo1};
    bool ok = false;
    if (r.id > 0) {
        int changed = 0;
        ok = FdSql::exec("update t_YuDingD set F_YDcode = ?,F_czCode = ?,F_CTname = ?,F_KHname = ?,F_KHphone = ?,"
                         "F_YDtime = ?,F_DDtime = ?,F_BLtime = ?,F_IFhuiY = ?,F_HYcode = ?,F_memo1 = ? where F_ID = ?",
                         QVariantList(common) << r.id, &changed)
            && changed == 1;
    } else {
        ok = FdSql::exec("insert into t_YuDingD(F_YDcode,F_czCode,F_CTname,F_KHname,F_KHphone,F_YDtime,F_DDtime,"
                         "F_BLtime,F_IFhuiY,F_HYcode,F_memo1,F_operEmp,F_status) values(?,?,?,?,?,?,?,?,?,?,?,?,?)",
                         QVariantList(common) << r.operEmp << int(ReservationState::Reserved));
    }
    ok = ok && FdSql::exec("update t_czInfo set F_status = 1 where F_CZcode = ?", {r.czCode});
    if (!ok || !tx.commit())
        return result;
    result.saved = true;
    result.code = r.ydCode;
    return result;
}

bool freeTableHall(const QString& czCode, QString* hall)
{
    QSqlQuery q;
    if (!FdSql::open(q, "select F_CTname from t_czInfo where F_status = 0 and F_CZcode = ?", {czCode.trimmed()}))
        return false;
    QStringList halls;
    while (q.next())
        halls << q.value(0).toString();
    if (halls.size() != 1)
        return false;
    *hall = halls.first();
    return true;
}

bool load(int id, Reservation* out)
{
    QSqlQuery q;
    if (!FdSql::open(q, "select * from t_YuDingD where F_ID = ?", {id}) || !q.next())
        return false;
    auto t = [&q](const char* f) { return q.value(f).toString(); };
    auto dt = [&q](const char* f) { return ParseDateTime(q.value(f).toString()); };
    out->id = id;
    out->ydCode = t("F_YDcode");
    out->czCode = t("F_CZcode");
    out->ctName = t("F_CTname");
    out->khName = t("F_KHname");
    out->khPhone = t("F_KHphone");
    out->ydTime = dt("F_YDtime");
    out->ddTime = dt("F_DDtime");
    out->blTime = dt("F_BLtime");
    out->ifHuiY = q.value("F_IFhuiY").toInt() != 0;
    out->hyCode = t("F_HYcode");
    out->memo1 = t("F_memo1");
    out->operEmp = t("F_operEmp");
    return true;
}

}
