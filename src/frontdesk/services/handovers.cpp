#include "frontdesk/services/handovers.h"
#include "data/configini.h"
#include "data/database.h"
#include "data/money.h"
#include "data/numberformat.h"

namespace Handovers {

namespace {
// The last handover of the chain: its end, its handed-over balance and who made it.
SqlValue<ShiftStart> lastHandover(Chain chain, const QString& operName)
{
    const auto read = [](const QSqlQuery& q) {
        return ShiftStart{ParseDateTime(q.value(0).toString()), Money::round4(q.value(1).toDouble()),
                          q.value(2).toString()};
    };
    if (chain == Chain::Single)
        return Sql::firstRow<ShiftStart>(
            "select F_toDate, F_endPrice, F_JBemp from JiaoBanR order by F_ID desc limit 1", {}, read);
    return Sql::firstRow<ShiftStart>(
        "select F_toDate, F_endPrice, F_JBemp from JiaoBanR where F_JBemp = ? order by F_ID desc limit 1",
        {operName.trimmed()}, read);
}
}

Chain configuredChain()
{
    return ConfigIni::shared().readBool("config", "bJBperOper", false) ? Chain::PerOperator : Chain::Single;
}

SqlValue<ShiftStart> currentShift(Chain chain, const QString& operName)
{
    const SqlValue<ShiftStart> last = lastHandover(chain, operName);
    if (!last || last.found())
        return last;
    return ShiftStart{QDateTime(QDate(2000, 1, 1), QTime(0, 0, 1)), 0, QString()};
}

SqlValue<double> takings(Chain chain, const QDateTime& from, const QDateTime& to, const QString& operName)
{
    // The stored times are "yyyy-MM-dd HH:mm:ss" texts: text order is time order, and the
    // range is served by the index on the settlement time (with the operator for PerOperator).
    const SqlValue<double> sum =
        chain == Chain::Single
            ? Sql::number("select sum(F_YSprice) from t_jieZ where F_JZdate >= ? and F_JZdate < ?",
                          {StoredDateTime(from), StoredDateTime(to)})
            : Sql::number("select sum(F_YSprice) from t_jieZ where F_operEmp = ? and F_JZdate >= ? and F_JZdate < ?",
                          {operName.trimmed(), StoredDateTime(from), StoredDateTime(to)});
    if (!sum)
        return sum;
    return Money::round4(sum.valueOr(0));
}

double endPrice(double begin, double takings, double handedIn, double added)
{
    return Money::round4(Money::round4(begin) + Money::round4(takings) - Money::round4(handedIn) + Money::round4(added));
}

SaveResult save(Chain chain, const Handover& h)
{
    SaveResult result;
    const QString oper = h.jbEmp.trimmed();
    Transaction tx;
    if (result.failure = tx.began(); !result.failure)
        return result;
    // Two terminals handing over the same chain at once: the second waits for the first and
    // then finds the chain moved on (also for an operator no longer in the list).
    SqlValue<ShiftStart> last = Sql::lockName(chain == Chain::Single ? QStringLiteral("JiaoBanR")
                                                                     : "JiaoBanR:" + oper);
    if (last)
        last = lastHandover(chain, oper);
    if (!last) {
        result.failure = last;
        return result;
    }
    if (last.found() && StoredDateTime(last.value->from) != StoredDateTime(h.fromDate)) {
        result.status = SaveStatus::AlreadyHandedOver;
        result.handedOverBy = last.value->jbEmp;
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
