#include "frontdesk/services/handovers.h"
#include "data/database.h"
#include "data/money.h"
#include "data/numberformat.h"

namespace Handovers {

namespace {
// The operator's last handover: its end and its handed-over balance.
SqlValue<ShiftStart> lastHandover(const QString& operName)
{
    return Sql::firstRow<ShiftStart>(
        "select F_toDate, F_endPrice from JiaoBanR where F_JBemp = ? order by F_ID desc limit 1", {operName.trimmed()},
        [](const QSqlQuery& q) {
            return ShiftStart{ParseDateTime(q.value(0).toString()), Money::round4(q.value(1).toDouble())};
        });
}
}

SqlValue<ShiftStart> currentShift(const QString& operName)
{
    const SqlValue<ShiftStart> last = lastHandover(operName);
    if (!last || last.found())
        return last;
    return ShiftStart{QDateTime(QDate(2000, 1, 1), QTime(0, 0, 1)), 0};
}

SqlValue<double> takings(const QDateTime& from, const QDateTime& to, const QString& operName)
{
    // The stored times are "yyyy-MM-dd HH:mm:ss" texts: text order is time order, and the
    // range is served by the index on operator and settlement time.
    const SqlValue<double> sum =
        Sql::number("select sum(F_YSprice) from t_jieZ where F_operEmp = ? and F_JZdate >= ? and F_JZdate < ?",
                    {operName.trimmed(), StoredDateTime(from), StoredDateTime(to)});
    if (!sum)
        return sum;
    return Money::round4(sum.valueOr(0));
}

double endPrice(double begin, double takings, double handedIn, double added)
{
    return Money::round4(Money::round4(begin) + Money::round4(takings) - Money::round4(handedIn) + Money::round4(added));
}

SaveResult save(const Handover& h)
{
    SaveResult result;
    const QString oper = h.jbEmp.trimmed();
    Transaction tx;
    if (result.failure = tx.began(); !result.failure)
        return result;
    // Two terminals of one operator handing over at once: the second waits for the first and
    // then finds the shift handed over (also for an operator no longer in the list).
    SqlValue<ShiftStart> last = Sql::lockName("JiaoBanR:" + oper);
    if (last)
        last = lastHandover(oper);
    if (!last) {
        result.failure = last;
        return result;
    }
    if (last.found() && StoredDateTime(last.value->from) != StoredDateTime(h.fromDate)) {
        result.status = SaveStatus::AlreadyHandedOver;
        return result;
    }
    result.failure =
        tx.finish(Sql::exec("insert into JiaoBanR(F_fromDate,F_toDate,F_beginPrice,F_enterPrice,F_SJprice,F_BCprice,"
                            "F_endPrice,F_banCI,F_JBemp,F_memo1) values(?,?,?,?,?,?,?,?,?,?)",
                            {StoredDateTime(h.fromDate), StoredDateTime(h.toDate), Money::round4(h.beginPrice),
                             Money::round4(h.enterPrice), Money::round4(h.sjPrice), Money::round4(h.bcPrice),
                             Money::round4(h.endPrice), h.banCI.trimmed(), oper, h.memo1.trimmed()}));
    if (result.failure)
        result.status = SaveStatus::Saved;
    return result;
}
}
