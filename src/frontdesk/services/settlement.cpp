/*
 * Checks out an order. settle trims and rounds the screen's figures, refuses an unusable card and
 * takes a free settlement number. It then stamps the open order, frees its table, writes the
 * settlement, recomputes the member and archives the lines and the order, committing only when
 * every step has succeeded. Failures come back as Status::Failed with no detail.
 */
#include "frontdesk/services/settlement.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "data/money.h"
#include "members/services/membercards.h"
#include "members/services/memberrecords.h"
#include "frontdesk/services/orders.h"
#include "frontdesk/services/sqlrun.h"

namespace Settlements {

QString nextCode() { return Dm::NextDocCodeFor("t_jieZ", "F_JZcode", "JZ"); }

bool findCard(const QString& hyCode, MemberRecord* out)
{
    const QString card = hyCode.trimmed();
    // An empty card number is never looked up. A withdrawn member yields false even though out has
    // been filled.
    return !card.isEmpty() && MemberRecords::findByCard(card, out) == MemberRecords::Load::Found && !out->withdrawn;
}

bool cardCanPay(const QString& hyCode)
{
    MemberRecord m;
    return findCard(hyCode, &m) && m.isUsable();
}

// Each amount is rounded before and after the subtraction: a total of 120.5 with 0.5 waived gives
// 120.
double amountDue(double total, double waived) { return Money::round4(Money::round4(total) - Money::round4(waived)); }

double pointsFor(double total, const QString& ratio, double previous)
{
    const QString r = ratio.trimmed();
    bool ok = false;
    const double n = r.toDouble(&ok);
    // "0.0" passes the text test, but n == 0 still returns previous, and so does text that is not
    // a number. A total of 100 at ratio "10" gives 10 points.
    if (r.isEmpty() || r == QLatin1String("0") || !ok || n == 0)
        return previous;
    return Money::round4(Money::round4(total) / n);
}

Result settle(const Settlement& in)
{
    Result result;
    Settlement s = in;
    for (QString* t : {&s.jzCode, &s.czCode, &s.kdCode, &s.khName, &s.khPhone, &s.xfType, &s.memo2, &s.operEmp,
                       &s.hyCode, &s.skType, &s.skEmp})
        *t = t->trimmed();
    for (double* m : {&s.xfPrice, &s.mlPrice, &s.ysPrice, &s.addJF, &s.khzfPrice, &s.zlPrice})
        *m = Money::round4(*m);
    // Without the member flag the card number is cleared, so the settlement row and the recompute
    // both get an empty number.
    if (!s.member)
        s.hyCode.clear();

    Transaction tx;
    if (!tx.active())
        return result;
    if (s.fromCard && !cardCanPay(s.hyCode)) {
        result.status = Status::CardUnusable;
        return result;
    }
    // A number taken meanwhile gives way to the next free one.
    QVariant taken;
    if (!FdSql::value("select F_ID from t_jieZ where F_JZcode = ?", {s.jzCode}, &taken))
        return result;
    // A number is also drawn when the screen gave none.
    if (!taken.isNull() || s.jzCode.isEmpty())
        s.jzCode = nextCode();

    const QString when = FdSql::timeText(s.jzTime);
    int stamped = 0;
    if (!FdSql::exec("update t_kaiDanD set F_JZcode = ?,F_JZtime = ?,F_XFprice = ?,F_MLprice = ?,F_YSprice = ?,"
                     "F_XFtype = ?,F_AddJF = ?,F_memo2 = ?,F_operEmp = ?,F_status = 1,F_JZstatus = ?,F_SKtype = ?,"
                     "F_SKemp = ? where F_KDcode = ? and F_status = 0",
                     {s.jzCode, when, s.xfPrice, s.mlPrice, s.ysPrice, s.xfType, s.addJF, s.memo2, s.operEmp,
                      s.fromCard ? 2 : 1, s.skType, s.skEmp, s.kdCode},
                     &stamped))
        return result;
    // Only a row still at F_status 0 is stamped. Stamping no row means the order was settled
    // already, and returning here skips the commit.
    if (stamped != 1) {
        result.status = Status::OrderNotOpen;
        return result;
    }
    // The steps run in this order, and && stops at the first failure. The table is set to F_status
    // 0 whatever else it holds. When paid from the card, F_JZflag is 1 and F_JZstatus is 2.
    const bool ok =
        FdSql::exec("update t_czInfo set F_status = 0 where F_CZcode = ?", {s.czCode})
        && FdSql::exec("insert into t_jieZ(F_JZcode,F_JZdate,F_CZcode,F_KDcode,F_KHname,F_KHphone,F_SKtype,F_SKemp,"
                       "F_YSprice,F_AddJF,F_KHZFprice,F_ZLprice,F_memo1,F_operEmp,F_HyCode,F_JZflag) "
                       "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       {s.jzCode, when, s.czCode, s.kdCode, s.khName, s.khPhone, s.skType, s.skEmp, s.ysPrice,
                        s.addJF, s.khzfPrice, s.zlPrice, s.memo2, s.operEmp, s.hyCode, s.fromCard ? 1 : 0})
        && MemberCards::recompute(s.hyCode)
        && FdSql::moveToArchive("t_kaiDanDetail", "t_kaiDanDetailold", "F_KDcode = ?", {s.kdCode})
        && FdSql::moveToArchive("t_kaiDanD", "t_kaiDanDold", "F_KDcode = ?", {s.kdCode});
    if (!ok || !tx.commit())
        return result;
    result.status = Status::Settled;
    result.jzCode = s.jzCode;
    return result;
}

}
