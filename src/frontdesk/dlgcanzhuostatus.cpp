/*
 * Shows the reset-table-state dialog for the table in the shared CurTable() context: its code and
 * state text appear read-only above two large buttons. "置空" is enabled only when the table is
 * neither free nor occupied, "停用" always. Each button asks for confirmation, calls the Tables
 * service, stores the new state in m_code only on success and accepts. run creates, shows and
 * deletes the dialog and returns that code, which stays -1 when nothing changed.
 */
#include "frontdesk/dlgcanzhuostatus.h"
#include "data/session.h"
#include "frontdesk/services/tables.h"
#include "widgets/dataservices.h"
#include "widgets/prompts.h"
#include "widgets/tableicons.h"
#include "widgets/windowhelpers.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDlgCanZhuoStatus::TDlgCanZhuoStatus(QWidget* parent) : QDialog(parent)
{
    setObjectName("DlgCanZhuoStatus");
    setWindowTitle(QStringLiteral("重置房间状态"));

    edtCZcode = new QLineEdit(CurTable().sCurCZcode, this);
    edtCZcode->setObjectName("edtCZcode");
    edtCZcode->setReadOnly(true);
    edtCZstatus = new QLineEdit(CurTable().sCurCZstatus, this);
    edtCZstatus->setObjectName("edtCZstatus");
    edtCZstatus->setReadOnly(true);

    // Builds a large button carrying the icon of the state the click leads to, with bold text at
    // 1.3 times the default point size.
    auto bigButton = [this](const QString& name, const QString& text, int state) {
        auto* b = new QPushButton(TableState::icon(state), text, this);
        b->setObjectName(name);
        b->setIconSize(QSize(40, 40));
        b->setMinimumSize(150, 64);
        QFont f = b->font();
        f.setPointSizeF(f.pointSizeF() * 1.3);
        f.setBold(true);
        b->setFont(f);
        // Auto-default off keeps Enter from firing a state change without a click.
        b->setAutoDefault(false);
        return b;
    };
    bbZhiKong = bigButton("bbZhiKong", QStringLiteral("置空"), TableState::Free);
    bbTingYong = bigButton("bbTingYong", QStringLiteral("停用"), TableState::OutOfService);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("所选餐桌："), edtCZcode);
    form->addRow(QStringLiteral("当前状态："), edtCZstatus);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbZhiKong);
    buttons->addWidget(bbTingYong);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(16);
    layout->addLayout(form);
    layout->addLayout(buttons);

    const int status = CurTable().iCurCZstatus;
    // Disabled for free and occupied tables, so only tables in other states can be freed here.
    bbZhiKong->setEnabled(status != TableState::Free && status != TableState::Occupied);
    bbTingYong->setEnabled(true);

    connect(bbZhiKong, &QPushButton::clicked, this, &TDlgCanZhuoStatus::makeFree);
    connect(bbTingYong, &QPushButton::clicked, this, &TDlgCanZhuoStatus::takeOutOfService);
}

int TDlgCanZhuoStatus::run(QWidget* parent)
{
    // The dialog is deleted right after exec, so resultCode is read before the delete.
    auto* dlg = new TDlgCanZhuoStatus(parent);
    DispFormPos(dlg, FormPlacement::OverMainWindow);
    dlg->exec();
    const int code = dlg->resultCode();
    delete dlg;
    return code;
}

void TDlgCanZhuoStatus::makeFree()
{
    const QString code = CurTable().sCurCZcode;
    if (ShowMess(QStringLiteral("餐桌 \"%1\" 已经整理完成，可以置空接客了吗？").arg(code), MessageKind::Confirmation)
        == Answer::No)
        return;
    // The table and the archive move of its reservations succeed or fail together.
    if (!DmShow::Report(Tables::makeFree(code, CurTable().iCurCZstatus == TableState::Reserved)))
        return;
    // m_code changes only after the service reports success; a failure returns with the dialog
    // still open and m_code unchanged.
    m_code = TableState::Free;
    accept();
}

void TDlgCanZhuoStatus::takeOutOfService()
{
    const QString code = CurTable().sCurCZcode;
    if (ShowMess(QStringLiteral("房间 \"%1\" 改为停用，不再接客户了吗？").arg(code), MessageKind::Confirmation)
        == Answer::No)
        return;
    // A failed update is reported and the dialog stays open with m_code unchanged.
    if (!DmShow::Report(Tables::takeOutOfService(code)))
        return;
    m_code = TableState::OutOfService;
    accept();
}
