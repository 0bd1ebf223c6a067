#pragma once
#include <QString>

// What checkout needs of a member's card. Kept in this one file so that it can be served by
// the member subsystem's card services: the card balance and the member's totals are computed
// in one place only.
struct MemberCard {
    QString hyCode;
    QString name;
    QString jibie;      // level
    double rate = 1;     // discount rate (shown only)
    double beginJE = 0;  // card balance
    double hyJF = 0;     // points
    double hyXF = 0;     // consumption total
    QString status;      // "可  用" or "不可用"
};

namespace MemberCards {
// The member with this card number that is not withdrawn; false unless exactly one.
bool find(const QString& hyCode, MemberCard* out);
// True when the card may pay from its balance: found, not withdrawn and not reported lost.
bool usableForPayment(const QString& hyCode);
// Recomputes the member's consumption, points and card balance from the history, inside the
// caller's transaction: consumption = opening consumption + all its settlements, points =
// opening points + all points earned, balance = all top-ups - all settlements paid from the
// card. Amounts are rounded to four decimals.
bool recomputeTotals(const QString& hyCode);
}
