/*
 * Shows an employee record for adding or editing. In add mode the dialog starts blank, and with
 * "连续新增" ticked it stays open for another entry after each save. In edit mode it loads the
 * cursor's current row and shows navigator buttons that move the cursor and reload. Save checks
 * the code, builds an Employee with toRecord, writes it through Employees::save and moves the
 * cursor to the saved id. PhotoBox holds the photo, and an event filter makes Enter in the fields
 * move on like Tab.
 */
#include "reference/empedit.h"
#include "data/numberformat.h"
#include "data/session.h"
#include "reference/photobox.h"
#include "reference/services/codelists.h"
#include "reference/services/employees.h"
#include "widgets/dataservices.h"
#include "widgets/formgrid.h"
#include "widgets/datecheckedit.h"
#include "widgets/dialogbuttons.h"
#include "widgets/prompts.h"
#include "widgets/recordcursor.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A stored birthday that parses to this date is treated as no birthday, and the date box stays
// unticked.
const QDate kUnsetDate(1900, 8, 14);

}

TfrmEmpEdit::TfrmEmpEdit(RecordCursor* cursor, Mode mode, QWidget* parent)
    : QDialog(parent)
    , m_cursor(cursor)
    , m_mode(mode)
{
    setObjectName("frmEmpEdit");
    setWindowTitle(mode == AddMode ? QStringLiteral("员工档案信息 - 新增") : QStringLiteral("员工档案信息 - 修改"));

    auto line = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    // The combos are editable with NoInsert, so any text can be typed, but typed text is never
    // added to the list.
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    edtcode = line("edtcode");
    edtName = line("edtName");
    cbbsex = combo("cbbsex");
    // The empty first item lets the sex be left blank.
    cbbsex->addItems({QString(), QStringLiteral("男"), QStringLiteral("女")});
    cbbdept = combo("cbbdept");
    // The "dept" and "empduty" keys match the list keys of the 部门 and 职务 pages in the code list
    // dialog.
    DmShow::FillCombo(cbbdept, CodeLists::names("dept"));
    cbbduty = combo("cbbduty");
    DmShow::FillCombo(cbbduty, CodeLists::names("empduty"));
    edtphone = line("edtphone");
    edtAddress = line("edtAddress");
    dtpBirthday = new DateCheckEdit(this);
    dtpBirthday->setObjectName("dtpBirthday");
    Mem = new QPlainTextEdit(this);
    Mem->setObjectName("Mem");
    // Tab leaves the memo instead of inserting a tab character.
    Mem->setTabChangesFocus(true);
    Mem->setFixedHeight(64);
    cbFlag = new QCheckBox(QStringLiteral("停用"), this);
    cbFlag->setObjectName("cbFlag");

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    AddCaptioned(fields, 0, 0, QStringLiteral("员工编号："), edtcode);
    AddCaptioned(fields, 0, 1, QStringLiteral("员工姓名："), edtName);
    AddCaptioned(fields, 1, 0, QStringLiteral("性    别："), cbbsex);
    AddCaptioned(fields, 1, 1, QStringLiteral("电    话："), edtphone);
    AddCaptioned(fields, 2, 0, QStringLiteral("部    门："), cbbdept);
    AddCaptioned(fields, 2, 1, QStringLiteral("职    务："), cbbduty);
    AddCaptioned(fields, 3, 0, QStringLiteral("出生日期："), dtpBirthday);
    fields->addWidget(cbFlag, 3, 3);
    AddCaptioned(fields, 4, 0, QStringLiteral("联系地址："), edtAddress, 3);
    AddCaptioned(fields, 5, 0, QStringLiteral("备注信息："), Mem, 3);
    StretchFields(fields, 2);

    // photo
    photoBox = new PhotoBox(PhotoBox::Encoded, this);
    // These members point at the PhotoBox's own widgets.
    Image1 = photoBox->Image1;
    btnLoadImage = photoBox->btnLoadImage;
    btnClearImage = photoBox->btnClearImage;

    auto* group = new QGroupBox(this);
    auto* top = new QHBoxLayout(group);
    top->addLayout(fields, 1);
    top->addSpacing(8);
    top->addWidget(photoBox);

    // bottom row
    cbContinue = new QCheckBox(QStringLiteral("连续新增"), this);
    cbContinue->setObjectName("cbContinue");
    // The continue box shows only when adding, and the navigator only when editing.
    cbContinue->setVisible(mode == AddMode);
    const QList<QToolButton*> navigator = NavigatorButtons(this, [this](int step) { navigate(step); });
    nbFirst = navigator[0];
    nbPrior = navigator[1];
    nbNext = navigator[2];
    nbLast = navigator[3];
    for (QToolButton* b : navigator)
        b->setVisible(m_mode == EditMode);
    bbOk = new QPushButton(QStringLiteral("确定"), this);
    bbOk->setObjectName("bbOk");
    bbCancel = new QPushButton(QStringLiteral("取消"), this);
    bbCancel->setObjectName("bbCancel");
    // With auto-default off, neither button becomes the default, so Enter never presses OK.
    for (QPushButton* b : {bbOk, bbCancel})
        b->setAutoDefault(false);
    connect(bbOk, &QPushButton::clicked, this, &TfrmEmpEdit::save);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cbContinue);
    for (QToolButton* b : {nbFirst, nbPrior, nbNext, nbLast})
        bottom->addWidget(b);
    bottom->addStretch();
    bottom->addWidget(bbOk);
    bottom->addWidget(bbCancel);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(group);
    lay->addLayout(bottom);
    resize(620, sizeHint().height());

    // For editable combos both the combo and its line edit are watched, since keys go to the line
    // edit while it has focus. The memo is not watched, so Enter still breaks lines there.
    for (QWidget* w : {static_cast<QWidget*>(edtcode), static_cast<QWidget*>(edtName), static_cast<QWidget*>(edtphone),
                       static_cast<QWidget*>(edtAddress), static_cast<QWidget*>(cbFlag), static_cast<QWidget*>(cbContinue),
                       static_cast<QWidget*>(dtpBirthday->editor()), static_cast<QWidget*>(dtpBirthday->checkBox())})
        w->installEventFilter(this);
    for (QComboBox* c : {cbbsex, cbbdept, cbbduty}) {
        c->installEventFilter(this);
        if (c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    }

    if (mode == AddMode)
        startAdd();
    else
        loadCurrentRow();
}

// An empty string is used when the next number cannot be read.
QString TfrmEmpEdit::nextNumber() const { return DmShow::ValueOr(Employees::nextCode(), QString()); }

// With automatic numbering, the code is filled in, locked and kept out of the Tab order. Each
// continued add calls this again and fetches a fresh number.
void TfrmEmpEdit::startAdd()
{
    clearFields();
    if (Login().bAutoEmpCode) {
        edtcode->setText(nextNumber());
        edtcode->setReadOnly(true);
        edtcode->setFocusPolicy(Qt::NoFocus); // skipped by Tab
        edtcode->setStyleSheet("QLineEdit { background: cyan; }");
        edtName->setFocus();
    } else {
        edtcode->setFocus();
    }
}

// Index -1 together with an empty edit text clears both the selection and any typed text.
// m_birthdayText is cleared so toRecord cannot carry over the previous record's text.
void TfrmEmpEdit::clearFields()
{
    edtcode->clear();
    edtName->clear();
    for (QComboBox* c : {cbbsex, cbbdept, cbbduty}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    edtphone->clear();
    edtAddress->clear();
    dtpBirthday->setChecked(false);
    m_birthdayText.clear();
    Mem->clear();
    cbFlag->setChecked(false);
    clearPhoto();
}

// m_id is 0 without a cursor. The navigator is updated before the id check, so the buttons match
// the cursor even when nothing is loaded. If nothing is loaded, the fields are left as they are.
void TfrmEmpEdit::loadCurrentRow()
{
    m_id = m_cursor ? m_cursor->currentId() : 0;
    UpdateNavigator({nbFirst, nbPrior, nbNext, nbLast}, m_cursor);
    if (m_id <= 0)
        return;
    const SqlValue<Employee> loaded = Employees::load(m_id);
    if (DmShow::Report(loaded, DmShow::kOpenFailed) && loaded.found())
        fromRecord(*loaded.value);
}

// The combos take the stored texts as edit text, so values missing from their lists still show.
void TfrmEmpEdit::fromRecord(const Employee& e)
{
    edtcode->setText(e.code);
    edtName->setText(e.name);
    cbbsex->setEditText(e.sex);
    cbbdept->setEditText(e.dept);
    cbbduty->setEditText(e.duty);
    edtphone->setText(e.phone);
    edtAddress->setText(e.address);
    m_birthdayText = e.birthday;
    // The raw text is kept so toRecord can write it back unchanged. With no usable date the box is
    // unticked and starts from today.
    const QDate birthday = ParseDateTime(m_birthdayText.trimmed()).date();
    dtpBirthday->setChecked(birthday.isValid() && birthday != kUnsetDate);
    dtpBirthday->setDate(birthday.isValid() && birthday != kUnsetDate ? birthday : QDate::currentDate());
    Mem->setPlainText(e.mem);
    cbFlag->setChecked(e.left);

    photoBox->setStored(e.imagePath, e.image);
}

// Reloads the fields from the new current row, so unsaved typing is replaced.
void TfrmEmpEdit::navigate(int step)
{
    if (!m_cursor)
        return;
    m_cursor->moveRecord(step);
    loadCurrentRow();
}

QString TfrmEmpEdit::photoPath() const { return photoBox->path(); }
const QImage& TfrmEmpEdit::photo() const { return photoBox->picture(); }
void TfrmEmpEdit::clearPhoto() { photoBox->clear(); }
bool TfrmEmpEdit::setPhotoFile(const QString& path) { return photoBox->setFile(path); }
void TfrmEmpEdit::loadPhoto() { photoBox->choose(); }

bool TfrmEmpEdit::save()
{
    const QString code = edtcode->text().trimmed();
    const bool autoCode = Login().bAutoEmpCode;
    if (code.isEmpty()) {
        ShowMess(QStringLiteral("当前员工编号不能为空！"), MessageKind::Information);
        edtcode->setFocus();
        return false;
    }
    // The last three characters, or the whole code if it is shorter, must pass IsAllDigits, e.g.
    // "E001" passes and "E00A" fails.
    if (autoCode && !Dm::IsAllDigits(code.right(3))) {
        ShowMess(QStringLiteral("采用自动编号，货品编号最后三位必须全为数字！"), MessageKind::Information);
        edtcode->setFocus();
        return false;
    }

    Employee e = toRecord();
    // Id 0 makes the save add a new record; editing keeps the loaded id.
    e.id = m_mode == EditMode ? m_id : 0;
    const SqlValue<int> saved = Employees::save(e);
    // A duplicate is handled before Report, so it gets its own reaction and no generic failure
    // message.
    if (saved.duplicate) {
        if (autoCode) {
            // Another entry took the number meanwhile: offer a fresh one, the user confirms again.
            edtcode->setText(nextNumber());
        } else {
            ShowMess(QStringLiteral("员工编号重复，请重新输入！"), MessageKind::Information);
            edtcode->setFocus();
        }
        return false;
    }
    if (!DmShow::Report(saved, DmShow::kSaveFailed))
        return false;

    // The cursor reopens at the saved id, or at 0 when none came back.
    if (m_cursor)
        m_cursor->reopenAt(saved.valueOr(0));
    // Editing, or adding without "连续新增", closes the dialog as accepted; otherwise the fields are
    // reset for the next entry.
    if (m_mode == EditMode || !cbContinue->isChecked()) {
        accept();
        return true;
    }
    startAdd();
    return true;
}

Employee TfrmEmpEdit::toRecord() const
{
    Employee e;
    // Every text is trimmed except the memo.
    e.code = edtcode->text().trimmed();
    e.name = edtName->text().trimmed();
    e.sex = cbbsex->currentText().trimmed();
    e.duty = cbbduty->currentText().trimmed();
    e.dept = cbbdept->currentText().trimmed();
    e.phone = edtphone->text().trimmed();
    e.mem = Mem->toPlainText();
    e.left = cbFlag->isChecked();
    e.imagePath = photoBox->fileName();
    e.image = photoBox->bytes();
    e.address = edtAddress->text().trimmed();
    // A ticked box writes its date as yyyy-MM-dd. An unticked box empties a stored text that
    // parses as a date and keeps one that does not.
    e.birthday = m_birthdayText;
    if (dtpBirthday->isChecked())
        e.birthday = dtpBirthday->date().toString("yyyy-MM-dd");
    else if (ParseDateTime(e.birthday.trimmed()).isValid())
        e.birthday.clear(); // the tick was taken away; a text that is no date is kept as it was
    return e;
}

bool TfrmEmpEdit::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Only Return or Enter with no modifier is taken; Shift+Enter and other combinations reach
        // the field.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            focusNextChild(); // Enter moves on as Tab does
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}
