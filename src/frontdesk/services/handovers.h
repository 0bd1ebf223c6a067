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
    QString jbEmp;         // who handed it over (empty before the first)
};

// The shift handover; nothing here shows a message. A shift runs from its start up to but not
// including its end: a settlement stamped in the second of a handover belongs to the next
// shift, and none is counted twice.
namespace Handovers {
// How handovers follow each other.
// - Single: one cash drawer. The previous handover is the one with the greatest F_ID,
//   whoever made it; the takings are every settlement of the period, whoever took it; the
//   balance handed over is the next shift's opening balance.
// - PerOperator: several counters, each with its own drawer and cashier. Every operator
//   hands over their own shift: their own settlements (t_jieZ.F_operEmp) since their own
//   last handover, so two operators at two terminals each take their own takings.
enum class Chain { Single, PerOperator };
// The chain config.ini asks for: PerOperator when [config] bJBperOper is true, else Single.
Chain configuredChain();

// The start of the current shift of the chain (operName matters for PerOperator only): the
// end of the last handover (the one with the greatest F_ID) and its handed-over balance.
SqlValue<ShiftStart> currentShift(Chain chain, const QString& operName);
// The amounts of the settlements stamped from `from` up to `to`, `to` excluded (0 when none),
// read through a range on the settlement time; for PerOperator only the operator's own.
SqlValue<double> takings(Chain chain, const QDateTime& from, const QDateTime& to, const QString& operName);
// balance taken over + takings - handed in + added, rounded to four decimals.
double endPrice(double begin, double takings, double handedIn, double added);

enum class SaveStatus { Saved, AlreadyHandedOver, Failed };
struct SaveResult {
    SaveStatus status = SaveStatus::Failed;
    QString handedOverBy; // AlreadyHandedOver: who made the handover that came first
    SqlStatus failure;    // the database's failure for Failed
    explicit operator bool() const { return status == SaveStatus::Saved; }
};
// Inserts the handover in one transaction; texts trimmed, amounts rounded to four decimals.
// Refused with nothing written (AlreadyHandedOver) when the chain moved on since the shift
// started at fromDate: another terminal handed over meanwhile (anyone for Single, the same
// operator F_JBemp for PerOperator), and the same settlements would be counted again. Two
// terminals saving at once wait for each other, so the second one sees the first one's row;
// the shift read again (currentShift) starts from it.
SaveResult save(Chain chain, const Handover& handover);
}
