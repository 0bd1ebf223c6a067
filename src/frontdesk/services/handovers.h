#pragma once
#include "data/sql.h"
#include <QDateTime>
#include <QString>

// One shift handover (JiaoBanR).
struct Handover {
    QDateTime fromDate;    // F_fromDate, start of the shift
    QDateTime toDate;      // F_toDate, the handover
    double beginPrice = 0; // F_beginPrice, balance taken over
    double enterPrice = 0; // F_enterPrice, takings of the shift
    double sjPrice = 0;    // F_SJprice, handed in
    double bcPrice = 0;    // F_BCprice, added
    double endPrice = 0;   // F_endPrice, balance handed over
    QString banCI;         // F_banCI, shift name
    QString jbEmp;         // F_JBemp, operator handing over
    QString memo1;         // F_memo1
};

// Where the current shift starts.
struct ShiftStart {
    QDateTime from;        // the end of the last handover, or 2000-01-01 00:00:01 before the first
    double beginPrice = 0; // its handed-over balance, or 0
};

// The shift handover; nothing here shows a message.
namespace Handovers {
// The start of the current shift: the end of the last handover (the one with the greatest
// F_ID) and its handed-over balance.
SqlValue<ShiftStart> currentShift();
// The amounts of all settlements stamped from `from` to `to`, both included (0 when none),
// read through a range on the settlement time.
SqlValue<double> takings(const QDateTime& from, const QDateTime& to);
// balance taken over + takings - handed in + added, rounded to four decimals.
double endPrice(double begin, double takings, double handedIn, double added);
// Inserts the handover in one transaction; texts trimmed, amounts rounded to four decimals.
SqlStatus save(const Handover& handover);
}
