#pragma once
#include "data/sql.h"
#include <QList>
#include <QString>

// The rules of stored-value cards. The balance rule lives here and only here:
//
//   balance = everything added to the card (t_xuFeiRec.F_YHprice: top-ups, and transfers in
//             and out as positive and negative rows)
//           - everything paid from the card at checkout (t_jieZ.F_YSprice where F_JZflag is
//             SettlementPayment::FromCard)
//
// rounded to four decimals. Points and consumption follow the same pattern: the opening
// figure plus the sums of the card's settlements.
//
// Nothing here shows a message. The card operations (top-up, loss, card change, transfer)
// each run in one transaction (a savepoint when the caller has a transaction open) and write
// their work-log entry after the commit.
namespace MemberCards {

// ---- figures from history ---------------------------------------------------------------

// The card's balance by the balance rule (0 for an empty card number).
SqlValue<double> balanceOf(const QString& card);

// Recomputes consumption, points and balance of the member holding the card from its
// history. Runs no transaction of its own: the checkout calls it inside its settlement
// transaction after inserting the t_jieZ row. An empty card number addresses no member and
// changes nothing.
SqlStatus recompute(const QString& card);

// Consumption and points of one member from its opening figures and its settlements (the
// member editor's save); the balance is left alone. A member without card number has no
// settlements: its figures are its opening figures. No transaction of its own.
SqlStatus recomputeTotals(int memberId);

// Sets F_beginJE of the card's member by the balance rule and gives the balance (no value for
// an empty card number, which addresses no member). No transaction of its own.
SqlValue<double> recomputeBalance(const QString& card);

// ---- card passwords -----------------------------------------------------------------------

// The typed text, trimmed, equals the card's password; or the logged-in operator is the
// administrator and the text equals the administrator's own password.
SqlValue<bool> passwordAccepted(const QString& cardPassword, const QString& typed);

// ---- card operations ----------------------------------------------------------------------

enum class CardError {
    None,
    NotFound,         // the member (or the transfer target) does not exist
    NoCard,           // the member has no card number
    Unusable,         // the card is reported lost
    ZeroAmount,
    NegativeAmount,
    InvalidAmount,    // not a number
    EmptyNewCard,
    SameCard,         // new number equal to the old / transfer to the same card
    DuplicateCard,    // another member holds the new number
    WrongOldPassword,
    PasswordMismatch, // new password and confirmation differ
    NoTarget,         // no transfer target chosen
    Database,
};

struct CardResult {
    CardError error = CardError::None;
    SqlStatus failure;          // the database's failure for CardError::Database
    double balance = 0;         // the member's (source's) balance afterwards
    double targetBalance = 0;   // transfer: the target's balance afterwards
    bool ok() const { return error == CardError::None; }
};

// Top-up: records both amounts in t_xuFeiRec and recomputes the balance, which rises by the
// added amount. Refused for a lost card and a paid amount of 0; negative amounts are accepted
// (a refund or correction). Log "会员卡 "<card>" 续费！".
struct TopUp {
    int memberId = 0;
    double paid = 0;  // F_JFprice
    double added = 0; // F_YHprice
    QString memo;
};
CardResult topUp(const TopUp& request);

// Loss report (lost = true) or lifting it. Log "会员卡 "<card>" 挂失！" / "... 启用！".
CardResult setLost(int memberId, bool lost);

// Card change. Checks in this order: the new number is not empty, differs from the old one, is
// held by no other member; the old password is right; the new password and its confirmation
// agree. Then moves every row that refers to the old number (settlements, top-ups, orders,
// reservations, lodging records, live and archived) and the member to the new number, with the
// new password. Log "会员卡号 "<old>" 改变卡号为 "<new>" 成功！".
struct CardChange {
    int memberId = 0;
    QString oldPassword;
    QString newCard;
    QString newPassword;
    QString confirmation;
};
CardResult changeCard(const CardChange& request);

// Transfer from the member's card to another card. The amount must be greater than 0, the
// target another existing card. Recorded in the card history as a t_xuFeiRec row on each card
// (paid 0; added -amount on the source, +amount on the target; a note naming the other card),
// then both balances follow the balance rule. Log "会员卡 "<source>" 转帐成功！".
struct Transfer {
    int sourceId = 0;
    QString targetCard;
    double amount = 0;
};
CardResult transfer(const Transfer& request);

// Cards whose number contains the text (transfer search), by card number.
struct CardInfo {
    QString card, name, movePhone, homePhone, address, kind;
    double balance = 0, consumption = 0;
};
SqlValue<QList<CardInfo>> searchCards(const QString& text);

// The texts the transfer writes into the card history.
QString transferOutNote(const QString& targetCard);
QString transferInNote(const QString& sourceCard);

}
