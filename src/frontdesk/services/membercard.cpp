/*
 * Looks up a member card for checkout, decides whether it may pay from its balance, and rewrites
 * the member's totals from the settlement and top-up history. recomputeTotals opens no transaction
 * itself, so its updates stand or fall with whatever transaction surrounds the call.
 */
#include "frontdesk/services/membercard.h"
#include "data/money.h"
#include "frontdesk/services/sqlrun.h"
#include <QSqlQuery>

namespace MemberCards {

namespace {
const QString kUnusable = QStringLiteral("不可用");
}

bool find(const QString& hyCode, MemberCard* out)
{
    QSqlQuery q;
    if (!FdSql::open(q, "select F_hycode,F_name,F_jibie,F_rate,F_beginJE,F_hyJF,F_hyXF,F_HYstatus from t_member "
                        "where F_useFlag = 0 and F_hycode = ?",
                     {hyCode.trimmed()}))
        return false;
    int n = 0;
    MemberCard m;
    // A second matching row ends the read at once with false, so a card number held by two live
    // members is never used.
    while (q.next()) {
        if (++n > 1)
            return false;
        m = MemberCard{q.value(0).toString(),   q.value(1).toString(),   q.value(2).toString(),
                       q.value(3).toDouble(),   q.value(4).toDouble(),   q.value(5).toDouble(),
                       q.value(6).toDouble(),   q.value(7).toString()};
    }
    if (n != 1)
        return false;
    *out = m;
    return true;
}

bool usableForPayment(const QString& hyCode)
{
    MemberCard m;
    // An empty number is refused before any query runs, and the status is trimmed before it is
    // compared with kUnusable.
    return !hyCode.trimmed().isEmpty() && find(hyCode, &m) && m.status.trimmed() != kUnusable;
}

bool recomputeTotals(const QString& hyCode)
{
    const QString card = hyCode.trimmed();
    double settled = 0, points = 0, toppedUp = 0, paidByCard = 0;
    if (!FdSql::number("select sum(F_YSprice) from t_jieZ where F_HyCode = ?", {card}, &settled)
        || !FdSql::number("select sum(F_AddJF) from t_jieZ where F_HyCode = ?", {card}, &points)
        || !FdSql::number("select sum(F_YHprice) from t_xuFeiRec where F_HYcode = ?", {card}, &toppedUp)
        || !FdSql::number("select sum(F_YSprice) from t_jieZ where F_JZflag = 1 and F_HyCode = ?", {card}, &paidByCard))
        return false;
    QSqlQuery q;
    if (!FdSql::open(q, "select F_ID,F_beginXF,F_beginJF from t_member where F_hycode = ?", {card}))
        return false;
    struct Row {
        int id;
        double beginXF, beginJF;
    };
    // All rows are collected before the first update runs, so no update runs while q is still
    // being stepped through.
    QList<Row> rows;
    while (q.next())
        rows << Row{q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble()};
    // For example, top-ups of 500 and card payments of 120.5 give 379.5. That balance is written
    // to every row with this number, withdrawn or not.
    const double balance = Money::round4(Money::round4(toppedUp) - Money::round4(paidByCard));
    for (const Row& r : rows)
        if (!FdSql::exec("update t_member set F_hyXF = ?,F_hyJF = ?,F_beginJE = ? where F_ID = ?",
                         {Money::round4(r.beginXF + Money::round4(settled)), Money::round4(r.beginJF + Money::round4(points)),
                          balance, r.id}))
            return false;
    return true;
}

}
