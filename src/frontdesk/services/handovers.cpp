#include "frontdesk/services/handovers.h"
#include "data/database.h"
#include "data/money.h"
#include "data/numberformat.h"

namespace Handovers {

SqlValue<ShiftStart> currentShift()
{
    const SqlValue<ShiftStart> last = Sql::firstRow<ShiftStart>(
        "select F_toDate, F_endPrice from JiaoBanR order by F_ID desc limit 1", {}, [](const QSqlQuery& q) {
            return ShiftStart{ParseDateTime(q.value(0).toString()), Money::round4(q.value(1).toDouble())};
        });
    if (!last || last.found())
        return last;
    return ShiftStart{QDateTime(QDate(2000, 1, 1), QTime(0, 0, 1)), 0};
}

SqlValue<double> takings(const QDateTime& from, const QDateTime& to)
{
    // The stored times are "yyyy-MM-dd HH:mm:ss" texts: text order is time order, and the
    // range is served by the index on the settlement time.
    const SqlValue<double> sum = Sql::number("select sum(F_YSprice) from t_jieZ where F_JZdate >= ? and F_JZdate <= ?",
                                             {StoredDateTime(from), StoredDateTime(to)});
    if (!sum)
        return sum;
    return Money::round4(sum.valueOr(0));
}

double endPrice(double begin, double takings, double handedIn, double added)
{
    return Money::round4(Money::round4(begin) + Money::round4(takings) - Money::round4(handedIn) + Money::round4(added));
}

SqlStatus save(const Handover& h)
{
    Transaction tx;
    if (const SqlStatus began = tx.began(); !began)
        return began;
    return tx.finish(Sql::exec("insert into JiaoBanR(F_fromDate,F_toDate,F_beginPrice,F_enterPrice,F_SJprice,F_BCprice,"
                               "F_endPrice,F_banCI,F_JBemp,F_memo1) values(?,?,?,?,?,?,?,?,?,?)",
                               {StoredDateTime(h.fromDate), StoredDateTime(h.toDate), Money::round4(h.beginPrice),
                                Money::round4(h.enterPrice), Money::round4(h.sjPrice), Money::round4(h.bcPrice),
                                Money::round4(h.endPrice), h.banCI.trimmed(), h.jbEmp.trimmed(), h.memo1.trimmed()}));
}
}
