/*
 * Derives a hall's seat count from its tables. sumOfTables adds up F_num of the tables naming the
 * trimmed hall, and recount writes that sum into the hall row.
 */
#include "reference/services/hallseats.h"

namespace HallSeats {

SqlValue<int> sumOfTables(const QString& hallName)
{
    const SqlValue<double> sum = Sql::number("select sum(F_num) from t_czInfo where F_ctName = ?", {hallName.trimmed()});
    if (!sum)
        return static_cast<const SqlStatus&>(sum);
    return int(sum.valueOr(0));
}

SqlStatus recount(const QString& hallName)
{
    const SqlValue<int> seats = sumOfTables(hallName);
    if (!seats)
        return seats;
    return Sql::exec("update t_ctInfo set F_num = ? where F_name = ?", {seats.valueOr(0), hallName.trimmed()});
}
}
