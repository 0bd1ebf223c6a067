/*
 * A modal operator login: it builds its form, offers the operator last saved in the config file,
 * and checks name and password against the operators' store. Alt+F4, Escape and the title bar can
 * never close it, so the dialog is left only through its two buttons, which set m_closing first. A
 * successful check saves the operator and loads that operator's settings before accepting. Cancel,
 * or the fourth wrong password, rejects the dialog, and outside ChangeOperator mode also asks the
 * program to exit.
 */
#include "app/operlogin.h"
#include "app/appcontrol.h"
#include "data/configini.h"
#include "admin/services/operators.h"
#include "widgets/dataservices.h"
#include "data/session.h"
#include "widgets/prompts.h"
#include "widgets/windowhelpers.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The window's banner picture.
class LoginBanner : public QWidget {
public:
    explicit LoginBanner(QWidget* parent) : QWidget(parent) { setFixedHeight(64); }
    // Fills the banner with a left-to-right gradient from dark red to orange, then draws the
    // caption in 20-pixel bold white, 16 pixels in from the left and centred vertically.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(140, 40, 20));
        g.setColorAt(1, QColor(214, 138, 60));
        p.fillRect(rect(), g);
        p.setPen(Qt::white);
        QFont f = font();
        f.setPixelSize(20);
        f.setBold(true);
        p.setFont(f);
        p.drawText(rect().adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("操作员登录"));
    }
};
}

TfrmOperLogin::TfrmOperLogin(int loginMode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_mode(loginMode)
{
    setObjectName("frmOperLogin");
    setWindowTitle(QStringLiteral("登录窗口"));
    setFixedSize(372, 301);
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 14);
    outer->setSpacing(0);
    outer->addWidget(new LoginBanner(this));
    auto* body = new QGridLayout;
    body->setContentsMargins(24, 14, 24, 0);
    body->setVerticalSpacing(12);
    outer->addLayout(body);

    Label5 = new QLabel(QStringLiteral("请输入正确的操作员编号及密码，系统管理员“admin”，系统初始密码为空："), this);
    Label5->setObjectName("Label5");
    Label5->setWordWrap(true);
    Label5->setStyleSheet("color: blue;");
    Label1 = new QLabel(QStringLiteral("姓  名："), this);
    Label1->setObjectName("Label1");
    cbbOperName = new QComboBox(this);
    cbbOperName->setObjectName("cbbOperName");
    cbbOperName->setEditable(true);
    cbbOperName->setInsertPolicy(QComboBox::NoInsert);
    Label2 = new QLabel(QStringLiteral("密  码："), this);
    Label2->setObjectName("Label2");
    edtPassWord = new QLineEdit(this);
    edtPassWord->setObjectName("edtPassWord");
    edtPassWord->setEchoMode(QLineEdit::Password);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName("btnOk");
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName("btnCancel");
    // With no auto-default button, Enter is not taken by a button; keyPressEvent decides what
    // Enter does.
    btnOk->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    body->addWidget(Label5, 0, 0, 1, 2);
    body->addWidget(Label1, 1, 0);
    body->addWidget(cbbOperName, 1, 1);
    body->addWidget(Label2, 2, 0);
    body->addWidget(edtPassWord, 2, 1);
    // The room the fields leave lies above a rule, with the buttons at the foot of the window.
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto* ruleRow = new QHBoxLayout;
    ruleRow->setContentsMargins(16, 0, 16, 0);
    ruleRow->addWidget(rule);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    outer->addStretch(1);
    outer->addLayout(ruleRow);
    outer->addSpacing(12);
    outer->addLayout(buttons);

    // This order also guides Enter: name, then password, then OK, then Cancel.
    setTabOrder(cbbOperName, edtPassWord);
    setTabOrder(edtPassWord, btnOk);
    setTabOrder(btnOk, btnCancel);

    connect(btnOk, &QPushButton::clicked, this, &TfrmOperLogin::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmOperLogin::btnCancelClick);

    // Centred on the screen, also when the main window opens it.
    DispFormPos(this, FormPlacement::ScreenCentre);

    // Opening the window.
    m_wrong = 0;
    // Index -1 clears the selection, so the field shows only the name read from the config file.
    DmShow::FillCombo(cbbOperName, Operators::names());
    cbbOperName->setCurrentIndex(-1);
    cbbOperName->setEditText(ConfigIni::shared().readString("Config", "CurOperName"));
    // The last operator is offered, so the password comes next; otherwise start with the name.
    if (cbbOperName->currentText().trimmed().isEmpty())
        cbbOperName->setFocus();
    else
        edtPassWord->setFocus();
}

// The dialog lives on the stack and exec() blocks, so the return is true only after btnOkClick
// accepted a valid login.
bool TfrmOperLogin::RunLogin(int loginMode, QWidget* parent)
{
    TfrmOperLogin dlg(loginMode, parent);
    return dlg.exec() == QDialog::Accepted;
}

bool TfrmOperLogin::event(QEvent* e)
{
    // Alt+F4 is swallowed: only the two buttons leave the window.
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F4 && (k->modifiers() & Qt::AltModifier)) {
            e->accept();
            return true;
        }
    }
    return QDialog::event(e);
}

void TfrmOperLogin::keyPressEvent(QKeyEvent* e)
{
    // Enter anywhere moves on as Tab does; on a button it presses it.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // From the password field, a first Enter moves focus to OK and a second Enter presses it.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
            b->click();
            return;
        }
        focusNextChild();
        return;
    }
    if (e->key() == Qt::Key_F4 && (e->modifiers() & Qt::AltModifier))
        return;
    // Escape would otherwise reach QDialog and call reject().
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

void TfrmOperLogin::closeEvent(QCloseEvent* e)
{
    // Only the two buttons leave the window.
    if (!m_closing)
        e->ignore();
}

// QDialog's own routes out (Escape, close) come through here; they do nothing until a button has
// set m_closing.
void TfrmOperLogin::reject()
{
    if (m_closing)
        QDialog::reject();
}

void TfrmOperLogin::btnOkClick()
{
    const QString name = cbbOperName->currentText().trimmed();
    if (name.isEmpty()) {
        ShowMess(QStringLiteral("请选择用户！"), MessageKind::Information);
        cbbOperName->setFocus();
        return;
    }
    // A lookup that fails is reported and refuses the login: an operator is never let in on a
    // password that could not be read.
    const SqlValue<Operators::LoginCheck> check = Operators::authenticate(name, edtPassWord->text());
    // When the lookup fails, the dialog stays open with the count of wrong attempts unchanged.
    if (!DmShow::Report(check))
        return;
    if (check.value == Operators::LoginCheck::NoOperator) {
        ShowMess(QStringLiteral("此操作员并不存在，请重新选择操作员！"), MessageKind::Information);
        cbbOperName->setFocus();
        return;
    }
    if (check.value == Operators::LoginCheck::Accepted) {
        loginSetup(name);
        m_closing = true;
        accept();
        return;
    }
    // Any result other than NoOperator or Accepted counts as wrong: attempts 1 to 3 show a message
    // and keep the dialog open, and the 4th closes it.
    ++m_wrong;
    if (m_wrong < 4) {
        ShowMess(QStringLiteral("用户名或密码不正确，请重新输入！"), MessageKind::Information);
        return;
    }
    m_closing = true;
    if (m_mode == ChangeOperator) {
        Dm::WriteLog(QStringLiteral("更换操作员失败！"));
        ShowMess(QStringLiteral("更换操作员失败!"), MessageKind::Error);
        // QDialog::reject is called directly, bypassing this class's reject() override.
        QDialog::reject();
    } else {
        Dm::WriteLog(QStringLiteral("登录失败！"));
        ShowMess(QStringLiteral("非法操作员!"), MessageKind::Error);
        QDialog::reject();
        // Only a first login ends the program; after a failed change of operator the program goes
        // on.
        AppControl::requestExit();
    }
}

void TfrmOperLogin::btnCancelClick()
{
    m_closing = true;
    QDialog::reject();
    // As with the fourth wrong password, Cancel ends the program only outside ChangeOperator mode.
    if (m_mode != ChangeOperator)
        AppControl::requestExit();
}

void TfrmOperLogin::loginSetup(const QString& name)
{
    // Login() holds the operator shared with the rest of the program; the name written here is the
    // one the constructor offers at the next login.
    LoginValues& lv = Login();
    lv.OperName = name;
    ConfigIni::shared().writeString("Config", "CurOperName", lv.OperName);
    Dm::WriteLog(QStringLiteral("操作员登录成功！"));

    // A failure to load the settings is reported with kOpenFailed, but the login still succeeds,
    // because btnOkClick accepts after this returns.
    DmShow::Report(lv.loadSettings(), DmShow::kOpenFailed);
}
