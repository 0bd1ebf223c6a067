#pragma once
#include <QDateTime>
#include <QString>

struct MemberRecord;

// One settlement as the checkout screen takes it; texts are trimmed and amounts rounded to
// four decimals by the service.
struct Settlement {
    QString jzCode;
    QDateTime jzTime;
    QString czCode;
    QString kdCode;
    QString khName;
    QString khPhone;
    double xfPrice = 0;  // consumption total
    double mlPrice = 0;  // amount waived
    double ysPrice = 0;  // amount due
    QString xfType;      // points ratio text
    double addJF = 0;    // points earned
    QString memo2;       // settlement note
    QString operEmp;
    bool member = false; // "是否会员"
    QString hyCode;
    bool fromCard = false; // paid from the card balance ("卡上余额"), else paid now ("现付")
    QString skType;
    QString skEmp;
    double khzfPrice = 0; // handed over by the guest
    double zlPrice = 0;   // change
};

namespace Settlements {
// "JZ" + yyyymm + serial over the settlements.
QString nextCode();
// The member with this card number who is not withdrawn (checkout's member look-up).
bool findCard(const QString& hyCode, MemberRecord* out);
// True when the card may pay from its balance: such a member exists and the card is not
// reported lost ("不可用").
bool cardCanPay(const QString& hyCode);

enum class Status { Settled, CardUnusable, OrderNotOpen, Failed };
struct Result {
    Status status = Status::Failed;
    QString jzCode; // the number stored (the next free one when the given one was taken)
};
// Settles the open order in one transaction, in this order: the order is stamped as settled,
// its table freed, the settlement row written, the member's totals recomputed from the history
// by the member card services (for a member with a card number), then the order's lines and
// the order moved to the archives. Refused, with nothing written, when the order is no longer open (settled already)
// or when paying from the card of a card that is not usable. Any failure rolls everything back.
Result settle(const Settlement& s);

// The amount due: total - waived.
double amountDue(double total, double waived);
// Points earned at a ratio: total / ratio when the ratio text is a number other than 0, else
// the previous points.
double pointsFor(double total, const QString& ratio, double previous);
}
