/*
 * Builds and runs the modal editor that opens an order on a table. It lays out the order fields,
 * then fills them by mode: from the stored order when editing, or, for a new order, from the
 * board's selected table while it is still free or from that table's single pending reservation.
 * Table and reservation codes can be typed, where Enter looks them up, or chosen in picker
 * dialogs; each path copies the hall and, where it has one, the minimum charge. Saving runs the
 * shared pre-save checks and then Orders::save. A taken code or a table that is no longer free
 * saves nothing and keeps the editor open. After a save from a board mode with the checkbox
 * ticked, it goes straight on to adding consumption.
 */
#include "frontdesk/cykaidanedit.h"
#include "widgets/buttonedit.h"
#include "widgets/dataservices.h"
#include "widgets/formgrid.h"
#include "widgets/numberedit.h"
#include "data/codes.h"
#include "data/session.h"
#include "frontdesk/addxiaofeiedit.h"
#include "data/session.h"
#include "frontdesk/dlgcanzhuoxz.h"
#include "frontdesk/dlgcanzhuoydxz.h"
#include "frontdesk/services/orders.h"
#include "members/dlgmemxz.h"
#include "frontdesk/services/reservations.h"
#include "frontdesk/services/tables.h"
#include "reference/services/employees.h"
#include "widgets/prompts.h"
#include "widgets/windowhelpers.h"
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The refusal for a table that cannot be opened (not free, or taken by another terminal).
QString tableUnusableText(const QString& code) { return QStringLiteral("餐桌 \"%1\"不可用，请检查输入？").arg(code); }
}

// Creates the widgets, lays them out and wires the lookups, then fills the form by mode. Edit
// loads the cursor's current row. Every other mode clears the fields and shows the next order
// code, which is empty when Orders::nextCode gives no value.
TfrmCyKaiDanEdit::TfrmCyKaiDanEdit(RecordCursor* cursor, int mode, QWidget* parent) : FrontDocEditor(cursor, mode, parent)
{
    setObjectName("frmCyKaiDanEdit");
    setWindowTitle(mode == EditorMode::Edit ? QStringLiteral("餐桌开单 - 修改") : QStringLiteral("餐桌开单 - 新增"));

    lblKDcode = new QLabel(this);
    lblKDcode->setObjectName("lblKDcode");
    lblKDcode->setStyleSheet("QLabel { color: #c00000; font-weight: bold; font-size: 12pt; }");
    cbeCZcode = new ButtonEdit(this);
    cbeCZcode->setObjectName("cbeCZcode");
    cbbCTname = new QComboBox(this);
    cbbCTname->setObjectName("cbbCTname");
    cbbCTname->setEditable(true);
    cbbCTname->setInsertPolicy(QComboBox::NoInsert);
    ceZDXFprice = new NumberEdit(this);
    ceZDXFprice->setObjectName("ceZDXFprice");
    ceZDXFprice->setDisplayFormat(",0.00##;-,0.00##");
    ceZDXFprice->setDecimals(4);
    ceZDXFprice->setLimit(NumberLimit::Amount);
    edtKHname = new QLineEdit(this);
    edtKHname->setObjectName("edtKHname");
    edtKHphone = new QLineEdit(this);
    edtKHphone->setObjectName("edtKHphone");
    rceKHnum = new NumberEdit(this);
    rceKHnum->setObjectName("rceKHnum");
    rceKHnum->setDecimals(0);
    rceKHnum->setDisplayFormat("0");
    rceKHnum->setMaxLength(6);
    rceKHnum->setLimit(NumberLimit::Quantity);
    cbbFWemp = new QComboBox(this);
    cbbFWemp->setObjectName("cbbFWemp");
    cbbFWemp->setEditable(true);
    cbbFWemp->setInsertPolicy(QComboBox::NoInsert);
    // The list is passed as a callable, so Employees::workingNames is queried when the combo is
    // refilled rather than once here.
    DmShow::RefillComboOnFocus(cbbFWemp, [] { return Employees::workingNames(); });
    cbeYDcode = new ButtonEdit(this);
    cbeYDcode->setObjectName("cbeYDcode");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setTabChangesFocus(true);
    Memo1->setFixedHeight(60);
    // Hidden by default; only the two board branches below tick it and show it. doSave also checks
    // that it is visible, so a hidden box never leads to the consumption step.
    cbKDadd = new QCheckBox(QStringLiteral("开单后即增加消费项目"), this);
    cbKDadd->setObjectName("cbKDadd");
    cbKDadd->hide();
    edtOperEmp = new QLineEdit(this);
    edtOperEmp->setObjectName("edtOperEmp");
    // Display-only; clearFields fills it with the logged-in operator's name.
    SetDisplayOnly(edtOperEmp);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName("btnOK");
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName("btnCancel");
    // Without auto-default buttons, Enter in a code field only emits returnPressed for the lookups
    // below instead of pressing OK.
    for (QPushButton* b : {btnOK, btnCancel})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    AddCaptioned(grid, 0, 0, QStringLiteral("餐桌编号："), cbeCZcode);
    AddCaptioned(grid, 0, 1, QStringLiteral("餐    厅："), cbbCTname);
    AddCaptioned(grid, 1, 0, QStringLiteral("最低消费："), ceZDXFprice);
    AddCaptioned(grid, 1, 1, QStringLiteral("就餐人数："), rceKHnum);
    AddCaptioned(grid, 2, 0, QStringLiteral("宾客姓名："), edtKHname);
    AddCaptioned(grid, 2, 1, QStringLiteral("联系电话："), edtKHphone);
    AddCaptioned(grid, 3, 0, QStringLiteral("服务人员："), cbbFWemp);
    AddCaptioned(grid, 3, 1, QStringLiteral("预订单号："), cbeYDcode);
    grid->addWidget(cbIFhuiY, 4, 1);
    AddCaptioned(grid, 4, 1, QStringLiteral("会员编号："), cbeHYcode);
    AddCaptioned(grid, 5, 0, QStringLiteral("开单备注："), Memo1, 3);
    AddCaptioned(grid, 6, 0, QStringLiteral("操 作 员："), edtOperEmp);
    grid->addWidget(cbKDadd, 6, 2, 1, 2);
    StretchFields(grid, 2);

    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("餐 桌 开 单"), this);
    title->setStyleSheet("QLabel { font-size: 14pt; font-weight: bold; color: #1d3f72; }");
    head->addWidget(title);
    head->addStretch();
    head->addWidget(new QLabel(QStringLiteral("No:"), this));
    head->addWidget(lblKDcode);
    auto* group = new QGroupBox(this);
    group->setLayout(grid);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox1);
    bottom->addWidget(DBNavigator1);
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(head);
    lay->addWidget(group);
    lay->addLayout(bottom);
    setMinimumWidth(600);

    fillHallsOnFocus(cbbCTname);
    // Each code field works two ways: its button opens a picker, and Enter looks up the typed
    // code.
    connect(cbeCZcode, &ButtonEdit::buttonClicked, this, &TfrmCyKaiDanEdit::pickTable);
    connect(cbeCZcode, &QLineEdit::returnPressed, this, &TfrmCyKaiDanEdit::tableEnter);
    connect(cbeYDcode, &ButtonEdit::buttonClicked, this, &TfrmCyKaiDanEdit::pickReservation);
    connect(cbeYDcode, &QLineEdit::returnPressed, this, &TfrmCyKaiDanEdit::reservationEnter);
    // Member lookups run in opening mode and write the member's name and phone into the guest
    // fields.
    connect(cbeHYcode, &ButtonEdit::buttonClicked, this, [this] { pickMember(edtKHname, edtKHphone, TdlgMemXz::OpeningMode); });
    connect(cbeHYcode, &QLineEdit::returnPressed, this, [this] { memberEnter(edtKHname, edtKHphone, edtKHphone, TdlgMemXz::OpeningMode); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmCyKaiDanEdit::save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (mode == EditorMode::Edit) {
        loadCurrentRow();
    } else {
        clearFields();
        setCode(DmShow::ValueOr(Orders::nextCode(), QString()));
        const QString table = CurTable().sCurCZcode;
        // The board table is used only if Tables::freeTable still finds it. The form then gets the
        // table, hall and minimum charge, and those three are locked. Report runs whatever the
        // result, so a query error is shown and the form stays empty apart from the code.
        if (mode == EditorMode::NewForBoardTable && !table.isEmpty()) {
            const SqlValue<DiningTableRow> free = Tables::freeTable(table);
            DmShow::Report(free);
            if (free.found()) {
                cbeCZcode->setText(table);
                cbbCTname->setEditText(free.value->hall);
                lockTable();
                ceZDXFprice->setValue(free.value->minCharge.toDouble());
                cbKDadd->setChecked(true);
                cbKDadd->show();
            }
        } else if (mode == EditorMode::FromReservation && !table.isEmpty()) {
            // A reserved table with more than one live reservation opens unfilled.
            const QList<Reservation> found = DmShow::ValueOr(Reservations::pendingForTable(table), QList<Reservation>());
            // No pending reservation, or a failed query (ValueOr gives an empty list), also leaves
            // the form unfilled.
            if (found.size() == 1) {
                const Reservation& r = found.first();
                edtKHname->setText(r.khName);
                edtKHphone->setText(r.khPhone);
                cbeCZcode->setText(r.czCode);
                cbbCTname->setEditText(r.ctName);
                cbeYDcode->setText(r.ydCode);
                lockTable();
                // The reservation carries no charge, so it is read from the table row of the
                // board's table code.
                ceZDXFprice->setValue(minCharge(table));
                // The reservation field is locked as well, so this reservation cannot be swapped
                // for another.
                cbeYDcode->setLocked(true);
                cbKDadd->setChecked(true);
                cbKDadd->show();
            }
        }
    }
    // After the shared setup, focus goes to the guest name when a board mode locked the table, and
    // to the table field otherwise.
    finishSetup(btnOK, btnCancel, {cbeCZcode, cbeHYcode, cbeYDcode});
    (cbeCZcode->isLocked() ? static_cast<QWidget*>(edtKHname) : cbeCZcode)->setFocus();
}

bool TfrmCyKaiDanEdit::run(QWidget* parent, int mode, RecordCursor* cursor)
{
    // The editor lives on the stack for the length of exec; the result is true only for
    // QDialog::Accepted.
    TfrmCyKaiDanEdit editor(cursor, mode, parent);
    DispFormPos(&editor, FormPlacement::OverMainWindow);
    return editor.exec() == QDialog::Accepted;
}

// The order code exists only as the label's text; toRecord and doSave read it back trimmed.
QString TfrmCyKaiDanEdit::code() const { return lblKDcode->text(); }
void TfrmCyKaiDanEdit::setCode(const QString& code) { lblKDcode->setText(code); }

double TfrmCyKaiDanEdit::minCharge(const QString& table) const
{
    // Reports any query error and returns 0 unless a row is found.
    const SqlValue<DiningTableRow> row = Tables::row(table.trimmed());
    DmShow::Report(row);
    return row.found() ? row.value->minCharge.toDouble() : 0;
}

// Locks the table, hall and minimum charge together. reservationEnter checks the table's lock to
// avoid overwriting it, and the constructor picks the first focus from it.
void TfrmCyKaiDanEdit::lockTable()
{
    cbeCZcode->setLocked(true);
    SetFieldLocked(cbbCTname, true);
    SetFieldLocked(ceZDXFprice, true);
}

void TfrmCyKaiDanEdit::clearFields()
{
    // The casts give the initializer list the common type QLineEdit, which ButtonEdit derives
    // from.
    for (QLineEdit* e : {static_cast<QLineEdit*>(cbeCZcode), edtKHname, edtKHphone, static_cast<QLineEdit*>(cbeHYcode),
                         static_cast<QLineEdit*>(cbeYDcode)})
        e->clear();
    cbbCTname->setEditText(QString());
    cbbFWemp->setEditText(QString());
    Memo1->clear();
    // Left empty here; the constructor and startNext set the next code right after.
    lblKDcode->clear();
    ceZDXFprice->setValue(0);
    rceKHnum->setValue(0);
    cbIFhuiY->setChecked(false);
    edtOperEmp->setText(Login().OperName);
}

void TfrmCyKaiDanEdit::loadRecord(int id)
{
    const SqlValue<Order> found = Orders::load(id);
    // The form is filled only when the load reports no error and finds the row; otherwise the
    // fields keep their current content.
    if (DmShow::Report(found, DmShow::kOpenFailed) && found.found())
        fromRecord(*found.value);
}

void TfrmCyKaiDanEdit::fromRecord(const Order& o)
{
    // The fields shared with the other front-desk editors come first, then the order's own fields,
    // with the code last.
    commonFromRecord(o);
    ceZDXFprice->setValue(o.zdxfPrice);
    rceKHnum->setValue(o.khNum);
    cbbFWemp->setEditText(o.fwEmp);
    cbeYDcode->setText(o.ydCode);
    setCode(o.kdCode);
}

Order TfrmCyKaiDanEdit::toRecord() const
{
    Order o;
    // The id is not set here; doSave sets it from editedId().
    commonToRecord(o);
    o.kdCode = lblKDcode->text().trimmed();
    o.zdxfPrice = ceZDXFprice->value();
    // The field has no decimals, so the int conversion takes a whole count.
    o.khNum = int(rceKHnum->value());
    o.fwEmp = cbbFWemp->currentText();
    o.ydCode = cbeYDcode->text();
    return o;
}

// Enter in the table field. An empty code prompts and a query error stops. A table found by
// Tables::freeTable fills the hall and minimum charge and moves focus to the hall. Any other code,
// for example an occupied table, shows the refusal and keeps focus on the field.
void TfrmCyKaiDanEdit::tableEnter()
{
    const QString code = cbeCZcode->text().trimmed();
    if (code.isEmpty()) {
        ShowMess(QStringLiteral("请输入餐桌编号！"), MessageKind::Information);
        cbeCZcode->setFocus();
        return;
    }
    const SqlValue<DiningTableRow> free = Tables::freeTable(code);
    if (!DmShow::Report(free))
        return;
    if (free.found()) {
        cbbCTname->setEditText(free.value->hall);
        ceZDXFprice->setValue(free.value->minCharge.toDouble());
        cbbCTname->setFocus();
        return;
    }
    ShowMess(tableUnusableText(code), MessageKind::Information);
    cbeCZcode->setFocus();
}

// Enter in the reservation field looks up a pending reservation by code. A hit copies the guest,
// and also the table, hall and minimum charge unless the table is locked.
void TfrmCyKaiDanEdit::reservationEnter()
{
    const QString code = cbeYDcode->text().trimmed();
    if (code.isEmpty()) {
        ShowMess(QStringLiteral("请输入预订单号！"), MessageKind::Information);
        cbeYDcode->setFocus();
        return;
    }
    const SqlValue<Reservation> found = Reservations::pending(code);
    if (!DmShow::Report(found))
        return;
    if (!found.found()) {
        ShowMess(QStringLiteral("预订单号 \"%1\"不存在，请检查输入？").arg(code), MessageKind::Information);
        cbeYDcode->setFocus();
        return;
    }
    const Reservation& r = *found.value;
    edtKHname->setText(r.khName);
    edtKHphone->setText(r.khPhone);
    // The stored code replaces what was typed.
    cbeYDcode->setText(r.ydCode);
    // A table locked by a board mode stays; only the guest data is taken from the reservation.
    if (!cbeCZcode->isLocked()) {
        cbeCZcode->setText(r.czCode);
        cbbCTname->setEditText(r.ctName);
        ceZDXFprice->setValue(minCharge(r.czCode));
    }
    // Moves on to the next field once the lookup has filled the form.
    focusNextChild();
}

void TfrmCyKaiDanEdit::pickTable()
{
    CanZhuoPick pick;
    // The picker opens in opening mode, starting from the current text.
    const QString chosen = TDlgCanZhuoXz::PickTable(this, cbeCZcode->text(), TDlgCanZhuoXz::ForOpening, &pick);
    // The pick is taken only when the dialog filled it and returned that same code; anything else,
    // such as a cancel, leaves the fields unchanged.
    if (!pick.czCode.isEmpty() && chosen == pick.czCode) {
        cbeCZcode->setText(pick.czCode);
        cbbCTname->setEditText(pick.ctName);
    }
}

void TfrmCyKaiDanEdit::pickReservation()
{
    CanZhuoPick pick;
    const QString chosen = TDlgCanZhuoYdXz::PickReservation(this, cbeCZcode->text(), TDlgCanZhuoYdXz::ForOpening, &pick);
    // Needs both a chosen reservation and a returned code equal to its table; otherwise nothing
    // changes.
    if (pick.ydCode.isEmpty() || chosen != pick.czCode)
        return;
    edtKHname->setText(pick.khName);
    edtKHphone->setText(pick.khPhone);
    cbeCZcode->setText(pick.czCode);
    cbbCTname->setEditText(pick.ctName);
    ceZDXFprice->setValue(pick.minPrice);
    cbeYDcode->setText(pick.ydCode);
}

// Prepares the form for another new order: it clears every field and fetches a fresh code.
void TfrmCyKaiDanEdit::startNext()
{
    clearFields();
    setCode(DmShow::ValueOr(Orders::nextCode(), QString()));
    cbeCZcode->setFocus();
}

bool TfrmCyKaiDanEdit::doSave()
{
    // checkBeforeSave and logSaved take their messages from this set. The second message demands
    // three trailing digits when codes are numbered automatically.
    static const SaveTexts texts{QStringLiteral("当前餐桌单号不能为空！"),
                                 QStringLiteral("采用自动编号，开单单号最后三位必须全为数字！"),
                                 QStringLiteral("餐厅不能为空！"), QStringLiteral("增加餐桌开单记录！"),
                                 QStringLiteral("修改餐桌开单记录！")};
    // The id is read before any save, so an edit keeps updating the same row.
    const int id = editedId();
    const QString code = lblKDcode->text().trimmed();
    if (!checkBeforeSave(code, cbbCTname, texts))
        return false;
    Order o = toRecord();
    // toRecord leaves the identity to the caller; this links the record to the row being edited.
    o.id = id;
    const Orders::SaveResult result = Orders::save(o);
    if (result.status == Orders::SaveStatus::CodeTaken) {
        // Saved nothing: the operator confirms again under the new number.
        setCode(result.code);
        return false;
    }
    if (result.status == Orders::SaveStatus::TableNotFree) {
        // Another terminal opened the table since it was chosen: nothing was saved.
        ShowMess(tableUnusableText(o.czCode.trimmed()), MessageKind::Information);
        cbeCZcode->setFocus();
        return false;
    }
    // Any other status that is not Saved is reported as a save failure, and the editor stays open.
    if (result.status != Orders::SaveStatus::Saved) {
        DmShow::Report(result.failure, DmShow::kSaveFailed);
        return false;
    }
    // Callers read this through savedCode() after run returns.
    m_savedCode = result.code;
    // Logs the add or edit with the stored id. The consumption step below needs a board mode plus
    // the checkbox both visible and ticked; in the other modes the box is never shown.
    logSaved(result.id, texts);
    // Straight on to the consumption of the new order; the board shows its lines when the
    // editor has closed.
    if ((m_mode == EditorMode::NewForBoardTable || m_mode == EditorMode::FromReservation) && cbKDadd->isVisibleTo(this)
        && cbKDadd->isChecked())
        TfrmAddXiaoFeiEdit::run(this);
    closeOrContinue();
    return true;
}
