#pragma once
#include "data/sql.h"
#include "data/tablestate.h"
#include <QString>
#include <QStringList>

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
// The hall names in F_ID order (the board's tabs, every hall drop-down).
SqlValue<QStringList> names();
// The hall's own spelling of the name; no value when there is no such hall.
SqlValue<QString> storedName(const QString& name);
// Adds (id 0) or changes the hall and writes its seats; gives the seats written.
SqlValue<int> save(const Hall& hall);
}

namespace DiningTables {
// Adds (id 0) or changes the table; recounts the seats of its hall and of a hall it left.
SqlStatus save(const DiningTable& table);
// Deletes the table and recounts its hall's seats.
SqlStatus remove(int id, const QString& hall);
}
