#pragma once
#include "data/sql.h"
#include "data/tablestate.h"
#include <QList>
#include <QString>
#include <optional>

// One table as the board lists it.
struct TableTile {
    QString code; // F_CZcode
    int status = TableState::Free;
};

// How many tables there are and how many are in each state the board counts.
struct TableCounts {
    int total = 0;
    int occupied = 0;
    int reserved = 0;
    int free = 0;
};

// A table's own row (t_czInfo).
struct DiningTableRow {
    int id = 0;
    QString code;      // F_CZcode
    QString hall;      // F_CTname
    QString seats;     // F_num, digits as text
    QString minCharge; // F_price as stored
    QString note;      // F_mem
    int status = TableState::Free;
};

// The tables as the front desk sees them: listing by hall and state, counting, state changes.
namespace Tables {
// The tables of a hall (every hall for an empty name) in code order. With states given only
// the tables in one of them; with none every table of the hall.
SqlValue<QList<TableTile>> load(const QString& hall, const QList<int>& states);
// The counts of one hall, or of every hall without a name, from one grouped query.
SqlValue<TableCounts> count(const std::optional<QString>& hall);
// The table's code as stored (the letter case of the row); no value when there is no such table.
SqlValue<QString> storedCode(const QString& code);
// The table's row; no value when there is no such table.
SqlValue<DiningTableRow> row(const QString& code);
// The free table with that code (the code trimmed); no value when there is no such table or
// it is not free.
SqlValue<DiningTableRow> freeTable(const QString& code);
// Sets the table's state (a TableState code).
SqlStatus setState(const QString& code, int status);
// Gives the table the state unless it is occupied or out of service (another terminal opened
// it meanwhile, say): then false. The update checks the condition itself, so of two terminals
// only the first changes the row. A code that names no table claims nothing and gives true,
// as an order's or a reservation's table code is free text.
SqlValue<bool> claim(const QString& code, int status);
// Gives the free table the state: false when it is no longer free (another terminal opened,
// reserved or stopped it meanwhile) or names no table. Of two terminals only the first
// changes the row.
SqlValue<bool> claimFree(const QString& code, int status);
// The number of open orders on the table, leaving out the order exceptKdCode.
SqlValue<int> openOrders(const QString& code, const QString& exceptKdCode = {});
// Frees the table when no open order is left on it (the last of its bills settled or merged
// away); a table with another open order (a bill split off) stays as it is.
SqlStatus freeWhenEmpty(const QString& code);
// Frees the table. A reserved table's reservations are archived at the same time, each with
// state Released, in one transaction with the state change.
SqlStatus makeFree(const QString& code, bool wasReserved);
// Takes the table out of service.
SqlStatus takeOutOfService(const QString& code);
}
