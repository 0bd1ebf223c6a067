/*
 * Builds the shift-handover dialog: it reads the current shift's start and opening balance, then
 * the takings up to now, and derives the handover amount from the handed-in and top-up amounts the
 * cashier types. The chain mode read in the constructor is passed to every Handovers call, so the
 * shift, the takings and the save all follow the same chain. handOver blocks re-entry and disables
 * OK while doHandOver saves one Handover record. On success doHandOver logs, runs the
 * change-of-operator callback and accepts; when the shift was already handed over, it rereads the
 * shift and stays open.
 */
#include "frontdesk/dlgjiaobanedit.h"
#include "widgets/formgrid.h"
#include "widgets/buttonedit.h"
#include "data/clock.h"
#include "widgets/dataservices.h"
#include "widgets/entertab.h"
#include "widgets/numberedit.h"
#include "data/numberformat.h"
#include "data/session.h"
#include "frontdesk/services/handovers.h"
#include "reference/services/codelists.h"
#include "widgets/prompts.h"
#include "widgets/windowhelpers.h"
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TdlgJiaoBanEdit::TdlgJiaoBanEdit(QWidget* parent, std::function<void(QWidget*)> changeOperator)
    : QDialog(parent), m_changeOperator(std::move(changeOperator))
{
    setObjectName("dlgJiaoBanEdit");
    setWindowTitle(QStringLiteral("员工交班管理"));

    lblFromDate = new QLabel(this);
    lblFromDate->setObjectName("lblFromDate");
    lblToDate = new QLabel(this);
    lblToDate->setObjectName("lblToDate");
    for (QLabel* l : {lblFromDate, lblToDate})
        l->setStyleSheet("QLabel { color: #0033cc; font-weight: bold; }");
    // typed is true only for the two amounts the cashier enters: those reject negatives, are
    // capped by NumberLimit::Amount and stay editable. The others are display-only and may show a
    // negative, such as a derived end amount below zero. Values keep four decimals and show at
    // least two.
    auto amount = [this](const char* name, bool typed) {
        auto* e = new NumberEdit(this);
        e->setObjectName(name);
        e->setDisplayFormat(",0.00##;-,0.00##");
        e->setDecimals(4);
        e->setAllowNegative(!typed);
        if (typed)
            e->setLimit(NumberLimit::Amount);
        else
            SetDisplayOnly(e);
        return e;
    };
    ceBeginPrice = amount("ceBeginPrice", false);
    ceEnterPrice = amount("ceEnterPrice", false);
    ceSJprice = amount("ceSJprice", true);
    ceBCprice = amount("ceBCprice", true);
    ceEndPrice = amount("ceEndPrice", false);
    cbbBanCI = new QComboBox(this);
    cbbBanCI->setObjectName("cbbBanCI");
    // Typed text is not added to the list, but currentText still carries it, so a shift name not
    // in the "banci" list is still saved.
    cbbBanCI->setEditable(true);
    cbbBanCI->setInsertPolicy(QComboBox::NoInsert);
    DmShow::RefillComboOnFocus(cbbBanCI, [] { return CodeLists::names("banci"); });
    edtJBemp = new QLineEdit(this);
    edtJBemp->setObjectName("edtJBemp");
    SetDisplayOnly(edtJBemp);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setTabChangesFocus(true);
    Memo1->setFixedHeight(56);
    bbOK = new QPushButton(QStringLiteral("确定交班"), this);
    bbOK->setObjectName("bbOK");
    bbCancel = new QPushButton(QStringLiteral("取消交班"), this);
    bbCancel->setObjectName("bbCancel");
    bbOK->setAutoDefault(false);
    bbCancel->setAutoDefault(false);

    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    auto* period = new QWidget(page);
    auto* pl = new QHBoxLayout(period);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(lblFromDate);
    pl->addWidget(new QLabel(QStringLiteral("至"), page));
    pl->addWidget(lblToDate);
    pl->addStretch();
    AddCaptioned(grid, 0, 0, QStringLiteral("当班时间："), period, 3);
    AddCaptioned(grid, 1, 0, QStringLiteral("前班余额："), ceBeginPrice);
    AddCaptioned(grid, 1, 1, QStringLiteral("本班收入："), ceEnterPrice);
    AddCaptioned(grid, 2, 0, QStringLiteral("上交营业款："), ceSJprice);
    AddCaptioned(grid, 2, 1, QStringLiteral("补充营业款："), ceBCprice);
    AddCaptioned(grid, 3, 0, QStringLiteral("交班金额："), ceEndPrice);
    AddCaptioned(grid, 3, 1, QStringLiteral("班    次："), cbbBanCI);
    AddCaptioned(grid, 4, 0, QStringLiteral("交班员工："), edtJBemp);
    AddCaptioned(grid, 5, 0, QStringLiteral("备    注："), Memo1, 3);
    StretchFields(grid, 2);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("PageControl1");
    tabs->addTab(page, QStringLiteral(" 当次交班信息 "));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbOK);
    buttons->addWidget(bbCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(tabs);
    lay->addLayout(buttons);
    setMinimumWidth(560);

    // Only the typed amounts trigger recompute; the opening balance and takings change only in
    // loadShift, which calls recompute itself.
    connect(ceSJprice, &NumberEdit::valueChanged, this, &TdlgJiaoBanEdit::recompute);
    connect(ceBCprice, &NumberEdit::valueChanged, this, &TdlgJiaoBanEdit::recompute);
    connect(bbOK, &QPushButton::clicked, this, &TdlgJiaoBanEdit::handOver);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

    // m_chain must be set before loadShift, which passes it to currentShift and takings.
    m_chain = Handovers::configuredChain();
    edtJBemp->setText(Login().OperName);
    loadShift();
    InstallEnterAsTab(this, true);
    cbbBanCI->setFocus();
}

void TdlgJiaoBanEdit::loadShift()
{
    // If the shift read gives no value, a default-constructed ShiftStart supplies the start time
    // and opening balance.
    const ShiftStart shift = DmShow::ValueOr(Handovers::currentShift(m_chain, Login().OperName), ShiftStart{});
    m_from = shift.from;
    m_to = Clock::now();
    // Milliseconds are cut so the saved end matches the second-resolution text shown; for example
    // 12:30:05.742 becomes 12:30:05.000, and this same m_to bounds the takings and is saved as
    // toDate.
    m_to = m_to.addMSecs(-m_to.time().msec());
    // Takings fall back to 0.0 when the read gives no value.
    const double takings = DmShow::ValueOr(Handovers::takings(m_chain, m_from, m_to, Login().OperName), 0.0);
    lblFromDate->setText(FormatDateTime("yyyy-mm-dd hh:nn:ss", m_from));
    lblToDate->setText(FormatDateTime("yyyy-mm-dd hh:nn:ss", m_to));
    ceBeginPrice->setValue(shift.beginPrice);
    ceEnterPrice->setValue(takings);
    // Recomputed after the opening balance and takings are set, so the end amount uses them with
    // whatever amounts are already typed.
    recompute();
}

void TdlgJiaoBanEdit::run(QWidget* parent, std::function<void(QWidget*)> changeOperator)
{
    TdlgJiaoBanEdit dlg(parent, std::move(changeOperator));
    DispFormPos(&dlg, FormPlacement::OverMainWindow);
    dlg.exec();
}

void TdlgJiaoBanEdit::recompute()
{
    ceEndPrice->setValue(
        Handovers::endPrice(ceBeginPrice->value(), ceEnterPrice->value(), ceSJprice->value(), ceBCprice->value()));
}

bool TdlgJiaoBanEdit::handOver()
{
    // A call made while a handover is in progress returns false at once; OK is disabled for the
    // same span and re-enabled whatever the outcome.
    if (m_busy)
        return false;
    m_busy = true;
    bbOK->setEnabled(false);
    const bool done = doHandOver();
    bbOK->setEnabled(true);
    m_busy = false;
    return done;
}

bool TdlgJiaoBanEdit::doHandOver()
{
    // A whitespace-only shift name counts as empty, but the untrimmed text is what gets saved.
    if (cbbBanCI->currentText().trimmed().isEmpty()) {
        ShowMess(QStringLiteral("班次名称不能为空！"), MessageKind::Information);
        cbbBanCI->setFocus();
        return false;
    }
    Handover h;
    // The period comes from loadShift, not the time of saving, so the record covers exactly the
    // span whose takings were shown.
    h.fromDate = m_from;
    h.toDate = m_to;
    h.beginPrice = ceBeginPrice->value();
    h.enterPrice = ceEnterPrice->value();
    h.sjPrice = ceSJprice->value();
    h.bcPrice = ceBCprice->value();
    h.endPrice = ceEndPrice->value();
    h.banCI = cbbBanCI->currentText();
    h.jbEmp = edtJBemp->text();
    h.memo1 = Memo1->toPlainText();
    const Handovers::SaveResult saved = Handovers::save(m_chain, h);
    if (saved.status == Handovers::SaveStatus::AlreadyHandedOver) {
        // Handed over on another terminal since this dialog opened: its figures are stale.
        // The shift is read again, starting from that handover.
        if (m_chain == Handovers::Chain::PerOperator)
            ShowMess(QStringLiteral("员工 \"%1\"的当班已经交班，不能重复交班！").arg(h.jbEmp.trimmed()),
                     MessageKind::Information);
        else
            ShowMess(QStringLiteral("当班已经由员工 \"%1\"交班，本班数据已重新读取，请核对后再交班！")
                         .arg(saved.handedOverBy.trimmed()),
                     MessageKind::Information);
        // Rereading replaces the period, opening balance, takings and end amount; the typed
        // handed-in and top-up amounts stay and feed the new end amount.
        loadShift();
        return false;
    }
    // A save failure goes to DmShow::Report; when it returns false the dialog stays open.
    if (!DmShow::Report(saved.failure, DmShow::kSaveFailed))
        return false;
    Dm::WriteLog(QStringLiteral("员工交班！"));
    // The callback runs before accept, while the dialog is still shown, and gets the dialog as its
    // parent.
    if (m_changeOperator)
        m_changeOperator(this);
    accept();
    return true;
}
