#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

// One item line of an order (t_kaiDanDetail).
struct ConsumptionLine {
    int id = 0; // F_ID; 0 while the line is only on the screen
    QString kdCode;
    QString czCode;
    QString ctName;
    QString khName;
    QString khPhone;
    QString goodCode;
    QString goodName;
    QString unit;
    double price = 0;      // unit price
    double amount = 0;     // quantity
    double rate = 1;       // discount: stored, never used in an amount
    double totalPrice = 0; // price x quantity
    QString memo1;
    QDateTime date;
    int flag = 0; // 1 for a stored line (the column's default), 0 for a line added on the screen
    QString ywEmp;

    bool stored() const { return flag == 1; }
};

// The header of the order a table's consumption is entered on.
struct OrderHeader {
    QString czCode;
    QString kdCode;
    QString khName;
    QString khPhone;
    QString ctName;
    QString memo1;
};

// The target of a line moved to another open order.
struct MoveTarget {
    QString kdCode;
    QString czCode;
    QString khName;
    QString khPhone;
};

namespace Consumption {
// The table's latest order (the greatest order number); false when the table has none.
bool latestOrder(const QString& czCode, OrderHeader* out);
bool loadLines(const QString& czCode, const QString& kdCode, QList<ConsumptionLine>* out);
// A new line for an item: price, quantity, amount = price x quantity (rounded), rate 1.
ConsumptionLine newLine(const OrderHeader& order, const QString& goodCode, const QString& goodName,
                        const QString& unit, double price, double amount, const QString& operEmp,
                        const QDateTime& when);
// The stock of an item (0 when there is no such item).
double stockOf(const QString& goodCode);

// The pending changes of the consumption screen.
struct Changes {
    QList<ConsumptionLine> inserts; // lines added on the screen
    QList<ConsumptionLine> updates; // stored lines edited (by F_ID)
    QList<int> deletes;             // stored lines removed (F_ID)
    bool isEmpty() const { return inserts.isEmpty() && updates.isEmpty() && deletes.isEmpty(); }
};
// Writes every change in one transaction; on failure nothing is written.
bool save(const Changes& changes);

// The open order with that number other than the one named in except.
bool findOpenOrder(const QString& kdCode, const QString& except, MoveTarget* out);
enum class MoveStatus { Moved, NotOpen, LineGone, Failed };
// Moves a stored line to an open order, in one transaction: the line is inserted under the
// target (without its note, staff member and hall) and deleted from its order. Refused when
// the target is not an open order or the line is no longer stored (moved already).
MoveStatus moveLine(const ConsumptionLine& line, const MoveTarget& target, const QDateTime& when);
}
