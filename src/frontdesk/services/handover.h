#pragma once
#include <QDateTime>
#include <QString>

// One shift handover (JiaoBanR).
struct Handover {
    QDateTime fromDate;
    QDateTime toDate;
    double beginPrice = 0; // balance taken over
    double enterPrice = 0; // takings of the shift
    double sjPrice = 0;    // handed in
    double bcPrice = 0;    // added
    double endPrice = 0;   // balance handed over
    QString banCI;
    QString jbEmp;
    QString memo1;
};

namespace Handovers {
// The start of the current shift: the end of the last handover (the one with the greatest
// F_ID) and its handed-over balance, or 2000-01-01 00:00:01 and 0 before the first handover.
bool currentShift(QDateTime* from, double* beginPrice);
// The amounts of all settlements stamped from `from` to `to`, both included (0 when none),
// read through a range on the settlement time.
bool takings(const QDateTime& from, const QDateTime& to, double* out);
// balance taken over + takings - handed in + added, rounded to four decimals.
double endPrice(double begin, double takings, double handedIn, double added);
// Inserts the handover in one transaction.
bool save(const Handover& h);
}
