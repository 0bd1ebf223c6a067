#pragma once
#include "data/codes.h"
#include "data/sql.h"
#include <QDateTime>
#include <QList>
#include <QString>

// A reservation (t_YuDingD, archived in t_YuDingDold). Times are stored as text
// "yyyy-MM-dd HH:mm:ss".
struct Reservation {
    int id = 0;          // F_ID; 0 for a reservation not stored yet
    QString ydCode;      // F_YDcode, "YD" + yyyymm + serial
    QString ctName;      // F_CTname, hall
    QString czCode;      // F_CZcode, table
    QDateTime ydTime;    // F_YDtime, when it was taken
    QDateTime ddTime;    // F_DDtime, expected arrival
    QDateTime blTime;    // F_BLtime, held until
    int status = ReservationState::Pending;
    QString khName;      // F_KHname, guest
    QString khPhone;     // F_KHphone
    QString memo1;       // F_memo1, guest message
    QString operEmp;     // F_operEmp, operator who took it: written on insert only
    bool ifHuiY = false; // F_IFhuiY, the guest is a member
    QString hyCode;      // F_HYcode, member card number
};

// Reservations as the front desk takes, looks up, seats and releases them. Nothing here shows
// a message.
namespace Reservations {
// "YD" + yyyymm + serial: the next number of the month over the live reservations and the
// archive (Numbering::nextDocCodeFor).
SqlValue<QString> nextCode();
// True when the number belongs to a live reservation other than exceptId or to an archived one.
SqlValue<bool> codeTaken(const QString& code, int exceptId);

struct SaveResult {
    SqlStatus status;          // what became of the save; nothing is written unless ok
    int id = 0;                // the reservation's F_ID
    QString code;              // the number stored
    bool codeRedrawn = false;  // the given number was taken: the next one was drawn and used
    bool tableNotFree = false; // another terminal occupied the table or took it out of service
};
// Inserts (id 0: state Pending, the operator) or updates the reservation and marks its table
// reserved, in one transaction. An occupied or out-of-service table keeps its state; a new
// reservation for such a table is not written at all (tableNotFree). Texts are trimmed. A number taken meanwhile is replaced by the
// next free one inside the same transaction.
SaveResult save(const Reservation& reservation);

// The reservation with that identity; no value when there is none.
SqlValue<Reservation> load(int id);
// The first live reservation of a table (lowest F_ID); no value when the table has none.
SqlValue<Reservation> firstForTable(const QString& czCode);
// The live reservations in state Pending of the table, newest first.
SqlValue<QList<Reservation>> pendingForTable(const QString& czCode);
// The live reservation in state Pending with that number; no value when there is none.
SqlValue<Reservation> pending(const QString& ydCode);

// Every live reservation of the table takes state Released and moves to the archive. Runs
// inside the caller's transaction.
SqlStatus releaseTable(const QString& czCode);
// The reservation with that number on that table takes state Seated and moves to the archive
// (the table was opened for it); one of another table stays. Runs inside the caller's
// transaction.
SqlStatus seat(const QString& czCode, const QString& ydCode);

// ---- the list screen's delete
// Deletes the live reservation with that identity (the list's "删除"); nothing else changes.
SqlStatus remove(int id);
}
