/*
 * Builds and runs the modal reservation editor for table, hall, guest and member data and three
 * date-and-time pairs, saved through Reservations::save. Edit loads the cursor's current row.
 * Every other mode starts from cleared fields and the next reservation code, and the board-table
 * mode also fills in the board's table and locks it while that table is still free. Saving runs
 * the shared pre-save checks and stops if the table is no longer free. Otherwise it shows the code
 * actually stored, which can differ from the one offered.
 */
#include "frontdesk/cyyudingedit.h"
#include "widgets/buttonedit.h"
#include "data/clock.h"
#include "data/codes.h"
#include "widgets/dataservices.h"
#include "widgets/formgrid.h"
#include "data/session.h"
#include "data/session.h"
#include "frontdesk/dlgcanzhuoxz.h"
#include "frontdesk/services/reservations.h"
#include "members/dlgmemxz.h"
#include "frontdesk/services/tables.h"
#include "widgets/prompts.h"
#include "widgets/windowhelpers.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
// Shown for a table code that names no free table.
QString tableMissingText(const QString& code) { return QStringLiteral("餐桌编号 \"%1\"不存在，请检查输入？").arg(code); }
}

// Creates the widgets, lays them out and wires the lookups, then fills the form: Edit loads the
// current row, and every other mode clears and takes the next code.
TfrmCYyudingEdit::TfrmCYyudingEdit(RecordCursor* cursor, int mode, QWidget* parent) : FrontDocEditor(cursor, mode, parent)
{
    setObjectName("frmCYyudingEdit");
    setWindowTitle(mode == EditorMode::Edit ? QStringLiteral("餐桌预订 - 修改") : QStringLiteral("餐桌预订 - 新增"));

    lblYDcode = new QLabel(this);
    lblYDcode->setObjectName("lblYDcode");
    lblYDcode->setStyleSheet("QLabel { color: #c00000; font-weight: bold; font-size: 12pt; }");
    cbeCZcode = new ButtonEdit(this);
    cbeCZcode->setObjectName("cbeCZcode");
    cbbCTname = new QComboBox(this);
    cbbCTname->setObjectName("cbbCTname");
    cbbCTname->setEditable(true);
    cbbCTname->setInsertPolicy(QComboBox::NoInsert);
    edtKHname = new QLineEdit(this);
    edtKHname->setObjectName("edtKHname");
    edtKHphone = new QLineEdit(this);
    edtKHphone->setObjectName("edtKHphone");
    // Each date field gets a popup calendar and a fixed year-month-day format.
    auto dateBox = [this](const char* name) {
        auto* d = new QDateEdit(this);
        d->setObjectName(name);
        d->setCalendarPopup(true);
        d->setDisplayFormat("yyyy-MM-dd");
        return d;
    };
    // Times are shown with seconds, matching the full date-times stored in the record.
    auto timeBox = [this](const char* name) {
        auto* t = new QTimeEdit(this);
        t->setObjectName(name);
        t->setDisplayFormat("HH:mm:ss");
        return t;
    };
    dtpYDdate = dateBox("dtpYDdate");
    dtpYDtime = timeBox("dtpYDtime");
    dtpDDdate = dateBox("dtpDDdate");
    dtpDDtime = timeBox("dtpDDtime");
    dtpBLdate = dateBox("dtpBLdate");
    dtpBLtime = timeBox("dtpBLtime");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setTabChangesFocus(true);
    Memo1->setFixedHeight(60);
    edtOperEmp = new QLineEdit(this);
    edtOperEmp->setObjectName("edtOperEmp");
    SetDisplayOnly(edtOperEmp);
    Button1 = new QPushButton(QStringLiteral("确定(&S)"), this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton(QStringLiteral("取消(&C)"), this);
    Button2->setObjectName("Button2");
    for (QPushButton* b : {Button1, Button2})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    // Puts a date and its time on one grid row, the date taking three parts of the width to the
    // time's two.
    auto when = [this](QDateEdit* d, QTimeEdit* t) {
        auto* w = new QWidget(this);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(d, 3);
        l->addWidget(t, 2);
        return w;
    };
    AddCaptioned(grid, 0, 0, QStringLiteral("餐桌编号："), cbeCZcode);
    AddCaptioned(grid, 0, 1, QStringLiteral("餐    厅："), cbbCTname);
    AddCaptioned(grid, 1, 0, QStringLiteral("宾客姓名："), edtKHname);
    AddCaptioned(grid, 1, 1, QStringLiteral("联系电话："), edtKHphone);
    grid->addWidget(cbIFhuiY, 2, 1);
    AddCaptioned(grid, 2, 1, QStringLiteral("会员编号："), cbeHYcode);
    AddCaptioned(grid, 3, 0, QStringLiteral("预订时间："), when(dtpYDdate, dtpYDtime));
    AddCaptioned(grid, 4, 0, QStringLiteral("预抵时间："), when(dtpDDdate, dtpDDtime));
    AddCaptioned(grid, 5, 0, QStringLiteral("保留时间："), when(dtpBLdate, dtpBLtime));
    AddCaptioned(grid, 6, 0, QStringLiteral("宾客留言："), Memo1, 3);
    AddCaptioned(grid, 7, 0, QStringLiteral("操 作 员："), edtOperEmp);
    StretchFields(grid, 2);

    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("餐 桌 预 订"), this);
    title->setStyleSheet("QLabel { font-size: 14pt; font-weight: bold; color: #1d3f72; }");
    head->addWidget(title);
    head->addStretch();
    head->addWidget(new QLabel(QStringLiteral("No:"), this));
    head->addWidget(lblYDcode);

    auto* group = new QGroupBox(this);
    group->setLayout(grid);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox1);
    bottom->addWidget(DBNavigator1);
    bottom->addStretch();
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(head);
    lay->addWidget(group);
    lay->addLayout(bottom);
    setMinimumWidth(600);

    fillHallsOnFocus(cbbCTname);
    connect(cbeCZcode, &ButtonEdit::buttonClicked, this, &TfrmCYyudingEdit::pickTable);
    connect(cbeCZcode, &QLineEdit::returnPressed, this, &TfrmCYyudingEdit::tableEnter);
    // Member lookups run in reservation mode and write the member's name and phone into the guest
    // fields.
    connect(cbeHYcode, &ButtonEdit::buttonClicked, this, [this] { pickMember(edtKHname, edtKHphone, TdlgMemXz::ReservationMode); });
    connect(cbeHYcode, &QLineEdit::returnPressed, this,
            [this] { memberEnter(edtKHname, edtKHphone, dtpYDdate, TdlgMemXz::ReservationMode); });
    connect(Button1, &QPushButton::clicked, this, &TfrmCYyudingEdit::save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    if (mode == EditorMode::Edit) {
        loadCurrentRow();
    } else {
        clearFields();
        setCode(DmShow::ValueOr(Reservations::nextCode(), QString()));
        const QString table = CurTable().sCurCZcode;
        // Only the board-table mode prefills here: a table still found free fills the table and
        // hall and locks both. This form has no minimum charge field and no reservation branch.
        if (mode == EditorMode::NewForBoardTable && !table.isEmpty()) {
            const SqlValue<DiningTableRow> free = Tables::freeTable(table);
            // Shows any query error; the form then keeps only the new code.
            DmShow::Report(free);
            if (free.found()) {
                cbeCZcode->setText(table);
                cbbCTname->setEditText(free.value->hall);
                cbeCZcode->setLocked(true);
                SetFieldLocked(cbbCTname, true);
            }
        }
    }
    // After the shared setup, focus goes to the guest name when the table is locked, and to the
    // table field otherwise.
    finishSetup(Button1, Button2, {cbeCZcode, cbeHYcode});
    (cbeCZcode->isLocked() ? static_cast<QWidget*>(edtKHname) : cbeCZcode)->setFocus();
}

bool TfrmCYyudingEdit::run(QWidget* parent, int mode, RecordCursor* cursor)
{
    // The editor lives on the stack; the result is true only for QDialog::Accepted.
    TfrmCYyudingEdit editor(cursor, mode, parent);
    DispFormPos(&editor, FormPlacement::OverMainWindow);
    return editor.exec() == QDialog::Accepted;
}

// The reservation code exists only as the label's text; toRecord and doSave read it back trimmed.
QString TfrmCYyudingEdit::code() const { return lblYDcode->text(); }
void TfrmCYyudingEdit::setCode(const QString& code) { lblYDcode->setText(code); }

void TfrmCYyudingEdit::clearFields()
{
    // The casts give the list the common type QLineEdit, which ButtonEdit derives from.
    for (QLineEdit* e : {static_cast<QLineEdit*>(cbeCZcode), edtKHname, edtKHphone, static_cast<QLineEdit*>(cbeHYcode)})
        e->clear();
    cbbCTname->setEditText(QString());
    Memo1->clear();
    cbIFhuiY->setChecked(false);
    // All three dates start as today from one Clock::now reading, so the fields agree with each
    // other.
    const QDateTime now = Clock::now();
    for (QDateEdit* d : {dtpYDdate, dtpDDdate, dtpBLdate})
        d->setDate(now.date());
    dtpYDtime->setTime(now.time());
    dtpDDtime->setTime(now.time());
    // The hold time starts one hour after now; at 18:30:00 it reads 19:30:00.
    dtpBLtime->setTime(now.time().addSecs(3600));
    // Display-only operator field, refilled with the logged-in operator.
    edtOperEmp->setText(Login().OperName);
}

void TfrmCYyudingEdit::loadRecord(int id)
{
    const SqlValue<Reservation> found = Reservations::load(id);
    // The form is filled only when the load reports no error and finds the row.
    if (DmShow::Report(found, DmShow::kOpenFailed) && found.found())
        fromRecord(*found.value);
}

void TfrmCYyudingEdit::fromRecord(const Reservation& r)
{
    // Shared fields first, then each stored date-time is split into its date and time fields, and
    // the code is set last.
    commonFromRecord(r);
    dtpYDdate->setDate(r.ydTime.date());
    dtpYDtime->setTime(r.ydTime.time());
    dtpDDdate->setDate(r.ddTime.date());
    dtpDDtime->setTime(r.ddTime.time());
    dtpBLdate->setDate(r.blTime.date());
    dtpBLtime->setTime(r.blTime.time());
    setCode(r.ydCode);
}

Reservation TfrmCYyudingEdit::toRecord() const
{
    // The id is left to the caller; doSave sets it from editedId().
    Reservation r;
    commonToRecord(r);
    r.ydCode = lblYDcode->text().trimmed();
    // Each date-time is rebuilt from its date field and time field.
    r.ydTime = QDateTime(dtpYDdate->date(), dtpYDtime->time());
    r.ddTime = QDateTime(dtpDDdate->date(), dtpDDtime->time());
    r.blTime = QDateTime(dtpBLdate->date(), dtpBLtime->time());
    return r;
}

// Enter in the table field. An empty code prompts and a query error stops. A table found by
// Tables::freeTable fills only the hall and moves focus there. Any other code shows the message
// and keeps focus on the field.
void TfrmCYyudingEdit::tableEnter()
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
        cbbCTname->setFocus();
        return;
    }
    ShowMess(tableMissingText(code), MessageKind::Information);
    cbeCZcode->setFocus();
}

void TfrmCYyudingEdit::pickTable()
{
    CanZhuoPick pick;
    // The current text is passed on so the picker can start from it.
    const QString before = cbeCZcode->text();
    const QString chosen = TDlgCanZhuoXz::PickTable(this, before, TDlgCanZhuoXz::ForReservation, &pick);
    // The pick is taken only when the dialog filled it and returned that same code; a cancel
    // changes nothing.
    if (!pick.czCode.isEmpty() && chosen == pick.czCode) {
        cbeCZcode->setText(pick.czCode);
        cbbCTname->setEditText(pick.ctName);
    }
}

// Prepares the form for another new reservation: it clears the fields and fetches a fresh code.
void TfrmCYyudingEdit::startNext()
{
    clearFields();
    setCode(DmShow::ValueOr(Reservations::nextCode(), QString()));
    cbeCZcode->setFocus();
}

// Runs the shared checks, saves, and keeps the editor open on any refusal or failure.
bool TfrmCYyudingEdit::doSave()
{
    static const SaveTexts texts{QStringLiteral("当前预订编号不能为空！"),
                                 QStringLiteral("采用自动编号，预订编号最后三位必须全为数字！"),
                                 QStringLiteral("餐厅名称不能为空！"), QStringLiteral("增加餐桌预订记录！"),
                                 QStringLiteral("修改餐桌预订记录！")};
    // Read before saving so an edit updates the same row.
    const int id = editedId();
    const QString code = lblYDcode->text().trimmed();
    if (!checkBeforeSave(code, cbbCTname, texts))
        return false;
    Reservation r = toRecord();
    // Links the record to the row being edited, since toRecord leaves the identity unset.
    r.id = id;
    const Reservations::SaveResult result = Reservations::save(r);
    // Checked before the status, so this refusal shows its own message instead of a generic save
    // failure.
    if (result.tableNotFree) {
        // Another terminal opened the table since it was chosen: nothing was saved.
        ShowMess(tableMissingText(r.czCode.trimmed()), MessageKind::Information);
        cbeCZcode->setFocus();
        return false;
    }
    // Any other failed status is reported as a save failure, and the editor stays open.
    if (!DmShow::Report(result.status, DmShow::kSaveFailed))
        return false;
    // A code taken meanwhile was replaced by the next free one: show what was stored.
    setCode(result.code);
    // Logs the add or edit with the id the save returned.
    logSaved(result.id, texts);
    closeOrContinue();
    // True tells the base that the save went through.
    return true;
}
