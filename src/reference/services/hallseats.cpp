#include "reference/services/hallseats.h"
#include "data/sql.h"

namespace HallSeats {

bool sumOfTables(const QString& hallName, int* seats)
{
    const SqlValue<double> sum = Sql::number("select sum(F_num) from t_czInfo where F_ctName = ?", {hallName.trimmed()});
    if (!sum)
        return false;
    *seats = int(sum.valueOr(0));
    return true;
}

bool recount(const QString& hallName)
{
    int seats = 0;
    if (!sumOfTables(hallName, &seats))
        return false;
    return bool(Sql::exec("update t_ctInfo set F_num = ? where F_name = ?", {seats, hallName.trimmed()}));
}
}
