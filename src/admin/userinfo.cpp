/*
 * Dialog for viewing and editing the enterprise record through Enterprise::load and
 * Enterprise::save. Its first tab holds seven line edits; the second holds edtEnroler and the
 * multi-line profile Mem. The constructor builds both tabs and the button row, then calls reload()
 * to fill the widgets; BitBtn3 loads the record again, BitBtn1 only blanks the widgets without
 * saving, and BitBtn2 writes every field back. The dialog filters events on the homepage and email
 * edits so that a double-click opens the address built from their text.
 */
#include "admin/userinfo.h"
#include "admin/services/enterprise.h"
#include "widgets/dataservices.h"
#include "widgets/entertab.h"
#include "widgets/prompts.h"
#include "widgets/dialogbuttons.h"
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The new edit is parented and named for lookup; maxLength caps what can be typed into it.
QLineEdit* field(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    return e;
}
}

TFrmUserInfo::TFrmUserInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrmUserInfo");
    setWindowTitle(QStringLiteral("宾馆信息设置"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    auto* main1 = new QWidget;
    main1->setObjectName("TabSheet1");
    edtCode = field(main1, "edtCode", 50);
    edtName = field(main1, "edtName", 255);
    edtManager = field(main1, "edtManager", 50);
    edtPhone = field(main1, "edtPhone", 50);
    edtMovePhone = field(main1, "edtMovePhone", 50);
    edtHomepage = field(main1, "edtHomepage", 255);
    edtEmail = field(main1, "edtEmail", 255);
    for (QLineEdit* e : {edtHomepage, edtEmail}) {
        e->setCursor(Qt::PointingHandCursor);
        e->setToolTip(QStringLiteral("双击打开"));
        // The dialog watches these two edits so that eventFilter can catch double-clicks on them.
        e->installEventFilter(this);
    }
    auto* form1 = new QFormLayout(main1);
    form1->setContentsMargins(16, 14, 16, 10);
    form1->setVerticalSpacing(8);
    form1->addRow(QStringLiteral("企业名称："), edtCode);
    form1->addRow(QStringLiteral("联系地址："), edtName);
    form1->addRow(QStringLiteral("负 责 人："), edtManager);
    form1->addRow(QStringLiteral("联系电话："), edtPhone);
    form1->addRow(QStringLiteral("手    机："), edtMovePhone);
    form1->addRow(QStringLiteral("主    页："), edtHomepage);
    form1->addRow(QStringLiteral("电子邮箱："), edtEmail);
    PageControl1->addTab(main1, QStringLiteral(" 主要资料 "));

    auto* other = new QWidget;
    other->setObjectName("TabSheet2");
    edtEnroler = field(other, "edtEnroler", 50);
    auto* form2 = new QFormLayout(other);
    form2->setContentsMargins(16, 14, 16, 10);
    form2->addRow(QStringLiteral("注册法人："), edtEnroler);
    PageControl1->addTab(other, QStringLiteral(" 其他资料 "));

    BitBtn1 = NamedButton(this, "BitBtn1", QStringLiteral("重填"));
    BitBtn3 = NamedButton(this, "BitBtn3", QStringLiteral("修改"));
    BitBtn2 = NamedButton(this, "BitBtn2", QStringLiteral("保存"));
    BitBtn4 = NamedButton(this, "BitBtn4", QStringLiteral("关闭"));
    for (QPushButton* b : {BitBtn1, BitBtn3, BitBtn2, BitBtn4}) {
        b->setMinimumWidth(72);
    }
    // BitBtn1 clears only the widgets; nothing is saved until BitBtn2 is pressed.
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmUserInfo::clearFields);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmUserInfo::reload);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmUserInfo::save);
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);

    // Mem is added as the second row of form2, below edtEnroler.
    Mem = new QPlainTextEdit(other);
    Mem->setObjectName("Mem");
    Mem->setTabChangesFocus(true);
    Mem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    form2->addRow(QStringLiteral("公司简介："), Mem);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {BitBtn1, BitBtn3, BitBtn2, BitBtn4})
        buttons->addWidget(b);
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl1, 1);
    main->addLayout(buttons);
    setFixedSize(460, 380);
    // Enter moves on in every field but the profile.
    InstallEnterAsTab(this, true);
    // Called last because reload writes to every field, Mem included.
    reload();
}

void TFrmUserInfo::reload()
{
    // EnterpriseInfo() is the fallback handed to DmShow::ValueOr.
    const EnterpriseInfo i = DmShow::ValueOr(Enterprise::load(), EnterpriseInfo());
    edtCode->setText(i.code);
    edtName->setText(i.name);
    edtManager->setText(i.manager);
    edtPhone->setText(i.phone);
    edtMovePhone->setText(i.handPhone);
    edtHomepage->setText(i.homepage);
    edtEmail->setText(i.email);
    edtEnroler->setText(i.enroler);
    Mem->setPlainText(i.mem);
}

void TFrmUserInfo::clearFields()
{
    for (QLineEdit* e : {edtCode, edtName, edtManager, edtPhone, edtMovePhone, edtHomepage, edtEmail, edtEnroler})
        e->clear();
    Mem->clear();
}

void TFrmUserInfo::save()
{
    EnterpriseInfo i;
    i.code = edtCode->text();
    i.name = edtName->text();
    i.manager = edtManager->text();
    i.phone = edtPhone->text();
    i.handPhone = edtMovePhone->text();
    i.homepage = edtHomepage->text();
    i.email = edtEmail->text();
    i.enroler = edtEnroler->text();
    i.mem = Mem->toPlainText();
    // The success message is shown only when DmShow::Report returns true; otherwise the method
    // returns without it.
    if (!DmShow::Report(Enterprise::save(i), DmShow::kSaveFailed))
        return;
    ShowMess(QStringLiteral("当前更改成功！"), MessageKind::Information);
}

void TFrmUserInfo::openHomePage()
{
    // Nothing is opened when Enterprise::homePageAddress gives an empty address.
    const QString address = Enterprise::homePageAddress(edtHomepage->text());
    if (!address.isEmpty())
        OpenWithProgram(address);
}

void TFrmUserInfo::openEmail()
{
    // Nothing is opened when Enterprise::mailAddress gives an empty address.
    const QString address = Enterprise::mailAddress(edtEmail->text());
    if (!address.isEmpty())
        OpenWithProgram(address);
}

bool TFrmUserInfo::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (watched == edtHomepage)
            openHomePage();
        else if (watched == edtEmail)
            openEmail();
    }
    // The double-click is not consumed here; every event still goes on to QDialog::eventFilter.
    return QDialog::eventFilter(watched, e);
}
