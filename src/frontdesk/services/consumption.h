#pragma once
#include "data/sql.h"
#include "frontdesk/services/orders.h"
#include <QDateTime>
#include <QList>
#include <QString>

// The consumption of an order: its item lines added, edited, given away, deleted and moved to
// another open order. Lines are OrderLine (orders.h); nothing here shows a message.
namespace Consumption {
// A new line of the order for an item: price, quantity, amount = price × quantity (each
// rounded to four decimals), rate 1, not stored yet.
OrderLine newLine(const Order& order, const QString& goodCode, const QString& goodName, const QString& unit,
                  double price, double amount, const QString& operEmp, const QDateTime& when);

// The pending changes of the consumption screen.
struct Changes {
    QList<OrderLine> inserts; // lines added on the screen
    QList<OrderLine> updates; // stored lines edited (by F_ID)
    QList<int> deletes;       // stored lines removed (F_ID)
    bool isEmpty() const { return inserts.isEmpty() && updates.isEmpty() && deletes.isEmpty(); }
};
enum class SaveStatus { Saved, OrderNotOpen, Failed };
struct SaveResult {
    SaveStatus status = SaveStatus::Failed;
    SqlStatus failure; // the database's failure for Failed
    explicit operator bool() const { return status == SaveStatus::Saved; }
};
// Writes every change to the lines of the order kdCode in one transaction; on failure
// nothing is written. Refused with nothing written (OrderNotOpen) when no open order has that
// number any more (settled or emptied on another terminal meanwhile), when the number is
// empty, or when a line to insert names another order or no table: such a line would belong
// to no order. Edits and deletions touch only lines of that order.
SaveResult save(const QString& kdCode, const Changes& changes);

enum class MoveStatus { Moved, NotOpen, LineGone, Failed };
struct MoveResult {
    MoveStatus status = MoveStatus::Failed;
    SqlStatus failure; // the database's failure for Failed
};
// Moves a stored line to the open order with the number targetKdCode, in one transaction: the
// line is inserted under the target (without its note, staff member and hall) and deleted from
// its order. Refused when the target is not an open order other than the line's own, or has
// no number or table (NotOpen), or the line is no longer stored where it was (LineGone: moved
// already). Both orders are locked while the line moves, so a checkout of either on another
// terminal sees the line on one side only.
MoveResult moveLine(const OrderLine& line, const QString& targetKdCode, const QDateTime& when);
// The insert of a move, inside the caller's transaction: a copy of the line under the order
// target (its number, table, guest and telephone) with the line's item, unit, price, quantity,
// rate and amount, ordered at when; the note, staff member and hall stay behind. The caller
// deletes the line itself.
SqlStatus insertMoved(const OrderLine& line, const Order& target, const QDateTime& when);
}
