/*
 * Builds the table-change dialog from the board's current table and its latest order, lets the
 * cashier pick or type a target table, and hands the move to TableMoves::changeTable. The
 * constructor fills the read-only "from" fields once. pick fills the target code and restaurant
 * name from the table picker. save turns each result status into a message and calls accept only
 * on Done, setting m_moved just before, which run then hands back to the caller.
 */
#include "frontdesk/dlghuantai.h"
#include "data/session.h"
#include "frontdesk/dlgcanzhuoxz.h"
#include "frontdesk/services/orders.h"
#include "frontdesk/services/tablemoves.h"
#include "frontdesk/services/tables.h"
#include "widgets/buttonedit.h"
#include "widgets/dataservices.h"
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

TDlgHuanTai::TDlgHuanTai(QWidget* parent) : QDialog(parent)
{
    setObjectName("DlgHuanTai");
    setWindowTitle(QStringLiteral("餐桌换台"));
    // Makes the display-only fields; cbeCZcode1 is built separately because it is the one field
    // the cashier types into.
    auto shown = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        SetDisplayOnly(e);
        return e;
    };
    edtCZcode = shown("edtCZcode");
    edtCTname = shown("edtCTname");
    edtKDcode = shown("edtKDcode");
    edtKHname = shown("edtKHname");
    cbeCZcode1 = new ButtonEdit(this);
    cbeCZcode1->setObjectName("cbeCZcode1");
    edtCTname1 = shown("edtCTname1");
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName("btnOK");
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName("btnCancel");
    // With auto-default off, neither button becomes the dialog's default, so Enter in a field does
    // not click one; Enter in the target field only moves focus to OK.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    auto* from = LabelledGroup(this, QStringLiteral(" 当前餐桌 "), {{QStringLiteral("原 餐 桌："), edtCZcode},
                                                     {QStringLiteral("餐    厅："), edtCTname},
                                                     {QStringLiteral("开单单号："), edtKDcode},
                                                     {QStringLiteral("宾客姓名："), edtKHname}});
    auto* to = LabelledGroup(this, QStringLiteral(" 换入餐桌 "), {{QStringLiteral("新 餐 桌："), cbeCZcode1},
                                                   {QStringLiteral("新 餐 厅："), edtCTname1}});
    auto* note = new QLabel(QStringLiteral("注：只能换到空桌；原餐桌的预订不随之转移。"), this);
    note->setObjectName("lblNote");
    note->setStyleSheet("QLabel { color: #666666; }");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note, 1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(from);
    lay->addWidget(to);
    lay->addLayout(buttons);
    setMinimumWidth(520);

    const CurrentTable& cur = CurTable();
    // When no order is found, the restaurant, order and guest fields stay empty, and save then
    // passes an empty order number to changeTable.
    const SqlValue<Order> order = Orders::latest(cur.sCurCZcode);
    DmShow::Report(order, DmShow::kOpenFailed);
    edtCZcode->setText(cur.sCurCZcode);
    if (order.found()) {
        edtCTname->setText(order.value->ctName);
        edtKDcode->setText(order.value->kdCode);
        edtKHname->setText(order.value->khName);
    }

    connect(cbeCZcode1, &ButtonEdit::buttonClicked, this, &TDlgHuanTai::pick);
    // Typing a code clears the restaurant name, which only the picker fills, so a shown name never
    // sits beside a code it was not picked for.
    connect(cbeCZcode1, &QLineEdit::textEdited, edtCTname1, &QLineEdit::clear);
    connect(cbeCZcode1, &QLineEdit::returnPressed, btnOK, [this] { btnOK->setFocus(); });
    connect(btnOK, &QPushButton::clicked, this, &TDlgHuanTai::save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    cbeCZcode1->setFocus();
}

bool TDlgHuanTai::run(QWidget* parent, QString* target)
{
    TDlgHuanTai dlg(parent);
    DispFormPos(&dlg, FormPlacement::OverMainWindow);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // m_moved is read only after Accepted, the one path on which save has set it.
    if (target)
        *target = dlg.m_moved;
    return true;
}

void TDlgHuanTai::pick()
{
    CanZhuoPick chosen;
    TDlgCanZhuoXz::PickTable(this, cbeCZcode1->text(), TDlgCanZhuoXz::ForTableChange, &chosen);
    // An empty czCode means nothing was chosen in the picker; the typed code is then left as it
    // was.
    if (chosen.czCode.isEmpty())
        return;
    cbeCZcode1->setText(chosen.czCode);
    edtCTname1->setText(chosen.ctName);
    btnOK->setFocus();
}

bool TDlgHuanTai::save()
{
    const QString from = edtCZcode->text().trimmed();
    const QString to = cbeCZcode1->text().trimmed();
    const QString order = edtKDcode->text().trimmed();
    // Only an empty target is caught here; a same, busy or stale table is decided by changeTable
    // and comes back as a status.
    if (to.isEmpty()) {
        ShowMess(QStringLiteral("新餐桌编号不能为空！"), MessageKind::Information);
        cbeCZcode1->setFocus();
        return false;
    }
    const TableMoves::Result r = TableMoves::changeTable(order, from, to);
    switch (r.status) {
    case TableMoves::Status::Done:
        // The table's stored code is preferred over the typed text; when that lookup gives no
        // value, the typed code is used.
        m_moved = DmShow::ValueOr(Tables::storedCode(to), to);
        accept();
        return true;
    case TableMoves::Status::SameTable:
        ShowMess(QStringLiteral("新餐桌不能和原餐桌一样，请重新指定！"), MessageKind::Information);
        break;
    case TableMoves::Status::TableNotFree:
        ShowMess(QStringLiteral("餐桌 \"%1\"不是空桌，不能换台，请重新指定！").arg(to), MessageKind::Information);
        // The target is busy, so its restaurant name is cleared along with the choice.
        edtCTname1->clear();
        break;
    case TableMoves::Status::OrderNotOpen:
    case TableMoves::Status::TableChanged:
        // Another terminal settled, moved or merged the party meanwhile.
        ShowMess(QStringLiteral("餐桌 \"%1\"的开单 \"%2\"已经结帐或换台，请刷新桌态后重试！").arg(from, order),
                 MessageKind::Warning);
        // The source order no longer stands, so the dialog closes and run returns false.
        reject();
        return false;
    default:
        // Any other status is reported as a save failure; the dialog stays open and focus is not
        // moved.
        DmShow::Report(r.failure, DmShow::kSaveFailed);
        return false;
    }
    // Reached only for SameTable and TableNotFree: the dialog stays open with focus back on the
    // target code.
    cbeCZcode1->setFocus();
    return false;
}
