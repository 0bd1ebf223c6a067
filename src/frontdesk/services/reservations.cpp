#include "frontdesk/services/reservations.h"
#include "data/archive.h"

namespace Reservations {

SqlValue<Reservation> firstForTable(const QString& czCode)
{
    return Sql::firstRow<Reservation>(
        "select F_ID,F_YDcode,F_CTname,F_CZcode,F_YDtime,F_DDtime,F_BLtime,F_status,F_KHname,F_KHphone,F_memo1,"
        "F_operEmp,F_IFhuiY,F_HYcode from t_YuDingD where F_CZcode = ? order by F_ID",
        {czCode}, [](const QSqlQuery& q) {
            Reservation r;
            r.id = q.value(0).toInt();
            r.ydCode = q.value(1).toString();
            r.ctName = q.value(2).toString();
            r.czCode = q.value(3).toString();
            r.ydTime = q.value(4).toString();
            r.ddTime = q.value(5).toString();
            r.blTime = q.value(6).toString();
            r.status = q.value(7).toInt();
            r.khName = q.value(8).toString();
            r.khPhone = q.value(9).toString();
            r.memo1 = q.value(10).toString();
            r.operEmp = q.value(11).toString();
            r.ifHuiY = q.value(12).toInt() != 0;
            r.hyCode = q.value(13).toString();
            return r;
        });
}

SqlStatus releaseTable(const QString& czCode)
{
    const SqlStatus marked = Sql::exec("update t_YuDingD set F_status = ? where F_CZcode = ?",
                                       {int(ReservationState::Released), czCode});
    if (!marked)
        return marked;
    return Archive::move("t_YuDingD", "F_CZcode = ?", {czCode});
}

SqlStatus seat(const QString& czCode, const QString& ydCode)
{
    const SqlStatus marked = Sql::exec("update t_YuDingD set F_status = ? where F_CZcode = ? and F_YDcode = ?",
                                       {int(ReservationState::Seated), czCode, ydCode});
    if (!marked)
        return marked;
    return Archive::move("t_YuDingD", "F_status = ?", {int(ReservationState::Seated)});
}
}
