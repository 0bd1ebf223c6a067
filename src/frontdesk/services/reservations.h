#pragma once
#include "data/codes.h"
#include "data/sql.h"
#include <QString>

// A reservation (t_YuDingD, archived in t_YuDingDold). Times are stored as text
// "yyyy-MM-dd HH:mm:ss".
struct Reservation {
    int id = 0;
    QString ydCode;  // F_YDcode, "YD" + yyyymm + three digits
    QString ctName;  // F_CTname, hall
    QString czCode;  // F_CZcode, table
    QString ydTime;  // F_YDtime, when it was taken
    QString ddTime;  // F_DDtime, expected arrival
    QString blTime;  // F_BLtime, held until
    int status = ReservationState::Pending;
    QString khName;  // F_KHname, guest
    QString khPhone; // F_KHphone
    QString memo1;   // F_memo1, guest message
    QString operEmp; // F_operEmp, operator who took it
    bool ifHuiY = false; // F_IFhuiY, the guest is a member
    QString hyCode;  // F_HYcode, member card number
};

namespace Reservations {
// The first live reservation of a table (lowest F_ID); no value when the table has none.
SqlValue<Reservation> firstForTable(const QString& czCode);
// Every live reservation of the table takes state Released and moves to the archive. Runs
// inside the caller's transaction.
SqlStatus releaseTable(const QString& czCode);
// The reservation with that code on that table takes state Seated and moves to the archive
// (the table was opened for it). Runs inside the caller's transaction.
SqlStatus seat(const QString& czCode, const QString& ydCode);
}
