#pragma once
#include "data/codes.h"
#include "data/sql.h"
#include <QDateTime>
#include <QList>
#include <QString>

class QSqlQueryModel;

// An order: a table opened for a party (t_kaiDanD, archived in t_kaiDanDold). At checkout the
// same row receives the settlement figures. Times are stored as text "yyyy-MM-dd HH:mm:ss";
// amounts of money are rounded to four decimals (Money::round4) before they are stored.
struct Order {
    int id = 0;           // F_ID; 0 for an order not stored yet
    QString kdCode;       // F_KDcode, "KD" + yyyymm + serial
    QString ctName;       // F_CTname, hall
    QString czCode;       // F_CZcode, table
    double zdxfPrice = 0; // F_ZDXFprice, minimum charge of the table
    QString khName;       // F_KHname, guest
    QString khPhone;      // F_KHphone
    int khNum = 0;        // F_KHnum, diners
    QString fwEmp;        // F_FWemp, waiter
    QDateTime kdTime;     // F_KDtime, when the table was opened: set on insert, kept on edit
    QString ydCode;       // F_YDcode, the reservation it came from, or empty
    bool ifHuiY = false;  // F_IFhuiY, the guest is a member
    QString hyCode;       // F_HYcode, member card number
    QString memo1;        // F_memo1, note
    int status = OrderState::Open;
    QString operEmp;      // F_operEmp, operator: written on insert, replaced by the cashier at checkout
    // Filled by checkout:
    QString jzCode;       // F_JZcode, settlement number
    QDateTime jzTime;     // F_JZtime
    QString xfType;       // F_XFtype, points ratio chosen
    double addJF = 0;     // F_AddJF, points added
    double xfPrice = 0;   // F_XFprice, consumption total
    double mlPrice = 0;   // F_MLprice, amount waived
    double ysPrice = 0;   // F_YSprice, amount due and received
    QString memo2;        // F_memo2, settlement note
    int jzStatus = 0;     // F_JZstatus, an OrderPayment code
    QString skType;       // F_SKtype, payment kind
    QString skEmp;        // F_SKemp, cashier
};

// One item line of an order (t_kaiDanDetail, archived in t_kaiDanDetailold).
struct OrderLine {
    int id = 0;            // F_ID; 0 for a line that is only on the screen
    QString kdCode;        // F_KDcode
    QString czCode;        // F_czCode
    QString ctName;        // F_ctName
    QString khName;        // F_KHname
    QString khPhone;       // F_KHphone
    QString goodCode;      // F_goodCode, catalogue item code
    QString goodName;      // F_goodName
    QString unit;          // F_unit
    double rate = 1;       // F_rate, discount: shown and stored, never applied to an amount
    double amount = 1;     // F_amount, quantity
    double price = 0;      // F_price, unit price; 0 on a line given away
    double totalPrice = 0; // F_totalprice = price × amount
    QString memo1;         // F_memo1, note
    QDateTime date;        // F_date, when it was ordered
    int flag = 0;          // F_flag: 1 on every stored line (the column's default), 0 before saving
    QString ywEmp;         // F_YWemp, operator who entered it

    bool stored() const { return flag == 1; }
};

// Orders as the front desk opens, lists and looks them up. Nothing here shows a message.
namespace Orders {
// "KD" + yyyymm + serial: the next number of the month over the live orders and the archive
// (Numbering::nextDocCodeFor).
SqlValue<QString> nextCode();
// True when the number belongs to a live order other than exceptId or to an archived one.
SqlValue<bool> codeTaken(const QString& code, int exceptId);

enum class SaveStatus { Saved, CodeTaken, TableNotFree, Failed };
struct SaveResult {
    SaveStatus status = SaveStatus::Failed;
    int id = 0;        // Saved: the order's F_ID
    QString code;      // Saved: the number stored; CodeTaken: the next free number, nothing stored
    QDateTime kdTime;  // the opening time stored
    SqlStatus failure; // the database's failure for Failed
};
// In one transaction: inserts the order (state Open, opening time now, the operator) or
// updates it (opening time and operator unchanged), marks its table occupied, and when it
// names a reservation of its table, seats that reservation (Reservations::seat). A number
// taken meanwhile (checked inside the transaction, backed by the unique index) saves nothing.
// A new order claims its table: a table already occupied or out of service refuses it, so of
// two terminals opening the same table one saves and the other gets TableNotFree with nothing
// written (a table code that names no table is stored as typed). When both the number and
// the table of a new order were taken meanwhile (two editors opened for the same table drew
// the same number), the answer is TableNotFree.
SaveResult save(const Order& order);

// The order with that identity; no value when there is none.
SqlValue<Order> load(int id);
// The table's current order: the one with the greatest order number by value (a serial past
// 999 is longer: KD2024031000 follows KD202403999). No value without one.
SqlValue<QString> latestCode(const QString& czCode);
SqlValue<Order> latest(const QString& czCode);
// The open order with that number; no value when no open order has it.
SqlValue<Order> findOpen(const QString& kdCode);
// The same inside a write transaction, with the order's row locked until the transaction
// ends: a checkout and a save of its lines on another terminal wait for each other, so a
// write that found the order open works on the lines as they are. No value for an empty
// number.
SqlValue<Order> lockOpen(const QString& kdCode);
// The sum of the amounts of all lines of the order (0 without lines): what checkout archives.
SqlValue<double> linesTotal(const QString& kdCode);
// The sum of the line amounts of an order on a table (no value without lines).
SqlValue<double> total(const QString& czCode, const QString& kdCode);
// The lines of an order on a table in the order they were entered.
SqlValue<QList<OrderLine>> lines(const QString& czCode, const QString& kdCode);
// Every line of the order, whatever table it names, in the order they were entered.
SqlValue<QList<OrderLine>> allLines(const QString& kdCode);
// The line with that identity if it belongs to the order; no value otherwise.
SqlValue<OrderLine> line(int id, const QString& kdCode);
// The same lines in a query model, every column, for a grid; or in a query to copy from.
SqlStatus openLines(QSqlQueryModel* model, const QString& czCode, const QString& kdCode);
SqlStatus openLines(QSqlQuery& query, const QString& czCode, const QString& kdCode);
// An empty line list with every column (a grid shows no rows but keeps its columns).
SqlStatus openNoLines(QSqlQueryModel* model);

// ---- the list screen's delete
// Deletes the live order with that identity (the list's "删除"); nothing else changes.
SqlStatus remove(int id);
}
