/*
 * A password gate shown before guarded member actions. It displays the card number and name and
 * keeps only the member's stored password. On OK it asks MemberCards::passwordAccepted to compare
 * that password with the typed text: a match accepts, a refusal warns and reselects the box, and a
 * failed check goes to DmShow::Report and leaves the dialog open. The protected constructor lets
 * the loss-report dialog reuse all of this with its own captions, and ask() runs the dialog
 * modally over the main window.
 */
#include "members/dlghypsd.h"
#include "members/services/membercards.h"
#include "widgets/dataservices.h"
#include "widgets/dialogbuttons.h"
#include "widgets/formgrid.h"
#include "widgets/prompts.h"
#include "widgets/windowhelpers.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Delegates the build and then sets its own object name, so each derived dialog can set a
// different one.
TDLGhyPSD::TDLGhyPSD(const MemberRecord& member, QWidget* parent)
    : TDLGhyPSD(member, QStringLiteral("会员口令"), QStringLiteral("会员密码："), parent)
{
    setObjectName("DLGhyPSD");
}

TDLGhyPSD::TDLGhyPSD(const MemberRecord& member, const QString& caption, const QString& passwordCaption,
                     QWidget* parent)
    : QDialog(parent)
    , m_password(member.password)
{
    setWindowTitle(caption);
    lblHeading = new QLabel(QStringLiteral("请输入会员密码"), this);
    lblHeading->setObjectName("lblHeading");
    QFont big = lblHeading->font();
    // Scales the inherited font by 1.4, so a 9-point font becomes 12.6 points, and makes it bold.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    lblHeading->setFont(big);
    lblHeading->setAlignment(Qt::AlignCenter);

    lblHYcode = new QLabel(member.card, this);
    lblHYcode->setObjectName("lblHYcode");
    lblName = new QLabel(member.name, this);
    lblName->setObjectName("lblName");
    edtPSword = new QLineEdit(this);
    edtPSword->setObjectName("edtPSword");
    edtPSword->setEchoMode(QLineEdit::Password);
    edtPSword->setMinimumWidth(180);

    auto* box = new QGroupBox(this);
    auto* grid = new QGridLayout(box);
    AddCaptioned(grid, 0, 0, QStringLiteral("会员卡号："), lblHYcode);
    AddCaptioned(grid, 1, 0, QStringLiteral("姓    名："), lblName);
    // AddCaptioned returns the caption it creates, so the password caption can be reached later as
    // lblPSword.
    lblPSword = AddCaptioned(grid, 2, 0, passwordCaption, edtPSword);
    StretchFields(grid, 1);

    lblHint = new QLabel(QStringLiteral("用admin登录时，在些输入admin用户密码也可以进入"), this);
    lblHint->setObjectName("lblHint");
    lblHint->setWordWrap(true);
    lblHint->setStyleSheet("color: #0000c0;");

    bbOk = NamedButton(this, "bbOk", QStringLiteral("确定"));
    bbOk->setDefault(true); // Enter in the password box confirms
    bbCancel = NamedButton(this, "bbCancel", QStringLiteral("取消"));
    connect(bbOk, &QPushButton::clicked, this, &TDLGhyPSD::confirm);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblHeading);
    lay->addWidget(box);
    lay->addWidget(lblHint);
    lay->addLayout(ButtonRow({}, {bbOk, bbCancel}));
    setFixedWidth(340);
    edtPSword->setFocus();
}

void TDLGhyPSD::confirm()
{
    const SqlValue<bool> accepted = MemberCards::passwordAccepted(m_password, edtPSword->text());
    // When Report returns false the check gave no value, and confirm stops with the dialog still
    // open.
    if (!DmShow::Report(accepted))
        return;
    // The value is dereferenced only after Report has confirmed it is present.
    if (*accepted.value) {
        accept();
        return;
    }
    ShowMess(QStringLiteral("会员卡密码错误，请重新输入！"), MessageKind::Warning);
    edtPSword->setFocus();
    edtPSword->selectAll();
}

bool TDLGhyPSD::ask(QWidget* parent, const MemberRecord& member)
{
    // The dialog lives on the stack, so it is destroyed as soon as exec() returns.
    TDLGhyPSD dlg(member, parent);
    DispFormPos(&dlg, FormPlacement::OverMainWindow);
    return dlg.exec() == QDialog::Accepted;
}
