#pragma once
#include "data/codes.h"
#include "data/sql.h"
#include "members/services/memberrecord.h"
#include <QDateTime>
#include <QString>

// A settlement (t_jieZ): one row per settled order, and the figures checkout stamps on the
// order (t_kaiDanD). Texts are trimmed and amounts rounded to four decimals by the service.
struct Settlement {
    int id = 0;
    QString jzCode;       // F_JZcode, "JZ" + yyyymm + serial
    QDateTime jzDate;     // F_JZdate, also the order's F_JZtime
    QString czCode;       // F_CZcode
    QString kdCode;       // F_KDcode
    QString khName;       // F_KHname
    QString khPhone;      // F_KHphone
    QString skType;       // F_SKtype, payment kind
    QString skEmp;        // F_SKemp, cashier
    double ysPrice = 0;   // F_YSprice, amount due and received
    double addJF = 0;     // F_AddJF, points added
    double khzfPrice = 0; // F_KHZFprice, amount the guest handed over
    double zlPrice = 0;   // F_ZLprice, change given
    QString memo1;        // F_memo1, settlement note; the order's F_memo2
    QString operEmp;      // F_operEmp
    QString hyCode;       // F_HyCode, member card; empty for a guest who is no member
    int jzFlag = SettlementPayment::PaidNow; // F_JZflag
    // Stamped on the order only:
    double xfPrice = 0;   // F_XFprice, consumption total
    double mlPrice = 0;   // F_MLprice, amount waived
    QString xfType;       // F_XFtype, points ratio text

    bool fromCard() const { return jzFlag == SettlementPayment::FromCard; }
};

// Checkout. The card balance, points and consumption are the member card services' (the
// balance rule lives in MemberCards only); nothing here shows a message.
namespace Settlements {
// "JZ" + yyyymm + serial (Numbering::nextDocCodeFor).
SqlValue<QString> nextCode();
// The member with this card number who is not withdrawn (checkout's member look-up); no value
// when there is none.
SqlValue<MemberRecord> findCard(const QString& hyCode);
// True when the card may pay from its balance: such a member exists and the card is not
// reported lost ("不可用").
SqlValue<bool> cardCanPay(const QString& hyCode);

enum class Status { Settled, CardUnusable, OrderNotOpen, TotalChanged, Failed };
struct Result {
    Status status = Status::Failed;
    QString jzCode;     // the number stored (the next free one when the given one was taken)
    double linesTotal = 0; // TotalChanged: the total of the order's lines now
    SqlStatus failure;  // the database's failure for Failed
};
// Settles the open order in one transaction, in this order: the order is stamped as settled,
// its table freed (unless another bill split off is still open on it), the settlement row
// written, the member's totals recomputed from the history (MemberCards::recompute, for a
// card number), then the order's lines and the order moved to
// the archives (Archive::move). Refused, with nothing written, when the order is no longer
// open (settled or emptied already, or no order number at all), when its lines no longer add
// up to the consumption total the settlement charges (xfPrice: a line added, changed or moved
// in or out since the screen read them; TotalChanged), or when paying from the card of a card
// that is not usable. Any failure rolls everything back.
Result settle(const Settlement& settlement);

// The amount due: total - waived.
double amountDue(double total, double waived);
// Points earned at a ratio: total / ratio when the ratio text is a number other than 0, else
// the previous points.
double pointsFor(double total, const QString& ratio, double previous);
}
