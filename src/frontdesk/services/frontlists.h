#pragma once
#include "data/sql.h"
#include <QDateTime>
#include <QString>
#include <QStringList>

class QSqlQueryModel;

// What the lists of live reservations and orders filter by. Table and column names come from
// the list's description in the program, never from input; every typed value is bound.
struct FrontListFilter {
    QString table;          // t_YuDingD or t_kaiDanD
    QString dateField;      // the time the period filters
    bool fromChecked = false;
    QDateTime from;
    bool toChecked = false;
    QDateTime to;
    QString searchField;    // the column the text is looked for in; empty: no search
    QString text;           // anywhere in the column
    int state = 0;          // F_status; 0 for every state
    QString sideField;      // the side list's column; empty: every value
    QString sideValue;
};

namespace FrontLists {
// Every column of the rows the filter lets through, in F_ID order.
SqlStatus open(QSqlQueryModel* model, const FrontListFilter& filter);
// The side list's values of one column: each non-empty value once, in the order it first
// appeared.
SqlValue<QStringList> sideValues(const QString& table, const QString& field);
}
