#pragma once
#include "data/codes.h"
#include "data/sql.h"
#include <QString>

class QSqlQueryModel;

// An order: a table opened for a party (t_kaiDanD, archived in t_kaiDanDold). At checkout the
// same row receives the settlement figures. Times are text "yyyy-MM-dd HH:mm:ss"; money is
// held as double with up to four decimals and never rounded.
struct Order {
    int id = 0;
    QString kdCode;     // F_KDcode, "KD" + yyyymm + three digits
    QString ctName;     // F_CTname, hall
    QString czCode;     // F_CZcode, table
    QString zdxfPrice;  // F_ZDXFprice, minimum charge copied from the table (stored as text)
    QString khName;     // F_KHname, guest
    QString khPhone;    // F_KHphone
    int khNum = 0;      // F_KHnum, diners
    QString fwEmp;      // F_FWemp, waiter
    QString kdTime;     // F_KDtime, when the table was opened
    QString ydCode;     // F_YDcode, the reservation it came from, or empty
    bool ifHuiY = false; // F_IFhuiY, the guest is a member
    QString hyCode;     // F_HYcode, member card number
    QString memo1;      // F_memo1, note
    int status = OrderState::Open;
    QString operEmp;    // F_operEmp, operator
    // Filled by checkout:
    QString jzCode;     // F_JZcode, settlement number
    QString jzTime;     // F_JZtime
    QString xfType;     // F_XFtype, points ratio chosen
    double addJF = 0;   // F_AddJF, points added
    double xfPrice = 0; // F_XFprice, consumption total
    double mlPrice = 0; // F_MLprice, amount waived
    double ysPrice = 0; // F_YSprice, amount due and received
    QString memo2;      // F_memo2, settlement note
    int jzStatus = 0;   // F_JZstatus, an OrderPayment code
    QString skType;     // F_SKtype, payment kind
    QString skEmp;      // F_SKemp, cashier
};

// One item line of an order (t_kaiDanDetail, archived in t_kaiDanDetailold).
struct OrderLine {
    int id = 0;           // 0 for a line not stored yet
    QString kdCode;       // F_KDcode
    QString czCode;       // F_czCode
    QString ctName;       // F_ctName
    QString khName;       // F_KHname
    QString khPhone;      // F_KHphone
    QString goodCode;     // F_goodCode, catalogue item code
    QString goodName;     // F_goodName
    QString unit;         // F_unit
    double rate = 1;      // F_rate, discount: shown and stored, never applied to an amount
    double amount = 1;    // F_amount, quantity
    double price = 0;     // F_price, unit price; 0 on a line given away
    double totalPrice = 0; // F_totalprice = price × amount
    QString memo1;        // F_memo1, note
    QString date;         // F_date, when it was ordered
    int flag = 0;         // F_flag: 1 on every stored line (the column's default), 0 before saving
    QString ywEmp;        // F_YWemp, operator who entered it

    bool stored() const { return flag == 1; }
};

// A settlement (t_jieZ): one row per settled order.
struct Settlement {
    int id = 0;
    QString jzCode;       // F_JZcode, "JZ" + yyyymm + three digits
    QString jzDate;       // F_JZdate
    QString czCode;       // F_CZcode
    QString kdCode;       // F_KDcode
    QString khName;       // F_KHname
    QString khPhone;      // F_KHphone
    QString skType;       // F_SKtype, payment kind
    QString skEmp;        // F_SKemp, cashier
    double ysPrice = 0;   // F_YSprice, amount due and received
    double addJF = 0;     // F_AddJF, points added
    double khzfPrice = 0; // F_KHZFprice, amount the guest handed over
    double zlPrice = 0;   // F_ZLprice, change given
    QString memo1;        // F_memo1, settlement note
    QString operEmp;      // F_operEmp
    QString hyCode;       // F_HyCode, member card, empty for a guest who is no member
    int jzFlag = SettlementPayment::PaidNow; // F_JZflag
};

namespace Orders {
// The table's current order: the one with the greatest order number. No value without one.
SqlValue<QString> latestCode(const QString& czCode);
SqlValue<Order> latest(const QString& czCode);
// The sum of the line amounts of an order on a table (no value without lines).
SqlValue<double> total(const QString& czCode, const QString& kdCode);
// The lines of an order on a table in the order they were entered.
SqlValue<QList<OrderLine>> lines(const QString& czCode, const QString& kdCode);
// The same lines in a query model, every column, for a grid.
SqlStatus openLines(QSqlQueryModel* model, const QString& czCode, const QString& kdCode);
// An empty line list with every column (a grid shows no rows but keeps its columns).
SqlStatus openNoLines(QSqlQueryModel* model);
}
