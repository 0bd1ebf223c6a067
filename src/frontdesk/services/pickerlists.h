#pragma once
#include "data/sql.h"
#include <QList>
#include <QString>
#include <QVariantList>

class QSqlQueryModel;

// The lists of the table, reservation and order pickers: every column of the live rows that
// match the picker's filters. Typed values are bound and matched as typed ('%' and '_' are no
// wildcards).
namespace PickerLists {

enum Kind {
    Tables,       // t_czInfo, by table code
    Reservations, // pending reservations (t_YuDingD), by reservation number
    Orders,       // open orders (t_kaiDanD), by order number
};

struct Filters {
    QList<int> states;  // tables: the table states the picker's mode offers (empty: every state)
    int state = -1;     // tables: the one state chosen in the picker (a TableState code), -1 any
    QString leaveOut;   // orders: an order number left out (the order being moved from)
    QString hall;       // the hall name begins with it
    QString prefix;     // reservations: the number begins with it; orders: the waiter's name
    QString text;       // found inside the kind's search fields
};

struct Statement {
    QString sql;
    QVariantList params;
};
Statement statement(Kind kind, const Filters& filters);
SqlStatus open(QSqlQueryModel* model, Kind kind, const Filters& filters);
}
