#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

// One reservation (t_YuDingD) as the editor fills it; texts are trimmed by the service.
struct Reservation {
    int id = 0; // F_ID of the row being edited; 0 for a new one
    QString ydCode;
    QString czCode;
    QString ctName;
    QString khName;
    QString khPhone;
    QDateTime ydTime; // booking time
    QDateTime ddTime; // expected arrival
    QDateTime blTime; // held until
    bool ifHuiY = false;
    QString hyCode;
    QString memo1;
    QString operEmp; // written on insert only
};

// Reservation states (t_YuDingD.F_status).
namespace ReservationState {
enum Code { Released = 0, Reserved = 1, Seated = 2, Cancelled = 3, Expired = 4 };
}

namespace Reservations {
// "YD" + yyyymm + serial, drawn over the live reservations and the archive.
QString nextCode();
// True when the code belongs to a live reservation other than exceptId or to an archived one.
bool codeTaken(const QString& code, int exceptId, bool* failed = nullptr);

struct SaveResult {
    bool saved = false;
    QString code;            // the code stored
    bool codeRedrawn = false; // the given code was taken: the next one was drawn and used
};
// Inserts (id 0, state 1, operator) or updates the reservation and marks its table reserved,
// in one transaction. A code taken meanwhile is replaced by the next free one inside the
// same transaction. Nothing is written when saved is false.
SaveResult save(const Reservation& r);

// The hall of the free table with this code; false unless exactly one free table has it.
bool freeTableHall(const QString& czCode, QString* hall);
bool load(int id, Reservation* out);
}
