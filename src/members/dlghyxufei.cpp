/*
 * Tops up a member's card. The dialog shows the card number, name and balance, then collects the
 * amount paid, the amount actually credited and a memo, and passes all three to
 * MemberCards::topUp. The credited box copies the paid box on each change, but it can then be
 * edited on its own. Errors from topUp become messages: zero or invalid amounts send focus back to
 * the paid box, and success accepts the dialog.
 */
#include "members/dlghyxufei.h"
#include "data/numberformat.h"
#include "members/cardinfogroup.h"
#include "members/services/membercards.h"
#include "widgets/dialogbuttons.h"
#include "widgets/entertab.h"
#include "widgets/dataservices.h"
#include "widgets/formgrid.h"
#include "widgets/numberedit.h"
#include "widgets/prompts.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Every amount in this dialog uses this fixed pattern, with at least two and at most four
// decimals.
const char* const kAmountFormat = "0.00##";
}

TDLGhyXuFei::TDLGhyXuFei(const MemberRecord& member, QWidget* parent) : QDialog(parent), m_member(member)
{
    setObjectName("DLGhyXuFei");
    setWindowTitle(QStringLiteral("会员续费"));

    GroupBox1 = new CardInfoGroup(QStringLiteral("会员卡信息"), this);
    GroupBox1->setObjectName("GroupBox1");
    lblHYcode = GroupBox1->addRow(QStringLiteral("会员卡号："), "lblHYcode", member.card);
    lblName = GroupBox1->addRow(QStringLiteral("姓       名："), "lblName", member.name);
    lblBeginJE = GroupBox1->addRow(QStringLiteral("卡内余额："), "lblBeginJE", FormatFloat(kAmountFormat, member.balance));

    cePrice = new NumberEdit(this);
    cePrice->setObjectName("cePrice");
    ceAddPrice = new NumberEdit(this);
    ceAddPrice->setObjectName("ceAddPrice");
    for (NumberEdit* e : {cePrice, ceAddPrice}) {
        e->setDisplayFormat(kAmountFormat);
        // The boxes accept negative input; below, only zero and invalid amounts have their own
        // messages.
        e->setAllowNegative(true);
        e->setMinimumWidth(160);
    }
    // The amount added follows the amount paid and may then be changed on its own.
    connect(cePrice, &NumberEdit::valueChanged, ceAddPrice, &NumberEdit::setValue);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    // Tab moves focus out of the memo instead of inserting a tab character.
    Memo1->setTabChangesFocus(true);
    Memo1->setFixedHeight(60);

    auto* inputs = new QGridLayout;
    AddCaptioned(inputs, 0, 0, QStringLiteral("付款金额："), cePrice);
    AddCaptioned(inputs, 1, 0, QStringLiteral("实际增加金额："), ceAddPrice);
    // The caption is aligned to the top because the memo is several lines high.
    AddCaptioned(inputs, 2, 0, QStringLiteral("备    注："), Memo1, 1, Qt::AlignRight | Qt::AlignTop);
    StretchFields(inputs, 1);

    bbOk = NamedButton(this, "bbOk", QStringLiteral("确定"));
    bbCancel = NamedButton(this, "bbCancel", QStringLiteral("取消"));
    connect(bbOk, &QPushButton::clicked, this, &TDLGhyXuFei::confirm);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(GroupBox1);
    lay->addSpacing(4);
    lay->addLayout(inputs);
    lay->addLayout(ButtonRow({}, {bbOk, bbCancel}));
    InstallEnterAsTab(this, true);
    setFixedWidth(380);
    cePrice->setFocus();
}

void TDLGhyXuFei::confirm()
{
    // This guard stops a nested call during the request and a second top-up after acceptance.
    if (m_busy || result() == QDialog::Accepted)
        return;
    m_busy = true;
    bbOk->setEnabled(false);
    MemberCards::TopUp request;
    request.memberId = m_member.id;
    request.paid = cePrice->value();
    request.added = ceAddPrice->value();
    request.memo = Memo1->toPlainText();
    const MemberCards::CardResult r = MemberCards::topUp(request);
    m_busy = false;
    bbOk->setEnabled(true);
    switch (r.error) {
    case MemberCards::CardError::None:
        accept();
        return;
    case MemberCards::CardError::ZeroAmount:
    // Zero and invalid amounts get the same message and the same focus.
    case MemberCards::CardError::InvalidAmount:
        ShowMess(QStringLiteral("续费金额不能为零！"), MessageKind::Information);
        cePrice->setFocus();
        return;
    case MemberCards::CardError::Unusable:
        ShowMess(QStringLiteral("会员卡不可用，不能续费！"), MessageKind::Warning);
        return;
    case MemberCards::CardError::NoCard:
        ShowMess(QStringLiteral("当前会员没有会员卡号，不能续费！"), MessageKind::Information);
        return;
    case MemberCards::CardError::NotFound:
        ShowMess(QStringLiteral("当前会员已不存在！"), MessageKind::Information);
        return;
    // Any other error joins the save-failed text with the failure's own error detail.
    default:
        ShowMess(DmShow::FailureText(QString::fromUtf8(DmShow::kSaveFailed), r.failure.error), MessageKind::Error);
        return;
    }
}
