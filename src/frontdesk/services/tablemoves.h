#pragma once
#include "data/sql.h"
#include <QDateTime>
#include <QList>
#include <QString>

// A party changing tables (餐桌换台), two parties becoming one bill (餐桌并台) and a table paying
// in several bills (拆单). Each runs in one transaction that first locks the orders involved
// and checks, on the rows as they are now, that they are still open and their tables in the
// state the screen saw: with several terminals the one that comes second is refused and
// writes nothing. Each writes its work-log row inside the same transaction. Nothing here
// shows a message.
//
// A merged order is closed without a settlement: its lines are moved to the order it joins,
// it takes the state OrderState::Merged with every amount 0, no settlement number, the merge
// time as its closing time (F_JZtime) and "并入 <order>" as its note (F_memo2), and goes to the
// archive with its number kept. The reports sum settled amounts (F_YSprice) and settlement
// rows; the merged order adds 0 to them and its lines count once, under the order that is
// settled. Member points and consumption are earned by the settlement of that order.
namespace TableMoves {

enum class Status {
    Done,
    OrderNotOpen,  // an order involved is no longer open (settled, merged or moved meanwhile)
    TableNotFree,  // 换台: the target table is no longer free, or names no table
    TableChanged,  // the source table is no longer occupied by the order
    SameTable,     // 换台 to the table the order is on; 并台 of an order with itself
    LinesChanged,  // 拆单: a line is gone or holds less than the quantity to split off
    NothingChosen, // 拆单: no line or quantity to split off
    Failed,
};
struct Result {
    Status status = Status::Failed;
    QString kdCode;    // 拆单: the number of the new order
    QString table;     // 并台: the table of the order merged away
    SqlStatus failure; // the database's failure for Failed
    explicit operator bool() const { return status == Status::Done; }
};

// 餐桌换台: every open order of the table fromTable (the order kdCode among them, usually the
// only one) moves with all its lines to the free table toTable: table code and hall on the
// orders and on their lines. toTable becomes occupied, fromTable free. A reservation of
// fromTable stays where it is. Logs "餐桌换台：<from> → <to>".
Result changeTable(const QString& kdCode, const QString& fromTable, const QString& toTable);

// 餐桌并台: every line of the open order fromKdCode moves to the open order intoKdCode by the
// rules of a line move (Consumption::insertMoved); fromKdCode is closed as merged (see above)
// and archived; its table is freed unless another order is still open on it. Logs
// "餐桌并台：<from order>(<table>) 并入 <into order>(<table>)".
Result merge(const QString& intoKdCode, const QString& fromKdCode, const QDateTime& when);

// One line, or part of its quantity, going to the new order of a split.
struct SplitPart {
    int lineId = 0;      // F_ID of the line
    double quantity = 0; // how much of its quantity goes (the whole quantity moves the line)
};
// The two halves of a line split by quantity: the quantities add up to the line's and the
// amounts to its amount, exactly. The moved amount is the line's amount in proportion to the
// quantity, rounded to the cent; the kept amount is the rest.
struct LineHalves {
    double movedQuantity = 0, movedTotal = 0;
    double keptQuantity = 0, keptTotal = 0;
};
LineHalves splitLine(double quantity, double total, double movedQuantity);

// 拆单: a new open order on the same table, numbered as an opening numbers it, with the
// header of kdCode (hall, table, minimum charge, guest, telephone, diners, waiter, opening
// time, member) and the note "拆自 <kdCode>", takes the chosen lines: a whole line moves as
// it is; a part quantity divides the line into two (splitLine), each keeping the item, price,
// rate, note, time and staff member. kdCode stays open on the table with the rest; the table
// stays occupied. Logs "拆单：<kdCode> → <new order>". operEmp is the new order's operator.
Result split(const QString& kdCode, const QList<SplitPart>& parts, const QString& operEmp);
}
