#pragma once
#include "data/sql.h"
#include <QString>
#include <QStringList>

class QSqlQueryModel;

class QSqlQuery;

// A catalogue item: a dish, drink or service (t_Goods).
struct Good {
    int id = 0;          // 0 for a new item
    QString type;        // F_type, the kind (code list goodtype)
    QString code;        // F_code, unique
    QString name;        // F_name
    QString spec;        // F_spec
    QString address;     // F_address, origin
    QString unit;        // F_unit
    double price1 = 0;   // F_price1, selling price
    double price2 = 0;   // F_price2, purchase price
    double amount = 0;   // F_amount, stock
    double rate = 0;     // F_rate, lowest discount
    QString mem;         // F_mem
};

// A stock booking: goods received or returned (T_goodJHrec), with the item's new stock.
struct StockBookingEntry {
    int goodId = 0;      // the item's F_ID
    QString goodCode;    // F_GoodCode
    QString day;         // F_editDate, "yyyy-MM-dd HH:mm:ss"
    double quantity = 0; // F_amount, always positive
    QString memo;        // F_memo1
    double price1 = 0;   // F_price1 of the item at the time
    double price2 = 0;   // F_price2 of the item at the time
    QString operName;    // F_OperName
    int kind = 1;        // F_OperFlag, a StockBooking code
    double newStock = 0; // the item's stock afterwards
};

namespace Catalogue {
// The item with that identity; no value when there is none.
SqlValue<Good> load(int id);
// Adds (id 0) or changes the item; gives its F_ID. A code another item has fails with
// SqlStatus::duplicate; the check runs inside the write transaction.
SqlValue<int> save(const Good& good);
// Writes the item's new stock and the booking row together.
SqlStatus book(const StockBookingEntry& booking);
// The stock of the item with that code; no value when there is no such item.
SqlValue<double> stock(const QString& code);

// ---- the catalogue's list
// Every column of the items of a kind (the kind's start typed; empty: every kind) whose code,
// name or origin holds the text (empty: any), by code.
SqlStatus openList(QSqlQueryModel* model, const QString& kind, const QString& text);
// The kinds offered by the list's filter: each name of the goodtype code list once.
SqlValue<QStringList> kinds();
// Deletes the item with that identity.
SqlStatus remove(int id);
// Every item, every column, in stored order (the consumption editor's catalogue).
SqlStatus openAll(QSqlQuery& query);
// The items whose code or name contains the text (every item for an empty text), in code order;
// the text is matched as typed.
SqlStatus openMatching(QSqlQuery& query, const QString& text);
}
