/*
 * A form that edits the libpq connection fields, filled in from the given settings. settings()
 * reads the fields back with the texts trimmed. OK is accepted only when a database name or a
 * service is given. Run fills the dialog from config.ini's configured target and, on OK, writes
 * the result back there before handing it to the caller.
 */
#include "app/dlgserverconnect.h"
#include "data/configini.h"
#include "widgets/prompts.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TDlgServerConnect::TDlgServerConnect(const Db::ServerSettings& initial, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgServerConnect"));
    setWindowTitle(QStringLiteral("连接数据库服务器"));
    auto* form = new QFormLayout;
    edtHost = new QLineEdit(initial.host, this);
    edtHost->setObjectName(QStringLiteral("edtHost"));
    edtHost->setPlaceholderText(QStringLiteral("本机"));
    edtPort = new QSpinBox(this);
    edtPort->setObjectName(QStringLiteral("edtPort"));
    // A port of 0 shows the special text; because the range starts at 0, that special value is the
    // minimum.
    edtPort->setRange(0, 65535);
    edtPort->setSpecialValueText(QStringLiteral("默认（5432）"));
    edtPort->setValue(initial.port);
    edtDbName = new QLineEdit(initial.dbname, this);
    edtDbName->setObjectName(QStringLiteral("edtDbName"));
    edtUser = new QLineEdit(initial.user, this);
    edtUser->setObjectName(QStringLiteral("edtUser"));
    edtService = new QLineEdit(initial.service, this);
    edtService->setObjectName(QStringLiteral("edtService"));
    form->addRow(QStringLiteral("服务器地址："), edtHost);
    form->addRow(QStringLiteral("端口："), edtPort);
    form->addRow(QStringLiteral("数据库名称："), edtDbName);
    form->addRow(QStringLiteral("用户名："), edtUser);
    form->addRow(QStringLiteral("服务名："), edtService);
    auto* note = new QLabel(QStringLiteral("密码由 .pgpass 文件或服务文件提供，不保存在 config.ini 中。"), this);
    note->setWordWrap(true);
    bbOK = new QPushButton(QStringLiteral("确定"), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbOK->setDefault(true);
    bbCancel = new QPushButton(QStringLiteral("取消"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbOK);
    buttons->addWidget(bbCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(buttons);
    setMinimumWidth(380);
    connect(bbOK, &QPushButton::clicked, this, &TDlgServerConnect::bbOKClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Every text field is trimmed, so a field holding only spaces counts as empty; the port is passed
// on as it is, including 0.
Db::ServerSettings TDlgServerConnect::settings() const
{
    Db::ServerSettings s;
    s.host = edtHost->text().trimmed();
    s.port = edtPort->value();
    s.dbname = edtDbName->text().trimmed();
    s.user = edtUser->text().trimmed();
    s.service = edtService->text().trimmed();
    return s;
}

void TDlgServerConnect::bbOKClick()
{
    const Db::ServerSettings s = settings();
    // Without a service the server needs a database to name; libpq fills in the rest.
    if (s.service.isEmpty() && s.dbname.isEmpty()) {
        ShowMess(QStringLiteral("请输入数据库名称（或服务名）！"), MessageKind::Information);
        edtDbName->setFocus();
        return;
    }
    accept();
}

bool TDlgServerConnect::Run(Db::ServerSettings* chosen, QWidget* parent)
{
    // The dialog starts from the settings config.ini currently names.
    TDlgServerConnect dialog(Db::configuredTarget(ConfigIni::shared()).settings, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Written only on OK; Cancel leaves config.ini and *chosen untouched. The write happens before
    // *chosen is filled.
    Db::writeServerSettings(ConfigIni::shared(), dialog.settings());
    if (chosen)
        *chosen = dialog.settings();
    return true;
}
