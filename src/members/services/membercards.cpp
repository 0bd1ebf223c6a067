/*
 * Carries out member card operations (top-up, loss flag, card number change, transfer) and
 * recomputes card figures from the history tables. Stored figures are always derived rather than
 * adjusted. The balance is the added amounts in t_xuFeiRec minus settlements in t_jieZ paid from
 * the card. Consumption and points are the opening figures plus the sums of all settlements. Each
 * operation loads and checks the member first, then works inside a Transaction whose finish
 * receives the status of the last step. The result comes back as a CardResult with a CardError.
 * Row locks on t_member make operations from several terminals on one card wait for each other.
 */
#include "members/services/membercards.h"
#include "data/clock.h"
#include "data/codes.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "data/operatorpassword.h"
#include "data/likepattern.h"
#include "data/money.h"
#include "data/session.h"
#include "members/services/memberrecords.h"
#include <QSqlQuery>
#include <algorithm>

namespace MemberCards {

namespace {

// Builds an error result. failure stays an empty status unless a database step failed.
CardResult failed(CardError error, const SqlStatus& failure = {})
{
    CardResult r;
    r.error = error;
    r.failure = failure;
    return r;
}

// Loads the member a card operation works on.
CardError loadMember(int id, MemberRecord* member, SqlStatus* failure)
{
    // A failed read maps to Database with its status copied out. A missing row maps to NotFound,
    // which leaves failure untouched.
    const SqlValue<MemberRecord> found = MemberRecords::load(id);
    if (!found) {
        *failure = found;
        return CardError::Database;
    }
    if (!found.value)
        return CardError::NotFound;
    *member = *found.value;
    return CardError::None;
}

// Loads a member whose card money moves from or to: it needs a usable card with a number.
CardError loadForMoney(int id, MemberRecord* member, SqlStatus* failure)
{
    // A missing card number is reported before an unusable card, so a lost member without a number
    // gets NoCard.
    if (const CardError e = loadMember(id, member, failure); e != CardError::None)
        return e;
    if (member->card.trimmed().isEmpty())
        return CardError::NoCard;
    if (!member->isUsable())
        return CardError::Unusable;
    return CardError::None;
}

// The timestamp is written as text in t_xuFeiRec.F_editDate.
QString now() { return Clock::now().toString("yyyy-MM-dd HH:mm:ss"); }

// The member's row stays locked until the transaction ends, so a figure recomputed from the
// history sees every top-up and settlement another terminal committed before it (on SQLite
// the write transaction holds the file already).
SqlStatus lockCard(const QString& card) { return Sql::lockRow("t_member", "F_hycode", card); }

// paid goes to F_JFprice and added to F_YHprice, both rounded to four places. Only F_YHprice
// enters balanceOf, so a transfer row writes paid 0 and moves money through added alone.
SqlStatus addHistoryRow(const QString& card, double paid, double added, const QString& memo)
{
    return Sql::exec("insert into t_xuFeiRec(F_HYcode,F_editDate,F_JFprice,F_YHprice,F_OperName,F_memo1) "
                     "values(?,?,?,?,?,?)",
                     {card, now(), Money::round4(paid), Money::round4(added), Login().OperName, memo});
}

// Settled amounts and points of a card; both 0 for an empty card number.
struct SettlementSums {
    double amount = 0;
    double points = 0;
};
// All settlements of the card are summed whatever their payment flag. This differs from balanceOf,
// which counts only card-paid ones. An empty card number returns zero sums without a query.
SqlValue<SettlementSums> settlementSums(const QString& card)
{
    if (card.isEmpty())
        return SettlementSums{};
    return Sql::firstRow<SettlementSums>(
        "select coalesce(sum(F_YSprice), 0), coalesce(sum(F_AddJF), 0) from t_jieZ where F_HyCode = ?", {card},
        [](const QSqlQuery& q) { return SettlementSums{q.value(0).toDouble(), q.value(1).toDouble()}; });
}

// Consumption and points of the members matching where: opening figures plus the sums.
SqlStatus writeTotals(const QString& where, const QVariant& key, const SettlementSums& sums)
{
    // where is concatenated into the query text, so callers pass a fixed condition with exactly
    // one placeholder, bound to key. Consumption is rounded to four places, but points are not.
    // The list order (F_hyXF, F_hyJF, F_ID) matches the update's placeholders.
    const SqlValue<QList<QVariantList>> updates = Sql::rows<QVariantList>(
        "select F_ID, F_beginXF, F_beginJF from t_member where " + where, {key}, [&sums](const QSqlQuery& q) {
            return QVariantList{Money::round4(q.value(1).toDouble() + sums.amount),
                                q.value(2).toDouble() + sums.points, q.value(0)};
        });
    if (!updates)
        return updates;
    // Stops at the first failed update and returns its status, leaving the caller's transaction to
    // decide.
    for (const QVariantList& u : *updates.value)
        if (const SqlStatus s = Sql::exec("update t_member set F_hyXF = ?, F_hyJF = ? where F_ID = ?", u); !s)
            return s;
    return {};
}

} // namespace

// ---- figures from history -------------------------------------------------------------------

SqlValue<double> balanceOf(const QString& card)
{
    // Example: added amounts of 100 and 50 and card-paid settlements of 30 give 120. Settlements
    // paid another way do not count. This read takes no lock; the recompute callers lock first.
    const QString key = card.trimmed();
    if (key.isEmpty())
        return 0.0;
    const SqlValue<double> balance =
        Sql::number("select (select coalesce(sum(F_YHprice), 0) from t_xuFeiRec where F_HYcode = ?) "
                    "- (select coalesce(sum(F_YSprice), 0) from t_jieZ where F_JZflag = ? and F_HyCode = ?)",
                    {key, int(SettlementPayment::FromCard), key});
    if (!balance)
        return balance;
    return Money::round4(balance.valueOr(0));
}

// An empty card number returns without touching the database. Otherwise the card row is locked
// before reading, so the balance written to F_beginJE of every member with that number includes
// every committed change.
SqlValue<double> recomputeBalance(const QString& card)
{
    const QString key = card.trimmed();
    if (key.isEmpty())
        return SqlValue<double>(SqlStatus{});
    if (const SqlStatus locked = lockCard(key); !locked)
        return locked;
    const SqlValue<double> balance = balanceOf(key);
    if (!balance)
        return balance;
    if (const SqlStatus s = Sql::exec("update t_member set F_beginJE = ? where F_hycode = ?", {*balance.value, key}); !s)
        return s;
    return balance;
}

// Works by id, so a member without a card number gets zero sums and its totals fall back to its
// opening figures. Only totals are written here, not the balance.
SqlStatus recomputeTotals(int memberId)
{
    if (const SqlStatus locked = Sql::lockRow("t_member", "F_ID", memberId); !locked)
        return locked;
    const SqlValue<QString> card = Sql::text("select F_hycode from t_member where F_ID = ?", {memberId});
    if (!card)
        return card;
    const SqlValue<SettlementSums> sums = settlementSums(card.valueOr(QString()).trimmed());
    if (!sums)
        return sums;
    return writeTotals("F_ID = ?", memberId, *sums.value);
}

// An empty card number is a successful no-op. Otherwise the totals of every member with that
// number are written, then the balance. Callers provide the transaction around it.
SqlStatus recompute(const QString& card)
{
    const QString key = card.trimmed();
    if (key.isEmpty())
        return {};
    if (const SqlStatus locked = lockCard(key); !locked)
        return locked;
    const SqlValue<SettlementSums> sums = settlementSums(key);
    if (!sums)
        return sums;
    if (const SqlStatus s = writeTotals("F_hycode = ?", key, *sums.value); !s)
        return s;
    return recomputeBalance(key);
}

// ---- card passwords -----------------------------------------------------------------------

SqlValue<bool> passwordAccepted(const QString& cardPassword, const QString& typed)
{
    // The typed text is trimmed but the stored password is not. An administrator may type the
    // admin operator password instead. A database error in that check is passed on as a failed
    // status, not as false.
    if (typed.trimmed() == cardPassword)
        return true;
    if (!Login().isAdministrator())
        return false;
    const SqlValue<bool> matches = OperatorPassword::check(QStringLiteral("admin"), typed);
    if (!matches)
        return static_cast<const SqlStatus&>(matches);
    return matches.valueOr(false);
}

// ---- card operations ----------------------------------------------------------------------

CardResult topUp(const TopUp& request)
{
    // Checks run before the transaction: a usable card with a number, then valid amounts, then a
    // non-zero paid amount. The added amount may be zero.
    MemberRecord member;
    SqlStatus failure;
    if (const CardError e = loadForMoney(request.memberId, &member, &failure); e != CardError::None)
        return failed(e, failure);
    if (!Money::isValid(request.paid) || !Money::isValid(request.added))
        return failed(CardError::InvalidAmount);
    if (Money::isZero(request.paid))
        return failed(CardError::ZeroAmount);

    const QString card = member.card.trimmed();
    Transaction t;
    if (const SqlStatus began = t.began(); !began)
        return failed(CardError::Database, began);
    // The history row comes first, so the recomputed balance includes it. A failed insert skips
    // the recompute and reaches finish as the failed status.
    SqlValue<double> balance = addHistoryRow(card, request.paid, request.added, request.memo);
    if (balance)
        balance = recomputeBalance(card);
    if (const SqlStatus done = t.finish(balance); !done)
        return failed(CardError::Database, done);
    // The log line is written only after finish succeeded.
    Dm::WriteLog(QStringLiteral("会员卡 \"%1\" 续费！").arg(card));
    CardResult result;
    result.balance = balance.valueOr(0);
    return result;
}

// No lock is taken, since only the status column changes. The balance returned is the one read
// before the update.
CardResult setLost(int memberId, bool lost)
{
    MemberRecord member;
    SqlStatus failure;
    if (const CardError e = loadMember(memberId, &member, &failure); e != CardError::None)
        return failed(e, failure);
    Transaction t;
    if (const SqlStatus began = t.began(); !began)
        return failed(CardError::Database, began);
    const SqlStatus written = Sql::exec("update t_member set F_HYstatus = ? where F_ID = ?",
                                        {lost ? Members::kUnusable : Members::kUsable, memberId});
    if (const SqlStatus done = t.finish(written); !done)
        return failed(CardError::Database, done);
    const QString card = member.card.trimmed();
    Dm::WriteLog(lost ? QStringLiteral("会员卡 \"%1\" 挂失！").arg(card) : QStringLiteral("会员卡 \"%1\" 启用！").arg(card));
    CardResult result;
    result.balance = member.balance;
    return result;
}

CardResult changeCard(const CardChange& request)
{
    MemberRecord member;
    SqlStatus failure;
    if (const CardError e = loadMember(request.memberId, &member, &failure); e != CardError::None)
        return failed(e, failure);
    // Usability, an empty new number and the same number (case-insensitive) are checked before the
    // transaction opens. These checks need no database work.
    if (!member.isUsable())
        return failed(CardError::Unusable);
    const QString oldCard = member.card.trimmed();
    const QString newCard = request.newCard.trimmed();
    if (newCard.isEmpty())
        return failed(CardError::EmptyNewCard);
    if (newCard.compare(oldCard, Qt::CaseInsensitive) == 0)
        return failed(CardError::SameCard);

    Transaction t;
    if (const SqlStatus began = t.began(); !began)
        return failed(CardError::Database, began);
    // The member row is locked before the duplicate check, so the number and passwords are checked
    // against the state this transaction will write.
    if (const SqlStatus locked = Sql::lockRow("t_member", "F_ID", member.id); !locked)
        return failed(CardError::Database, locked);
    const SqlValue<int> other =
        Sql::integer("select F_ID from t_member where F_hycode = ? and F_ID <> ?", {newCard, member.id});
    if (!other)
        return failed(CardError::Database, other);
    if (other.found())
        return failed(CardError::DuplicateCard);
    // Both typed passwords are trimmed before comparing. The new password is stored trimmed as
    // well.
    if (request.oldPassword.trimmed() != member.password)
        return failed(CardError::WrongOldPassword);
    if (request.newPassword.trimmed() != request.confirmation.trimmed())
        return failed(CardError::PasswordMismatch);

    // Every row that names the card follows it. A member without card number has no rows
    // of its own: rows with an empty number belong to guests who were no members.
    SqlStatus s;
    if (!oldCard.isEmpty()) {
        for (const char* table : {"t_RuZhuD", "t_RuZhuDold", "t_YuDingD", "t_YuDingDold", "t_jieZ", "t_xuFeiRec",
                                  "t_kaiDanD", "t_kaiDanDold"})
            if (s = Sql::exec(QStringLiteral("update %1 set F_HYcode = ? where F_HYcode = ?").arg(table),
                              {newCard, oldCard});
                !s)
                break;
    }
    // A default status counts as success here, so a member without an old number goes straight to
    // the member update.
    if (s)
        s = Sql::exec("update t_member set F_hycode = ?, F_PSword = ? where F_ID = ?",
                      {newCard, request.newPassword.trimmed(), member.id});
    // A unique-key clash at commit, such as another terminal taking the number meanwhile, is
    // reported as DuplicateCard, not as a database error.
    if (const SqlStatus done = t.finish(s); !done)
        return failed(done.duplicate ? CardError::DuplicateCard : CardError::Database, done);
    Dm::WriteLog(QStringLiteral("会员卡号 \"%1\" 改变卡号为 \"%2\" 成功！").arg(oldCard, newCard));
    CardResult result;
    result.balance = member.balance;
    return result;
}

QString transferOutNote(const QString& targetCard) { return QStringLiteral("转出至会员卡 \"%1\"").arg(targetCard); }

QString transferInNote(const QString& sourceCard) { return QStringLiteral("由会员卡 \"%1\" 转入").arg(sourceCard); }

CardResult transfer(const Transfer& request)
{
    MemberRecord source;
    SqlStatus failure;
    if (const CardError e = loadForMoney(request.sourceId, &source, &failure); e != CardError::None)
        return failed(e, failure);
    const QString from = source.card.trimmed();
    const QString to = request.targetCard.trimmed();
    if (to.isEmpty())
        return failed(CardError::NoTarget);
    if (to.compare(from, Qt::CaseInsensitive) == 0)
        return failed(CardError::SameCard);
    if (!Money::isValid(request.amount))
        return failed(CardError::InvalidAmount);
    // The amount is rounded before the zero and sign checks. For example, 0.00004 rounds to 0 and
    // is refused as ZeroAmount.
    const double amount = Money::round4(request.amount);
    if (amount == 0)
        return failed(CardError::ZeroAmount);
    if (amount < 0)
        return failed(CardError::NegativeAmount);

    Transaction t;
    if (const SqlStatus began = t.began(); !began)
        return failed(CardError::Database, began);
    // The target is looked up inside the transaction. Its stored number, which may differ in case
    // from what was typed, is used for the locks and history rows.
    const SqlValue<MemberRecord> target = MemberRecords::findByCard(to);
    if (!target)
        return failed(CardError::Database, target);
    if (!target.value)
        return failed(CardError::NotFound);
    const QString targetCard = target.value->card.trimmed();
    SqlValue<double> sourceBalance, targetBalance;
    // Both cards are locked in one order, so two transfers between them in opposite
    // directions wait for each other instead of each holding one card.
    SqlStatus s = lockCard(std::min(from, targetCard));
    if (s)
        s = lockCard(std::max(from, targetCard));
    // For example, moving 200 from A to B writes -200 added on A with an out note and +200 on B
    // with an in note. Both balances are then recomputed from history.
    if (s)
        s = addHistoryRow(from, 0, -amount, transferOutNote(targetCard));
    if (s)
        s = addHistoryRow(targetCard, 0, amount, transferInNote(from));
    // The assignment keeps the balance and passes its status on, so a failed recompute stops the
    // remaining steps.
    if (s)
        s = sourceBalance = recomputeBalance(from);
    if (s)
        s = targetBalance = recomputeBalance(targetCard);
    if (const SqlStatus done = t.finish(s); !done)
        return failed(CardError::Database, done);
    Dm::WriteLog(QStringLiteral("会员卡 \"%1\" 转帐成功！").arg(from));
    CardResult result;
    result.balance = sourceBalance.valueOr(0);
    result.targetBalance = targetBalance.valueOr(0);
    return result;
}

// Finds cards whose number contains the trimmed text, escaping LIKE wildcards, sorted by card
// number.
SqlValue<QList<CardInfo>> searchCards(const QString& text)
{
    return Sql::rows<CardInfo>(
        QStringLiteral("select F_HYcode,F_name,F_movePhone,F_homePhone,F_address,F_beginJE,F_hyXF,F_IFnew "
                       "from t_member where F_HYcode like ?")
            + Like::kEscape + "order by F_HYcode",
        {Like::contains(text.trimmed())}, [](const QSqlQuery& q) {
            CardInfo c;
            c.card = q.value(0).toString();
            c.name = q.value(1).toString();
            c.movePhone = q.value(2).toString();
            c.homePhone = q.value(3).toString();
            c.address = q.value(4).toString();
            c.balance = q.value(5).toDouble();
            c.consumption = q.value(6).toDouble();
            c.kind = q.value(7).toString();
            return c;
        });
}

}
