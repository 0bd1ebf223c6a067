/*
 * Collects the criteria for the member list's advanced search. The form has text boxes, editable
 * combos filled from code lists and member levels, and three date ranges, each switched on by its
 * tick box. The dialog runs no query itself: the query button only accepts, and criteria() then
 * copies every widget's current text and dates into a MemberCriteria. Ctrl+S presses the query
 * button. The type button opens a tree code picker and writes its answer into the type box.
 */
#include "members/dlgempcx.h"
#include "data/clock.h"
#include "members/services/memberlevels.h"
#include "reference/services/codelists.h"
#include "reference/treecodeman.h"
#include "widgets/dataservices.h"
#include "widgets/dialogbuttons.h"
#include "widgets/entertab.h"
#include "widgets/formgrid.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The combo is editable so free text can be searched for, and NoInsert keeps typed text out of the
// item list.
QComboBox* listBox(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// Starts disabled; the range's tick box is the only thing that enables it.
QDateEdit* dateBox(QWidget* parent, const char* name, const QDate& date)
{
    auto* d = new QDateEdit(date, parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat("yyyy-MM-dd");
    d->setEnabled(false);
    return d;
}
}

TDlgEmpCX::TDlgEmpCX(QWidget* parent) : QDialog(parent)
{
    setObjectName("DlgEmpCX");
    setWindowTitle(QStringLiteral("会员查询对话框"));

    auto line = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    edtName = line("edtName");
    cbbSex = listBox(this, "cbbSex");
    // The leading empty item stands for "any sex".
    cbbSex->addItems({QString(), QStringLiteral("男"), QStringLiteral("女")});
    edtMovePhone = line("edtMovePhone");
    edtType = line("edtType");
    btnType = new QToolButton(this);
    btnType->setObjectName("btnType");
    btnType->setText("...");
    btnType->setFocusPolicy(Qt::NoFocus);
    connect(btnType, &QToolButton::clicked, this, &TDlgEmpCX::pickType);
    cbbMinzu = listBox(this, "cbbMinzu");
    DmShow::FillCombo(cbbMinzu, CodeLists::distinctNames("minzu"));
    edtUnit = line("edtUnit");
    edtPostcode = line("edtPostcode");
    edtAddress = line("edtAddress");
    edtHomePhone = line("edtHomePhone");
    edtEmail = line("edtEmail");
    edtHYcode = line("edtHYcode");
    cbbJibie = listBox(this, "cbbJibie");
    DmShow::FillCombo(cbbJibie, MemberLevels::names());
    cbbIFnew = listBox(this, "cbbIFnew");
    DmShow::FillCombo(cbbIFnew, CodeLists::names("ifnew"));
    // Each combo first selects index 0 and then has its edit text blanked, so each opens empty.
    // Because they are editable, currentText() later returns that blank text until something is
    // picked or typed.
    for (QComboBox* c : {cbbSex, cbbMinzu, cbbJibie, cbbIFnew}) {
        c->setCurrentIndex(0);
        c->setEditText(QString());
    }

    // The type box stretches and the "..." button keeps its own width beside it.
    auto* typeBox = new QHBoxLayout;
    typeBox->setSpacing(2);
    typeBox->addWidget(edtType, 1);
    typeBox->addWidget(btnType);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    AddCaptioned(fields, 0, 0, QStringLiteral("姓    名："), edtName);
    AddCaptioned(fields, 0, 1, QStringLiteral("性    别："), cbbSex);
    AddCaptioned(fields, 1, 0, QStringLiteral("手    机："), edtMovePhone);
    AddCaptioned(fields, 1, 1, QStringLiteral("会员类别："), typeBox);
    AddCaptioned(fields, 2, 0, QStringLiteral("民    族："), cbbMinzu);
    AddCaptioned(fields, 2, 1, QStringLiteral("单位名称："), edtUnit);
    AddCaptioned(fields, 3, 0, QStringLiteral("邮    编："), edtPostcode);
    AddCaptioned(fields, 3, 1, QStringLiteral("地    址："), edtAddress);
    AddCaptioned(fields, 4, 0, QStringLiteral("联系电话："), edtHomePhone);
    AddCaptioned(fields, 4, 1, QStringLiteral("电子信箱："), edtEmail);
    AddCaptioned(fields, 5, 0, QStringLiteral("会员卡号："), edtHYcode);
    AddCaptioned(fields, 5, 1, QStringLiteral("会员级别："), cbbJibie);
    AddCaptioned(fields, 6, 0, QStringLiteral("办卡类型："), cbbIFnew);
    StretchFields(fields, 2);
    auto* criteriaBox = new QGroupBox(QStringLiteral(" 查询条件 "), this);
    criteriaBox->setLayout(fields);

    // Each range starts at the first day of this month and ends today; its tick box applies it.
    const QDate today = Clock::today();
    // On the 17th of a month, for example, each range runs from the 1st to the 17th.
    const QDate first(today.year(), today.month(), 1);
    // The pointer parameters are references, so the widgets created here are stored straight into
    // the member fields.
    auto range = [&](QCheckBox*& tick, const QString& caption, const char* tickName, QDateEdit*& from,
                     const char* fromName, QDateEdit*& to, const char* toName) {
        tick = new QCheckBox(caption, this);
        tick->setObjectName(tickName);
        from = dateBox(this, fromName, first);
        to = dateBox(this, toName, today);
        // Tick boxes start unticked and the dates start disabled; both connections keep the two
        // dates enabled exactly while the box is ticked.
        connect(tick, &QCheckBox::toggled, from, &QWidget::setEnabled);
        connect(tick, &QCheckBox::toggled, to, &QWidget::setEnabled);
    };
    range(cbFromDate, QStringLiteral("办卡日期：自"), "cbFromDate", dtpFromDate1, "dtpFromDate1", dtpFromDate2, "dtpFromDate2");
    range(cbToDate, QStringLiteral("到期日期：自"), "cbToDate", dtpToDate1, "dtpToDate1", dtpToDate2, "dtpToDate2");
    range(cbBirthday, QStringLiteral("生        日：自"), "cbBirthday", dtpBirthday1, "dtpBirthday1", dtpBirthday2,
          "dtpBirthday2");
    auto* ranges = new QGridLayout;
    int row = 0;
    // This loop copies the pointers, so it has to run after the three range() calls have filled
    // them.
    for (auto [tick, from, to] : {std::tuple{cbFromDate, dtpFromDate1, dtpFromDate2},
                                  std::tuple{cbToDate, dtpToDate1, dtpToDate2},
                                  std::tuple{cbBirthday, dtpBirthday1, dtpBirthday2}}) {
        ranges->addWidget(tick, row, 0);
        ranges->addWidget(from, row, 1);
        ranges->addWidget(new QLabel(QStringLiteral("至"), this), row, 2);
        ranges->addWidget(to, row, 3);
        ++row;
    }
    // Only the two date columns stretch, which keeps the tick box and the "至" label at their
    // natural width.
    ranges->setColumnStretch(1, 1);
    ranges->setColumnStretch(3, 1);
    auto* rangeBox = new QGroupBox(QStringLiteral(" 日期范围 "), this);
    rangeBox->setLayout(ranges);

    bbQuery = NamedButton(this, "bbQuery", QStringLiteral("查询(&P)"));
    bbClose = NamedButton(this, "bbClose", QStringLiteral("关闭(&C)"));
    // Accepting only closes the dialog; the criteria are read from it afterwards.
    connect(bbQuery, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(criteriaBox);
    lay->addWidget(rangeBox);
    lay->addLayout(ButtonRow({}, {bbQuery, bbClose}));
    InstallEnterAsTab(this);
    // The width is fixed at 560 at start, and the height comes from the laid-out contents.
    resize(560, sizeHint().height());
    edtName->setFocus();
}

// Passes the current type text to the picker as its starting value and replaces the box's text
// with whatever the picker returns.
void TDlgEmpCX::pickType() { edtType->setText(TFrmTreeCodeMan::pick(this, edtType->text())); }

MemberQuery::MemberCriteria TDlgEmpCX::criteria() const
{
    MemberQuery::MemberCriteria c;
    c.name = edtName->text();
    // The combos are editable, so this is the typed or chosen text, blank when untouched.
    c.sex = cbbSex->currentText();
    c.movePhone = edtMovePhone->text();
    c.type = edtType->text();
    c.minzu = cbbMinzu->currentText();
    c.unit = edtUnit->text();
    c.postcode = edtPostcode->text();
    c.address = edtAddress->text();
    c.homePhone = edtHomePhone->text();
    c.email = edtEmail->text();
    c.card = edtHYcode->text();
    c.level = cbbJibie->currentText();
    c.kind = cbbIFnew->currentText();
    auto range = [](QCheckBox* tick, QDateEdit* from, QDateEdit* to) {
        MemberQuery::DateRange r;
        // One tick box sets both ends of a range. The dates are copied even when the box is
        // unticked; only the flags mark them as unused.
        r.fromSet = r.toSet = tick->isChecked();
        r.from = from->date();
        r.to = to->date();
        return r;
    };
    c.issued = range(cbFromDate, dtpFromDate1, dtpFromDate2);
    c.expires = range(cbToDate, dtpToDate1, dtpToDate2);
    c.birthday = range(cbBirthday, dtpBirthday1, dtpBirthday2);
    return c;
}

void TDlgEmpCX::keyPressEvent(QKeyEvent* e)
{
    // Only a bare Ctrl modifier counts, so Ctrl+Shift+S falls through. click() emits clicked, so
    // this goes through the same accept path as the button.
    if (e->modifiers() == Qt::ControlModifier && e->key() == Qt::Key_S) {
        bbQuery->click();
        return;
    }
    // Every other key gets QDialog's handling, which keeps Esc closing the dialog.
    QDialog::keyPressEvent(e);
}
