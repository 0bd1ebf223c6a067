#pragma once
#include "data/sql.h"
#include "data/tablestate.h"
#include <QString>
#include <QStringList>

class QSqlQueryModel;

// A dining hall (t_ctInfo).
struct Hall {
    int id = 0;       // 0 for a new hall
    QString name;     // F_name, unique; tables refer to their hall by it
    QString note;     // F_mem
};

// A dining table as it is set up (t_czInfo).
struct DiningTable {
    int id = 0;             // 0 for a new table
    QString code;           // F_CZcode, unique over all halls
    QString hall;           // F_CTname
    QString seats;          // F_num, digits as text
    double minCharge = 0;   // F_price
    QString note;           // F_mem
    int status = TableState::Free;
};

// Halls and tables as they are set up. The saves keep the rules that a hall name and a table
// code are unique (checked inside the write transaction, backed by unique indexes: a clash
// fails with SqlStatus::duplicate) and that a hall's seats are the sum of its tables' seats.
namespace Halls {
enum Order { ByCreation, ByName };
// The hall names in F_ID order (the board's tabs, the hall drop-downs) or by name (the table
// picker's filter).
SqlValue<QStringList> names(Order order = ByCreation);
// The hall list of the hall and table setup: every column, in F_ID order.
SqlStatus openList(QSqlQueryModel* model);
// The hall's own spelling of the name; no value when there is no such hall.
SqlValue<QString> storedName(const QString& name);
// Adds (id 0) or changes the hall and writes its seats; gives the seats written.
SqlValue<int> save(const Hall& hall);
// Deletes the hall row; its tables keep the hall's name.
SqlStatus remove(int id);
}

namespace DiningTables {
// Adds (id 0) or changes the table; recounts the seats of its hall and of a hall it left.
SqlStatus save(const DiningTable& table);
// Deletes the table and recounts its hall's seats.
SqlStatus remove(int id, const QString& hall);
// The tables of one hall, every column, in code order.
SqlStatus openForHall(QSqlQueryModel* model, const QString& hall);
// The minimum consumption of the table with that code in that hall; no value when there is none.
SqlValue<double> minCharge(const QString& code, const QString& hall);
}
