/*
 * Reads where the current shift starts and what it took in, computes the balance handed over, and
 * stores a handover; each function reports a database failure by returning false. The shift start
 * comes from the newest JiaoBanR row, which is the kind of row save adds, so a saved handover
 * becomes the start of the next shift.
 */
#include "frontdesk/services/handover.h"
#include "data/database.h"
#include "data/money.h"
#include "data/numberformat.h"
#include "frontdesk/services/sqlrun.h"
#include <QSqlQuery>

namespace Handovers {

bool currentShift(QDateTime* from, double* beginPrice)
{
    QSqlQuery q;
    if (!FdSql::open(q, "select F_toDate, F_endPrice from JiaoBanR order by F_ID desc limit 1"))
        return false;
    // With no row yet, the shift starts at the fixed first time with a zero balance.
    if (q.next()) {
        *from = ParseDateTime(q.value(0).toString());
        *beginPrice = Money::round4(q.value(1).toDouble());
    } else {
        *from = QDateTime(QDate(2000, 1, 1), QTime(0, 0, 1));
        *beginPrice = 0;
    }
    return true;
}

bool takings(const QDateTime& from, const QDateTime& to, double* out)
{
    // The stored times are "yyyy-MM-dd HH:mm:ss" texts: text order is time order, and the
    // range is served by the index on the settlement time.
    double sum = 0;
    // Both ends of the range are included, and the sum is rounded only after a successful read.
    if (!FdSql::number("select sum(F_YSprice) from t_jieZ where F_JZdate >= ? and F_JZdate <= ?",
                       {FdSql::timeText(from), FdSql::timeText(to)}, &sum))
        return false;
    *out = Money::round4(sum);
    return true;
}

// Each term is rounded before it is added: 100 + 250.5 - 300 + 20 gives 70.5.
double endPrice(double begin, double takings, double handedIn, double added)
{
    return Money::round4(Money::round4(begin) + Money::round4(takings) - Money::round4(handedIn) + Money::round4(added));
}

bool save(const Handover& h)
{
    Transaction tx;
    if (!tx.active())
        return false;
    // The commit runs only when the insert succeeded, through the short-circuit of &&.
    return FdSql::exec("insert into JiaoBanR(F_fromDate,F_toDate,F_beginPrice,F_enterPrice,F_SJprice,F_BCprice,"
                       "F_endPrice,F_banCI,F_JBemp,F_memo1) values(?,?,?,?,?,?,?,?,?,?)",
                       {FdSql::timeText(h.fromDate), FdSql::timeText(h.toDate), Money::round4(h.beginPrice),
                        Money::round4(h.enterPrice), Money::round4(h.sjPrice), Money::round4(h.bcPrice),
                        Money::round4(h.endPrice), h.banCI.trimmed(), h.jbEmp.trimmed(), h.memo1.trimmed()})
        && tx.commit();
}

}
