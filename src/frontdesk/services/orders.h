#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

// One order (t_kaiDanD) as the opening editor fills it; texts are trimmed by the service.
struct Order {
    int id = 0; // F_ID of the row being edited; 0 for a new one
    QString kdCode;
    QString czCode;
    QString ctName;
    double zdxfPrice = 0; // minimum consumption
    QString khName;
    QString khPhone;
    int khNum = 0;
    QString fwEmp;
    QDateTime kdTime; // opening time; set on insert, kept on edit
    bool ifHuiY = false;
    QString hyCode;
    QString memo1;
    QString ydCode; // the reservation the order came from, or empty
    QString operEmp; // written on insert only
};

// Order states (t_kaiDanD.F_status).
namespace OrderState {
enum Code { Open = 0, Settled = 1, Cancelled = 2 };
}

// A free table as the opening editor takes it.
struct FreeTable {
    QString ctName;
    double price = 0;
};

// A live reservation in state 1 as the opening editor takes it.
struct LiveReservation {
    QString ydCode;
    QString czCode;
    QString ctName;
    QString khName;
    QString khPhone;
};

namespace Orders {
// Orders of one table, greatest order number first: by month, then by serial value (a
// serial past 999 is longer: KD2024031000 follows KD202403999).
inline constexpr const char* kGreatestFirst = "substr(F_KDcode, 1, 8) desc, length(F_KDcode) desc, F_KDcode desc";
// "KD" + yyyymm + serial, drawn over the live orders and the archive.
QString nextCode();
bool codeTaken(const QString& code, int exceptId, bool* failed = nullptr);

enum class SaveStatus { Saved, CodeTaken, Failed };
struct SaveResult {
    SaveStatus status = SaveStatus::Failed;
    QString code;    // Saved: the code stored; CodeTaken: the next free code, nothing stored
    QDateTime kdTime; // the opening time stored
};
// In one transaction: inserts the order (state 0, opening time now) or updates it (opening
// time and operator unchanged), marks its table occupied, and when it names a reservation of
// its table, sets that reservation to state 2 and moves it to the archive.
SaveResult save(const Order& o);

// The free table with this code; false unless exactly one free table has it.
bool freeTable(const QString& czCode, FreeTable* out);
// The minimum consumption of the table (0 when there is none).
double tablePrice(const QString& czCode);
// The live reservations in state 1 of the table, newest first.
QList<LiveReservation> tableReservations(const QString& czCode);
// The live reservation in state 1 with this code; false when there is none.
bool liveReservation(const QString& ydCode, LiveReservation* out);
// The latest order of the table: the one with the greatest order number.
QString latestOrderCode(const QString& czCode);
bool load(int id, Order* out);
}
