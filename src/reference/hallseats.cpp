/*
 * Keeps a hall's seat count in t_ctInfo equal to the summed F_num of its tables in t_czInfo,
 * matching by trimmed hall name.
 */
#include "reference/hallseats.h"
#include "data/datamodule.h"
#include <QSqlQuery>

namespace HallSeats {

bool sumOfTables(const QString& hallName, int* seats)
{
    QSqlQuery q;
    // A hall with no tables gives a null sum, which is read as 0 seats.
    if (!Dm::Run(q, "select sum(F_num) from t_czInfo where F_ctName = ?", {hallName.trimmed()}))
        return false;
    *seats = q.next() ? int(q.value(0).toDouble()) : 0;
    return true;
}

bool recount(const QString& hallName)
{
    int seats = 0;
    if (!sumOfTables(hallName, &seats))
        return false;
    QSqlQuery q;
    return Dm::Run(q, "update t_ctInfo set F_num = ? where F_name = ?", {seats, hallName.trimmed()});
}
}
