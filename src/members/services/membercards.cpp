#include "members/services/membercards.h"
#include "app/helperlib/helperlib.h"
#include "data/clock.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "data/likepattern.h"
#include "data/money.h"
#include "data/session.h"
#include "members/services/memberrecords.h"
#include "members/services/sqlrun.h"
#include <QSqlQuery>

namespace MemberCards {

namespace {

const QString kNoConnection = QStringLiteral("数据库连接不可用");

CardResult failed(CardError error, const QString& dbError = {})
{
    CardResult r;
    r.error = error;
    r.dbError = dbError;
    return r;
}

// Loads the member a card operation works on.
CardError loadMember(int id, MemberRecord* member, QString* error)
{
    switch (MemberRecords::load(id, member, error)) {
    case MemberRecords::Load::Failed:
        return CardError::Database;
    case MemberRecords::Load::NotFound:
        return CardError::NotFound;
    case MemberRecords::Load::Found:
        break;
    }
    return CardError::None;
}

// Loads a member whose card money moves from or to: it needs a usable card with a number.
CardError loadForMoney(int id, MemberRecord* member, QString* error)
{
    if (const CardError e = loadMember(id, member, error); e != CardError::None)
        return e;
    if (member->card.trimmed().isEmpty())
        return CardError::NoCard;
    if (!member->isUsable())
        return CardError::Unusable;
    return CardError::None;
}

QString now() { return Clock::now().toString("yyyy-MM-dd HH:mm:ss"); }

bool addHistoryRow(const QString& card, double paid, double added, const QString& memo, QString* error)
{
    return MemberSql::exec("insert into t_xuFeiRec(F_HYcode,F_editDate,F_JFprice,F_YHprice,F_OperName,F_memo1) "
                           "values(?,?,?,?,?,?)",
                           {card, now(), Money::round4(paid), Money::round4(added), Login().OperName, memo}, error);
}

}

// ---- figures from history -------------------------------------------------------------------

bool balanceOf(const QString& card, double* balance, QString* error)
{
    const QString key = card.trimmed();
    double added = 0, paid = 0;
    if (!key.isEmpty()) {
        if (!MemberSql::sum("select sum(F_YHprice) from t_xuFeiRec where F_HYcode = ?", {key}, &added, error)
            || !MemberSql::sum("select sum(F_YSprice) from t_jieZ where F_JZflag = 1 and F_HyCode = ?", {key}, &paid,
                               error))
            return false;
    }
    *balance = Money::round4(added - paid);
    return true;
}

bool recomputeBalance(const QString& card, double* balance, QString* error)
{
    const QString key = card.trimmed();
    if (key.isEmpty())
        return true;
    double value = 0;
    if (!balanceOf(key, &value, error)
        || !MemberSql::exec("update t_member set F_beginJE = ? where F_hycode = ?", {value, key}, error))
        return false;
    if (balance)
        *balance = value;
    return true;
}

namespace {
// Settled amounts and points of a card; both 0 for an empty card number.
bool settlementSums(const QString& card, double* amount, double* points, QString* error)
{
    *amount = 0;
    *points = 0;
    if (card.isEmpty())
        return true;
    return MemberSql::sum("select sum(F_YSprice) from t_jieZ where F_HyCode = ?", {card}, amount, error)
        && MemberSql::sum("select sum(F_AddJF) from t_jieZ where F_HyCode = ?", {card}, points, error);
}

bool writeTotals(const QString& where, const QVariant& key, double amount, double points, QString* error)
{
    QSqlQuery q;
    if (!Dm::Run(q, "select F_ID, F_beginXF, F_beginJF from t_member where " + where, {key})) {
        if (error)
            *error = kNoConnection;
        return false;
    }
    QList<QVariantList> updates;
    while (q.next())
        updates << QVariantList{Money::round4(q.value(1).toDouble() + amount), q.value(2).toDouble() + points,
                                q.value(0)};
    for (const QVariantList& u : updates)
        if (!MemberSql::exec("update t_member set F_hyXF = ?, F_hyJF = ? where F_ID = ?", u, error))
            return false;
    return true;
}
}

bool recomputeTotals(int memberId, QString* error)
{
    QVariant card;
    if (MemberSql::first("select F_hycode from t_member where F_ID = ?", {memberId}, &card, error)
        == MemberSql::Got::Failed)
        return false;
    double amount = 0, points = 0;
    return settlementSums(card.toString().trimmed(), &amount, &points, error)
        && writeTotals("F_ID = ?", memberId, amount, points, error);
}

bool recompute(const QString& card, QString* error)
{
    const QString key = card.trimmed();
    if (key.isEmpty())
        return true;
    double amount = 0, points = 0;
    return settlementSums(key, &amount, &points, error) && writeTotals("F_hycode = ?", key, amount, points, error)
        && recomputeBalance(key, nullptr, error);
}

// ---- card passwords -----------------------------------------------------------------------

bool passwordAccepted(const QString& cardPassword, const QString& typed)
{
    if (typed.trimmed() == cardPassword)
        return true;
    if (!Login().isAdministrator())
        return false;
    QVariant stored;
    if (MemberSql::first("select F_PassWord from OperList where F_Name = 'admin' order by F_ID", {}, &stored)
        != MemberSql::Got::Row)
        return false;
    return GetPass(stored.toString()) == typed;
}

// ---- card operations ----------------------------------------------------------------------

CardResult topUp(const TopUp& request)
{
    MemberRecord member;
    QString error;
    if (const CardError e = loadForMoney(request.memberId, &member, &error); e != CardError::None)
        return failed(e, error);
    if (!Money::isValid(request.paid) || !Money::isValid(request.added))
        return failed(CardError::InvalidAmount);
    if (Money::isZero(request.paid))
        return failed(CardError::ZeroAmount);

    const QString card = member.card.trimmed();
    CardResult result;
    Transaction tx;
    if (!tx.active())
        return failed(CardError::Database, kNoConnection);
    if (!addHistoryRow(card, request.paid, request.added, request.memo, &error)
        || !recomputeBalance(card, &result.balance, &error))
        return failed(CardError::Database, error);
    if (!tx.commit())
        return failed(CardError::Database, kNoConnection);
    Dm::WriteLog(QStringLiteral("会员卡 \"%1\" 续费！").arg(card));
    return result;
}

CardResult setLost(int memberId, bool lost)
{
    MemberRecord member;
    QString error;
    if (const CardError e = loadMember(memberId, &member, &error); e != CardError::None)
        return failed(e, error);
    Transaction tx;
    if (!tx.active())
        return failed(CardError::Database, kNoConnection);
    if (!MemberSql::exec("update t_member set F_HYstatus = ? where F_ID = ?",
                         {lost ? Members::kUnusable : Members::kUsable, memberId}, &error))
        return failed(CardError::Database, error);
    if (!tx.commit())
        return failed(CardError::Database, kNoConnection);
    const QString card = member.card.trimmed();
    Dm::WriteLog(lost ? QStringLiteral("会员卡 \"%1\" 挂失！").arg(card) : QStringLiteral("会员卡 \"%1\" 启用！").arg(card));
    CardResult result;
    result.balance = member.balance;
    return result;
}

CardResult changeCard(const CardChange& request)
{
    MemberRecord member;
    QString error;
    if (const CardError e = loadMember(request.memberId, &member, &error); e != CardError::None)
        return failed(e, error);
    if (!member.isUsable())
        return failed(CardError::Unusable);
    const QString oldCard = member.card.trimmed();
    const QString newCard = request.newCard.trimmed();
    if (newCard.isEmpty())
        return failed(CardError::EmptyNewCard);
    if (newCard.compare(oldCard, Qt::CaseInsensitive) == 0)
        return failed(CardError::SameCard);

    Transaction tx;
    if (!tx.active())
        return failed(CardError::Database, kNoConnection);
    QVariant other;
    const MemberSql::Got got =
        MemberSql::first("select F_ID from t_member where F_hycode = ? and F_ID <> ?", {newCard, member.id}, &other, &error);
    if (got == MemberSql::Got::Failed)
        return failed(CardError::Database, error);
    if (got == MemberSql::Got::Row)
        return failed(CardError::DuplicateCard);
    if (request.oldPassword.trimmed() != member.password)
        return failed(CardError::WrongOldPassword);
    if (request.newPassword.trimmed() != request.confirmation.trimmed())
        return failed(CardError::PasswordMismatch);

    // Every row that names the card follows it. A member without card number has no rows
    // of its own: rows with an empty number belong to guests who were no members.
    if (!oldCard.isEmpty()) {
        for (const char* table : {"t_RuZhuD", "t_RuZhuDold", "t_YuDingD", "t_YuDingDold", "t_jieZ", "t_xuFeiRec",
                                  "t_kaiDanD", "t_kaiDanDold"})
            if (!MemberSql::exec(QStringLiteral("update %1 set F_HYcode = ? where F_HYcode = ?").arg(table),
                                 {newCard, oldCard}, &error))
                return failed(CardError::Database, error);
    }
    if (!MemberSql::exec("update t_member set F_hycode = ?, F_PSword = ? where F_ID = ?",
                         {newCard, request.newPassword.trimmed(), member.id}, &error))
        return failed(CardError::Database, error);
    if (!tx.commit())
        return failed(CardError::Database, kNoConnection);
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
    QString error;
    if (const CardError e = loadForMoney(request.sourceId, &source, &error); e != CardError::None)
        return failed(e, error);
    const QString from = source.card.trimmed();
    const QString to = request.targetCard.trimmed();
    if (to.isEmpty())
        return failed(CardError::NoTarget);
    if (to.compare(from, Qt::CaseInsensitive) == 0)
        return failed(CardError::SameCard);
    if (!Money::isValid(request.amount))
        return failed(CardError::InvalidAmount);
    const double amount = Money::round4(request.amount);
    if (amount == 0)
        return failed(CardError::ZeroAmount);
    if (amount < 0)
        return failed(CardError::NegativeAmount);

    CardResult result;
    Transaction tx;
    if (!tx.active())
        return failed(CardError::Database, kNoConnection);
    MemberRecord target;
    switch (MemberRecords::findByCard(to, &target, &error)) {
    case MemberRecords::Load::Failed:
        return failed(CardError::Database, error);
    case MemberRecords::Load::NotFound:
        return failed(CardError::NotFound);
    case MemberRecords::Load::Found:
        break;
    }
    const QString targetCard = target.card.trimmed();
    if (!addHistoryRow(from, 0, -amount, transferOutNote(targetCard), &error)
        || !addHistoryRow(targetCard, 0, amount, transferInNote(from), &error)
        || !recomputeBalance(from, &result.balance, &error)
        || !recomputeBalance(targetCard, &result.targetBalance, &error))
        return failed(CardError::Database, error);
    if (!tx.commit())
        return failed(CardError::Database, kNoConnection);
    Dm::WriteLog(QStringLiteral("会员卡 \"%1\" 转帐成功！").arg(from));
    return result;
}

bool searchCards(const QString& text, QList<CardInfo>* out, QString* error)
{
    out->clear();
    QSqlQuery q;
    if (!Dm::Run(q,
                 QStringLiteral("select F_HYcode,F_name,F_movePhone,F_homePhone,F_address,F_beginJE,F_hyXF,F_IFnew "
                                "from t_member where F_HYcode like ?")
                     + Like::kEscape + "order by F_HYcode",
                 {Like::contains(text.trimmed())})) {
        if (error)
            *error = kNoConnection;
        return false;
    }
    while (q.next()) {
        CardInfo c;
        c.card = q.value(0).toString();
        c.name = q.value(1).toString();
        c.movePhone = q.value(2).toString();
        c.homePhone = q.value(3).toString();
        c.address = q.value(4).toString();
        c.balance = q.value(5).toDouble();
        c.consumption = q.value(6).toDouble();
        c.kind = q.value(7).toString();
        out->append(c);
    }
    return true;
}

}
