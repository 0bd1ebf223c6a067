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

// Where the current shift of an operator starts.
struct ShiftStart {
    QDateTime from;        // the end of the operator's last handover, or 2000-01-01 00:00:01 before the first
    double beginPrice = 0; // its handed-over balance, or 0
};

// The shift handover; nothing here shows a message. Every operator hands over their own
// shift: the settlements they made (t_jieZ.F_operEmp) since their own last handover, so two
// operators at two terminals each take their own takings. A shift runs from its start up to
// but not including its end: a settlement stamped in the second of a handover belongs to the
// next shift, and none is counted twice.
namespace Handovers {
// The start of the operator's current shift: the end of their last handover (the one with
// the greatest F_ID) and its handed-over balance.
SqlValue<ShiftStart> currentShift(const QString& operName);
// The amounts of the operator's settlements stamped from `from` up to `to`, `to` excluded (0
// when none), read through a range on the settlement time.
SqlValue<double> takings(const QDateTime& from, const QDateTime& to, const QString& operName);
// balance taken over + takings - handed in + added, rounded to four decimals.
double endPrice(double begin, double takings, double handedIn, double added);

enum class SaveStatus { Saved, AlreadyHandedOver, Failed };
struct SaveResult {
    SaveStatus status = SaveStatus::Failed;
    SqlStatus failure; // the database's failure for Failed
    explicit operator bool() const { return status == SaveStatus::Saved; }
};
// Inserts the handover in one transaction; texts trimmed, amounts rounded to four decimals.
// Refused with nothing written (AlreadyHandedOver) when the operator (F_JBemp) handed over
// since the shift started at fromDate, on another terminal, say: the same settlements would
// be counted again.
SaveResult save(const Handover& handover);
}
