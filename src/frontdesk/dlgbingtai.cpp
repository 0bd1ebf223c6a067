/*
 * Runs the table merge dialog: the top group shows the open order of the board's current table
 * (CurTable().sCurCZcode), the lower group the order that will join it. The joining order comes
 * from the open-order picker, which leaves out the current order, or from a code typed and
 * confirmed with Enter; fill records in m_filledFor which code the lower group describes. save
 * validates the code, looks it up again if the group is stale, asks for confirmation and calls
 * TableMoves::merge. On success the freed table goes into m_freed, which run hands back to the
 * caller.
 */
#include "frontdesk/dlgbingtai.h"
#include "data/clock.h"
#include "data/numberformat.h"
#include "data/session.h"
#include "frontdesk/dlgcanzhuokdxz.h"
#include "frontdesk/services/orders.h"
#include "frontdesk/services/tablemoves.h"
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

namespace {
QString totalText(const QString& kdCode)
{
    // When the lines total yields no value, 0.0 is shown instead.
    return FormatFloat("0.00##", DmShow::ValueOr(Orders::linesTotal(kdCode), 0.0));
}
}

TDlgBingTai::TDlgBingTai(QWidget* parent) : QDialog(parent)
{
    setObjectName("DlgBingTai");
    setWindowTitle(QStringLiteral("餐桌并台"));
    // Creates a display-only line edit with the given object name for the read-only fields of both
    // groups.
    auto shown = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        SetDisplayOnly(e);
        return e;
    };
    edtCZcode = shown("edtCZcode");
    edtKDcode = shown("edtKDcode");
    edtKHname = shown("edtKHname");
    edtTotal = shown("edtTotal");
    cbeKDcode1 = new ButtonEdit(this);
    cbeKDcode1->setObjectName("cbeKDcode1");
    edtCZcode1 = shown("edtCZcode1");
    edtKHname1 = shown("edtKHname1");
    edtTotal1 = shown("edtTotal1");
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName("btnOK");
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName("btnCancel");
    // With auto-default off, Enter in the order box reaches returnPressed for lookupTyped instead
    // of also pressing a button.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    auto* here = LabelledGroup(this, QStringLiteral(" 当前餐桌 "), {{QStringLiteral("餐桌编号："), edtCZcode},
                                                     {QStringLiteral("开单单号："), edtKDcode},
                                                     {QStringLiteral("宾客姓名："), edtKHname},
                                                     {QStringLiteral("消费金额："), edtTotal}});
    auto* joins = LabelledGroup(this, QStringLiteral(" 并入本台的开单 "), {{QStringLiteral("并台单号："), cbeKDcode1},
                                                          {QStringLiteral("餐桌编号："), edtCZcode1},
                                                          {QStringLiteral("宾客姓名："), edtKHname1},
                                                          {QStringLiteral("消费金额："), edtTotal1}});
    auto* note = new QLabel(QStringLiteral("注：并台单的消费项目全部转入当前开单，并台单关闭，其餐桌置空。"), this);
    note->setObjectName("lblNote");
    note->setStyleSheet("QLabel { color: #666666; }");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note, 1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(here);
    lay->addWidget(joins);
    lay->addLayout(buttons);
    setMinimumWidth(560);

    // The current order is read once here; when none is found only the table code is filled and
    // edtKDcode stays empty.
    const SqlValue<Order> order = Orders::latest(CurTable().sCurCZcode);
    // The dialog is built whatever Report returns, so a failed lookup still leaves an open dialog
    // with empty order fields.
    DmShow::Report(order, DmShow::kOpenFailed);
    edtCZcode->setText(CurTable().sCurCZcode);
    if (order.found()) {
        edtKDcode->setText(order.value->kdCode);
        edtKHname->setText(order.value->khName);
        edtTotal->setText(totalText(order.value->kdCode));
    }

    // Both ways of choosing the joining order end in fill, which also moves focus to OK.
    connect(cbeKDcode1, &ButtonEdit::buttonClicked, this, &TDlgBingTai::pick);
    connect(cbeKDcode1, &QLineEdit::returnPressed, this, &TDlgBingTai::lookupTyped);
    connect(btnOK, &QPushButton::clicked, this, &TDlgBingTai::save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    cbeKDcode1->setFocus();
}

// Only an accepted dialog writes *freedTable, and accept is reached only after a merge returned
// Done.
bool TDlgBingTai::run(QWidget* parent, QString* freedTable)
{
    TDlgBingTai dlg(parent);
    DispFormPos(&dlg, FormPlacement::OverMainWindow);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    if (freedTable)
        *freedTable = dlg.m_freed;
    return true;
}

void TDlgBingTai::fill(const QString& kdCode, const QString& czCode, const QString& khName)
{
    cbeKDcode1->setText(kdCode);
    edtCZcode1->setText(czCode);
    edtKHname1->setText(khName);
    edtTotal1->setText(totalText(kdCode));
    // Remembers which code the lower group was filled for, so save can tell when the box was
    // edited afterwards.
    m_filledFor = kdCode;
}

void TDlgBingTai::pick()
{
    CanZhuoPick chosen;
    // The current order is passed as leaveOut so the picker does not offer an order to merge into
    // itself; a cancelled pick leaves the group as it was.
    if (!TDlgCanZhuoKDxz::PickOrder(this, edtKDcode->text().trimmed(), TDlgCanZhuoKDxz::ForMerge, &chosen))
        return;
    fill(chosen.kdCode, chosen.czCode, chosen.khName);
    btnOK->setFocus();
}

bool TDlgBingTai::lookupTyped()
{
    const QString code = cbeKDcode1->text().trimmed();
    // An empty code or the current order's own code (ignoring case) returns false without a
    // message; save reports those two cases itself before calling here.
    if (code.isEmpty() || code.compare(edtKDcode->text().trimmed(), Qt::CaseInsensitive) == 0)
        return false;
    const SqlValue<Order> found = Orders::findOpen(code);
    // A failed query is reported and leaves the group untouched.
    if (!DmShow::Report(found))
        return false;
    if (!found.found()) {
        // An unknown or closed order clears the details and m_filledFor, so the stale group cannot
        // be merged by save.
        for (QLineEdit* e : {edtCZcode1, edtKHname1, edtTotal1})
            e->clear();
        m_filledFor.clear();
        ShowMess(QStringLiteral("并台单号 \"%1\"不是未结帐的开单，请检查输入？").arg(code), MessageKind::Information);
        cbeKDcode1->setFocus();
        return false;
    }
    fill(found.value->kdCode, found.value->czCode, found.value->khName);
    btnOK->setFocus();
    return true;
}

bool TDlgBingTai::save()
{
    const QString into = edtKDcode->text().trimmed();
    const QString code = cbeKDcode1->text().trimmed();
    if (code.isEmpty()) {
        ShowMess(QStringLiteral("并台单号不能为空！"), MessageKind::Information);
        cbeKDcode1->setFocus();
        return false;
    }
    // Compared ignoring case, so "k001" against "K001" is refused as the same order.
    if (code.compare(into, Qt::CaseInsensitive) == 0) {
        ShowMess(QStringLiteral("并台单号不能和原单号一样，请重新指定！"), MessageKind::Information);
        cbeKDcode1->setFocus();
        return false;
    }
    // The lookup runs again only when the box no longer matches the filled code, e.g. after
    // picking "K001" and then typing "K002"; a failed lookup ends the save.
    if (m_filledFor.compare(code, Qt::CaseInsensitive) != 0 && !lookupTyped())
        return false;
    if (ShowMess(QStringLiteral("真的要把餐桌 \"%1\"的开单 \"%2\"并入餐桌 \"%3\"的开单 \"%4\"吗？")
                     .arg(edtCZcode1->text().trimmed(), code, edtCZcode->text().trimmed(), into),
                 MessageKind::Confirmation)
        == Answer::No)
        return false;
    // The order in the lower box is merged into the current order, stamped with the current clock
    // time.
    const TableMoves::Result r = TableMoves::merge(into, code, Clock::now());
    switch (r.status) {
    case TableMoves::Status::Done:
        // r.table is the table the joining order was on, returned to the caller by run.
        m_freed = r.table;
        accept();
        return true;
    case TableMoves::Status::OrderNotOpen:
    case TableMoves::Status::SameTable:
        // Settled, merged or moved on another terminal meanwhile.
        ShowMess(QStringLiteral("开单 \"%1\"或 \"%2\"已经结帐或并台，不能并台，请刷新桌态后重试！").arg(into, code),
                 MessageKind::Warning);
        // Rejecting closes the dialog so the caller can refresh the board; run then returns false.
        reject();
        return false;
    default:
        // Any other status is reported and the dialog stays open for another try.
        DmShow::Report(r.failure, DmShow::kSaveFailed);
        return false;
    }
}
