/*
 * Settles an open order with full checks. settle trims and rounds the figures, then inside one
 * transaction locks the order row, compares the sum of its lines with the screen's total, and
 * checks a paying card and the settlement number. write then performs the writes in a fixed order,
 * and tx.finish receives its status. A database failure is handed back in Result::failure; a
 * refusal comes back as a Status with no failure.
 */
#include "frontdesk/services/settlements.h"
#include "data/archive.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "data/money.h"
#include "data/numberformat.h"
#include "data/tablestate.h"
#include "frontdesk/services/orders.h"
#include "frontdesk/services/tables.h"
#include "members/services/membercards.h"
#include "members/services/memberrecords.h"

namespace Settlements {

SqlValue<QString> nextCode() { return Numbering::nextDocCodeFor("t_jieZ", "F_JZcode", "JZ"); }

SqlValue<MemberRecord> findCard(const QString& hyCode)
{
    const QString card = hyCode.trimmed();
    // An empty card number returns no value without a lookup, rather than a failure.
    if (card.isEmpty())
        return SqlValue<MemberRecord>(SqlStatus{});
    SqlValue<MemberRecord> found = MemberRecords::findByCard(card);
    // A withdrawn member is reported as not found.
    if (found.found() && found.value->withdrawn)
        found.value.reset();
    return found;
}

SqlValue<bool> cardCanPay(const QString& hyCode)
{
    const SqlValue<MemberRecord> member = findCard(hyCode);
    if (!member)
        return static_cast<const SqlStatus&>(member);
    // A database failure is passed on; no member or an unusable card gives false.
    return member.found() && member.value->isUsable();
}

double amountDue(double total, double waived) { return Money::round4(Money::round4(total) - Money::round4(waived)); }

double pointsFor(double total, const QString& ratio, double previous)
{
    const QString r = ratio.trimmed();
    bool ok = false;
    const double n = r.toDouble(&ok);
    if (r.isEmpty() || r == QLatin1String("0") || !ok || n == 0)
        return previous;
    return Money::round4(Money::round4(total) / n);
}

namespace {
// The writes of a settlement after the checks, in their order.
SqlStatus write(Settlement& s, bool* orderWasOpen)
{
    const QString when = StoredDateTime(s.jzDate);
    // Stamps the order only while it is still Open; a changed-row count other than 1 means another
    // checkout got there first. F_memo2 takes s.memo1.
    const SqlValue<int> stamped = Sql::changed(
        "update t_kaiDanD set F_JZcode = ?,F_JZtime = ?,F_XFprice = ?,F_MLprice = ?,F_YSprice = ?,F_XFtype = ?,"
        "F_AddJF = ?,F_memo2 = ?,F_operEmp = ?,F_status = ?,F_JZstatus = ?,F_SKtype = ?,F_SKemp = ? "
        "where F_KDcode = ? and F_status = ?",
        {s.jzCode, when, s.xfPrice, s.mlPrice, s.ysPrice, s.xfType, s.addJF, s.memo1, s.operEmp,
         int(OrderState::Settled), int(s.fromCard() ? OrderPayment::FromCard : OrderPayment::PaidNow), s.skType,
         s.skEmp, s.kdCode, int(OrderState::Open)});
    if (!stamped)
        return stamped;
    *orderWasOpen = stamped.valueOr(0) == 1;
    if (!*orderWasOpen)
        return SqlStatus::failure(QStringLiteral("the order is not open"));
    // A table that still has another bill open (one split off) stays occupied.
    SqlStatus status = Tables::freeWhenEmpty(s.czCode);
    // Another terminal may store the same number first: the unique index refuses it and the
    // next free number is drawn, on the order too.
    const QString drawn = s.jzCode;
    // insertUnderFreeCode may replace s.jzCode; the order row then gets the same number, so the
    // order and the settlement agree.
    if (status)
        status = Numbering::insertUnderFreeCode("t_jieZ", "F_JZcode", "JZ", &s.jzCode, [&](const QString& code) {
            return Sql::exec("insert into t_jieZ(F_JZcode,F_JZdate,F_CZcode,F_KDcode,F_KHname,F_KHphone,F_SKtype,"
                             "F_SKemp,F_YSprice,F_AddJF,F_KHZFprice,F_ZLprice,F_memo1,F_operEmp,F_HyCode,F_JZflag) "
                             "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                             {code, when, s.czCode, s.kdCode, s.khName, s.khPhone, s.skType, s.skEmp, s.ysPrice,
                              s.addJF, s.khzfPrice, s.zlPrice, s.memo1, s.operEmp, s.hyCode, s.jzFlag});
        });
    if (status && s.jzCode != drawn)
        status = Sql::exec("update t_kaiDanD set F_JZcode = ? where F_KDcode = ?", {s.jzCode, s.kdCode});
    if (status)
        status = MemberCards::recompute(s.hyCode);
    // The lines are archived before the order, both under the order number.
    if (status)
        status = Archive::move("t_kaiDanDetail", "F_KDcode = ?", {s.kdCode});
    if (status)
        status = Archive::move("t_kaiDanD", "F_KDcode = ?", {s.kdCode});
    return status;
}
}

Result settle(const Settlement& in)
{
    Result result;
    Settlement s = in;
    for (QString* t : {&s.jzCode, &s.czCode, &s.kdCode, &s.khName, &s.khPhone, &s.xfType, &s.memo1, &s.operEmp,
                       &s.hyCode, &s.skType, &s.skEmp})
        *t = t->trimmed();
    for (double* m : {&s.xfPrice, &s.mlPrice, &s.ysPrice, &s.addJF, &s.khzfPrice, &s.zlPrice})
        *m = Money::round4(*m);

    Transaction tx;
    if (result.failure = tx.began(); !result.failure)
        return result;
    // The order and its lines as they are now: another terminal, or another window of this
    // one, may have settled the order or changed its lines since the screen read them.
    const SqlValue<Order> open = Orders::lockOpen(s.kdCode);
    if (!open) {
        result.failure = open;
        return result;
    }
    if (!open.found()) {
        result.status = Status::OrderNotOpen;
        return result;
    }
    const SqlValue<double> linesTotal = Orders::linesTotal(s.kdCode);
    if (!linesTotal) {
        result.failure = linesTotal;
        return result;
    }
    // The screen's total must match what is stored; the stored sum is returned so the screen can
    // show it.
    if (!Money::same(linesTotal.valueOr(0), s.xfPrice)) {
        result.status = Status::TotalChanged;
        result.linesTotal = linesTotal.valueOr(0);
        return result;
    }
    if (s.fromCard()) {
        const SqlValue<bool> canPay = cardCanPay(s.hyCode);
        if (!canPay) {
            result.failure = canPay;
            return result;
        }
        if (!canPay.valueOr(false)) {
            result.status = Status::CardUnusable;
            return result;
        }
    }
    // A number taken meanwhile gives way to the next free one.
    const SqlValue<bool> taken = Numbering::docCodeTaken("t_jieZ", "F_JZcode", s.jzCode);
    if (!taken) {
        result.failure = taken;
        return result;
    }
    // A number is also drawn when the screen gave none; a collision at insert is left to write.
    if (taken.valueOr(false) || s.jzCode.isEmpty()) {
        const SqlValue<QString> next = nextCode();
        if (!next) {
            result.failure = next;
            return result;
        }
        s.jzCode = next.valueOr(QString());
    }
    // Starts as true so that a database failure inside write stays a failure instead of becoming
    // OrderNotOpen.
    bool orderWasOpen = true;
    result.failure = tx.finish(write(s, &orderWasOpen));
    // The not-open failure from write, which finish was given, is turned into a refusal with no
    // failure.
    if (!orderWasOpen) {
        result.status = Status::OrderNotOpen;
        result.failure = {};
        return result;
    }
    // The status stays at its default here, and failure holds what went wrong.
    if (!result.failure)
        return result;
    result.status = Status::Settled;
    result.jzCode = s.jzCode;
    return result;
}
}
