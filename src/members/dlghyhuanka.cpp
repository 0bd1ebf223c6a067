/*
 * Gives a member a new card number. The dialog shows the current card read-only and collects the
 * old password, the new number and the new password twice, then hands these texts unchecked to
 * MemberCards::changeCard. Every refusal comes back as a CardError, which becomes a message and,
 * where a field can be retyped, focus on that field. On success the dialog accepts, and newCard()
 * returns the trimmed number from its box.
 */
#include "members/dlghyhuanka.h"
#include "data/numberformat.h"
#include "data/session.h"
#include "members/cardinfogroup.h"
#include "members/services/membercards.h"
#include "widgets/dataservices.h"
#include "widgets/dialogbuttons.h"
#include "widgets/entertab.h"
#include "widgets/formgrid.h"
#include "widgets/prompts.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDLGhyHuanKa::TDLGhyHuanKa(const MemberRecord& member, QWidget* parent) : QDialog(parent), m_member(member)
{
    setObjectName("DLGhyHuanKa");
    setWindowTitle(QStringLiteral("会员换卡"));

    // An empty format in the login settings falls back to a built-in pattern, both here for
    // amounts and below for quantities.
    const QString amount = Login().AmountFormat.isEmpty() ? QStringLiteral(",0.00##") : Login().AmountFormat;
    const QString qty = Login().QtyFormat.isEmpty() ? QStringLiteral("0.##") : Login().QtyFormat;
    GroupBox1 = new CardInfoGroup(QStringLiteral(" 会员卡信息 "), this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->addRow(QStringLiteral("会员卡号："), "lblHYcode", member.card);
    GroupBox1->addRow(QStringLiteral("姓    名："), "lblName", member.name);
    // The card type row always shows the fixed text "储值卡"; it is not read from the member record.
    GroupBox1->addRow(QStringLiteral("办卡类型："), "lblIFnew", QStringLiteral("储值卡"));
    GroupBox1->addRow(QStringLiteral("会员级别："), "lblJibie", member.level);
    GroupBox1->addRow(QStringLiteral("卡内余额："), "lblBeginJE", FormatFloat(amount, member.balance));
    GroupBox1->addRow(QStringLiteral("累计消费："), "lblHyXF", FormatFloat(amount, member.consumption));
    GroupBox1->addRow(QStringLiteral("当前会员积分："), "lblHyJF", FormatFloat(qty, member.points));

    // masked turns on password echo, so typed characters are hidden.
    auto line = [this](const char* name, bool masked) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        if (masked)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    edtOLDpsword = line("edtOLDpsword", true);
    edtNewHyCode = line("edtNewHyCode", false);
    edtPSword1 = line("edtPSword1", true);
    edtPSword2 = line("edtPSword2", true);
    auto* inputs = new QGridLayout;
    const QList<QPair<QString, QLineEdit*>> rows = {{QStringLiteral("旧卡密码："), edtOLDpsword},
                                                    {QStringLiteral("会员卡号："), edtNewHyCode},
                                                    {QStringLiteral("新 密 码："), edtPSword1},
                                                    {QStringLiteral("确认密码："), edtPSword2}};
    for (int i = 0; i < rows.size(); ++i)
        AddCaptioned(inputs, i, 0, rows[i].first, rows[i].second);
    StretchFields(inputs, 1);
    auto* newCardBox = new QGroupBox(QStringLiteral(" 新卡信息 "), this);
    newCardBox->setLayout(inputs);

    bbOk = NamedButton(this, "bbOk", QStringLiteral("确定"));
    bbCancel = NamedButton(this, "bbCancel", QStringLiteral("取消"));
    connect(bbOk, &QPushButton::clicked, this, &TDLGhyHuanKa::confirm);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(GroupBox1);
    lay->addWidget(newCardBox);
    lay->addLayout(ButtonRow({}, {bbOk, bbCancel}));
    InstallEnterAsTab(this);
    // Only the width is fixed; the height follows the contents.
    setFixedWidth(380);
    edtOLDpsword->setFocus();
}

// Reads the box at the time of the call, with surrounding spaces removed.
QString TDLGhyHuanKa::newCard() const { return edtNewHyCode->text().trimmed(); }

void TDLGhyHuanKa::confirm()
{
    // m_busy stops a nested call while the request is still running, and an Accepted result stops
    // a second change after one has succeeded.
    if (m_busy || result() == QDialog::Accepted)
        return;
    m_busy = true;
    // The button is disabled for the length of the request and enabled again whatever the outcome.
    bbOk->setEnabled(false);
    MemberCards::CardChange request;
    request.memberId = m_member.id;
    request.oldPassword = edtOLDpsword->text();
    request.newCard = edtNewHyCode->text();
    request.newPassword = edtPSword1->text();
    request.confirmation = edtPSword2->text();
    const MemberCards::CardResult r = MemberCards::changeCard(request);
    m_busy = false;
    bbOk->setEnabled(true);
    using E = MemberCards::CardError;
    // Select-all after focusing means the next keystrokes replace the rejected entry.
    auto refuse = [](const QString& text, MessageKind::Kind kind, QLineEdit* focus) {
        ShowMess(text, kind);
        focus->setFocus();
        focus->selectAll();
    };
    switch (r.error) {
    case E::None:
        accept();
        return;
    case E::EmptyNewCard:
        refuse(QStringLiteral("新会员卡号不能为空，请重新输入！"), MessageKind::Information, edtNewHyCode);
        return;
    case E::SameCard:
        refuse(QStringLiteral("新会员卡号不能和原会员卡号不能相同！"), MessageKind::Information, edtNewHyCode);
        return;
    case E::DuplicateCard:
        refuse(QStringLiteral("会员卡号重复，请重新输入！"), MessageKind::Information, edtNewHyCode);
        return;
    case E::WrongOldPassword:
        refuse(QStringLiteral("会员卡旧密码不对，请重新输入！"), MessageKind::Warning, edtOLDpsword);
        return;
    case E::PasswordMismatch:
        // A mismatch sends the user back to the first new-password box.
        refuse(QStringLiteral("新密码根确认密码不相符，请检查输入！"), MessageKind::Warning, edtPSword1);
        return;
    // A card that cannot be used, or a member that no longer exists, has no field to correct, so
    // only the message is shown.
    case E::Unusable:
        ShowMess(QStringLiteral("会员卡不可用，不能换卡！"), MessageKind::Warning);
        return;
    case E::NotFound:
        ShowMess(QStringLiteral("当前会员已不存在！"), MessageKind::Information);
        return;
    // Any other error shows the generic save-failed text.
    default:
        ShowMess(QString::fromUtf8(DmShow::kSaveFailed), MessageKind::Error);
        return;
    }
}
