/*
 * Lets the logged-in operator change their own password. The constructor shows the operator name
 * from Login() and three masked fields. confirm() passes the name and all three texts to
 * Operators::changePassword, which makes every check. confirm() then shows a message for the
 * outcome it receives. The dialog is accepted after any outcome, including a failed query.
 */
#include "admin/modpass.h"
#include "admin/services/operators.h"
#include "data/session.h"
#include "widgets/dataservices.h"
#include "widgets/entertab.h"
#include "widgets/dialogbuttons.h"
#include "widgets/prompts.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmModPass::TfrmModPass(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmModPass");
    setWindowTitle(QStringLiteral("更改当前用户密码"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The name is read once, when the dialog is built, and is not refreshed while it is open.
    Label1 = new QLabel(QStringLiteral("当前操作员：") + Login().OperName + " ", this);
    Label1->setObjectName("Label1");
    edtOldPass = new QLineEdit(this);
    edtOldPass->setObjectName("edtOldPass");
    edtNewPass = new QLineEdit(this);
    edtNewPass->setObjectName("edtNewPass");
    edtAdjustPass = new QLineEdit(this);
    edtAdjustPass->setObjectName("edtAdjustPass");
    for (QLineEdit* e : {edtOldPass, edtNewPass, edtAdjustPass}) {
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet("lineedit-password-character: 42"); // '*' for each character
        e->setMaxLength(100);
        e->setMinimumWidth(180);
    }
    BitBtn1 = NamedButton(this, "BitBtn1", QStringLiteral("确定(&O)"));
    BitBtn2 = NamedButton(this, "BitBtn2", QStringLiteral("取消(&C)"));
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setMinimumWidth(80);
    }
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmModPass::confirm);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(Label1);
    form->addRow(QStringLiteral("旧 密 码："), edtOldPass);
    form->addRow(QStringLiteral("新 密 码："), edtNewPass);
    form->addRow(QStringLiteral("再输一遍："), edtAdjustPass);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(20, 16, 20, 12);
    main->addLayout(form);
    main->addSpacing(8);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);
    InstallEnterAsTab(this);
    edtOldPass->setFocus();
}

void TfrmModPass::confirm()
{
    // Neither the old-password check nor the comparison of the two new entries is done here. The
    // service returns which case applies.
    const SqlValue<Operators::PasswordChange> result = Operators::changePassword(
        Login().OperName, edtOldPass->text(), edtNewPass->text(), edtAdjustPass->text());
    // Messages are shown only when the query succeeded and returned an outcome. On a failed query
    // Report shows its own message, and the dialog still closes below.
    if (DmShow::Report(result) && result.value) {
        switch (*result.value) {
        case Operators::PasswordChange::WrongOld:
            ShowMess(QStringLiteral("旧口令输入错误，不能更改！"), MessageKind::Warning);
            break;
        case Operators::PasswordChange::Mismatch:
            ShowMess(QStringLiteral("新口令错误，不能更改！"), MessageKind::Information);
            // The two new-password fields are cleared, but accept() below closes the dialog right
            // after.
            edtNewPass->clear();
            edtAdjustPass->clear();
            break;
        case Operators::PasswordChange::Changed:
            ShowMess(QStringLiteral("更改口令成功！"), MessageKind::Information);
            break;
        // No message is shown when no operator matches the logged-in name.
        case Operators::PasswordChange::NoOperator:
            break;
        }
    }
    // Reached on every path, so a wrong old password also closes the dialog.
    accept();
}
