/*
 * Adds or edits one member record. In AddMode the dialog starts from cleared fields; in EditMode
 * it loads the record at the RecordCursor's current id, and the navigator buttons move the cursor
 * and reload. record() lays the field values over the last loaded MemberRecord (m_loaded), so
 * members with no box here keep their loaded values, and save() passes it with the confirm
 * password to MemberRecords::save, which does the checking. After a save the cursor reopens at the
 * saved id; in add mode with "连续新增" checked the fields clear for the next member, otherwise the
 * dialog accepts. m_id and m_loaded are the state shared by loading, clearing and saving.
 */
#include "members/hycltedit.h"
#include "data/clock.h"
#include "data/session.h"
#include "members/services/memberlevels.h"
#include "members/services/memberrecords.h"
#include "reference/photobox.h"
#include "reference/services/codelists.h"
#include "reference/treecodeman.h"
#include "widgets/dataservices.h"
#include "widgets/formgrid.h"
#include "widgets/datecheckedit.h"
#include "widgets/dialogbuttons.h"
#include "widgets/entertab.h"
#include "widgets/numberedit.h"
#include "widgets/prompts.h"
#include "widgets/radiogroup.h"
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
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Both lists are functions rather than values so RefillComboOnFocus can call them again each time
// its box gets focus.
SqlValue<QStringList> cardKinds() { return CodeLists::names("ifnew"); }
SqlValue<QStringList> nations() { return CodeLists::distinctNames("minzu"); }
// The entries of the sex choice (RadioGroup1).
enum SexChoice { Male = 0, Female = 1 };

// Only editable boxes get NoInsert, so typed text is kept as the value without being added as an
// entry; the level and status lists are not editable.
QComboBox* listBox(QWidget* parent, const char* name, bool editable)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}
}

TfrmHYcltEdit::TfrmHYcltEdit(RecordCursor* cursor, Mode mode, QWidget* parent)
    : QDialog(parent)
    , m_cursor(cursor)
    , m_mode(mode)
{
    setObjectName("frmHYcltEdit");
    setWindowTitle(mode == AddMode ? QStringLiteral("会员档案 - 新增") : QStringLiteral("会员档案 - 修改"));

    lblHeading = new QLabel(QStringLiteral("会 员 档 案"), this);
    lblHeading->setObjectName("lblHeading");
    QFont heading = lblHeading->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.6);
    heading.setBold(true);
    lblHeading->setFont(heading);
    lblHeading->setAlignment(Qt::AlignCenter);
    lblHeading->setStyleSheet("color: #1f4e9c;");

    auto line = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    auto number = [this](const char* name, const QString& format) {
        auto* e = new NumberEdit(this);
        e->setObjectName(name);
        e->setDisplayFormat(format);
        return e;
    };
    // Each format falls back to a fixed one when the session gives none.
    const QString amount = Login().AmountFormat.isEmpty() ? QStringLiteral(",0.00##") : Login().AmountFormat;
    const QString qty = Login().QtyFormat.isEmpty() ? QStringLiteral("0.##") : Login().QtyFormat;

    edthycode = line("edthycode");
    edtname = line("edtname");
    // The order of the entries must match SexChoice: 男 is index 0 (Male) and 女 is index 1
    // (Female), as loadMember and record() rely on.
    RadioGroup1 = new RadioGroup(QString(), {QStringLiteral("男"), QStringLiteral("女")}, 2, this);
    RadioGroup1->setName("RadioGroup1");
    RadioGroup1->setFlat(true);
    // The frame, margins and background are removed so the two radio buttons sit inline like a
    // plain field.
    RadioGroup1->setStyleSheet("QGroupBox { border: none; background: transparent; margin: 0; padding: 0; }");
    RadioGroup1->layout()->setContentsMargins(0, 0, 0, 0);
    dtpbirthday = new DateCheckEdit(this);
    dtpbirthday->setObjectName("dtpbirthday");
    edtmovephone = line("edtmovephone");
    edthomephone = line("edthomephone");
    edttype = line("edttype");
    btnType = new QToolButton(this);
    btnType->setObjectName("btnType");
    btnType->setText("...");
    // NoFocus keeps the button out of the tab order; from the keyboard the picker is opened by
    // Enter in an empty type box (see eventFilter).
    btnType->setFocusPolicy(Qt::NoFocus);
    connect(btnType, &QToolButton::clicked, this, &TfrmHYcltEdit::pickType);
    edtunit = line("edtunit");
    edtaddress = line("edtaddress");
    edtpostcode = line("edtpostcode");
    cbbminzu = listBox(this, "cbbminzu", true);
    edtemail = line("edtemail");
    edtZJname = line("edtZJname");
    edtZJcode = line("edtZJcode");
    cbbjibie = listBox(this, "cbbjibie", false);
    DmShow::FillCombo(cbbjibie, MemberLevels::names());
    // Choosing a level puts that level's rate into rceRate, or 0 when rateOf fails.
    connect(cbbjibie, &QComboBox::currentIndexChanged, this, &TfrmHYcltEdit::levelChanged);
    rceRate = number("rceRate", QStringLiteral("0.##"));
    rceRate->setMaximumWidth(70);
    cbbIFnew = listBox(this, "cbbIFnew", true);
    dtpfromDate = new DateCheckEdit(this);
    dtpfromDate->setObjectName("dtpfromDate");
    dtptoDate = new DateCheckEdit(this);
    dtptoDate->setObjectName("dtptoDate");
    cehyXF = number("cehyXF", amount);
    rceHyJF = number("rceHyJF", qty);
    rceBeginJF = number("rceBeginJF", qty);
    ceBeginXF = number("ceBeginXF", amount);
    ceBeginJE = number("ceBeginJE", amount);
    // Consumption, points and balance are shown only; record() does not read them back, so saving
    // keeps the values in m_loaded.
    for (NumberEdit* e : {cehyXF, rceHyJF, ceBeginJE})
        e->setEnabled(false);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setTabChangesFocus(true);
    Memo1->setFixedHeight(56);
    edtPSword1 = line("edtPSword1");
    edtPSword2 = line("edtPSword2");
    for (QLineEdit* e : {edtPSword1, edtPSword2})
        e->setEchoMode(QLineEdit::Password);
    cbbHYstatus = listBox(this, "cbbHYstatus", false);
    // Entry 0 is the usable status and entry 1 the unusable one; loadMember selects by this order.
    cbbHYstatus->addItems({Members::kUsable, Members::kUnusable});
    // The status list is also connected to levelChanged, so changing the status also sets the rate
    // again from the current level.
    connect(cbbHYstatus, &QComboBox::currentIndexChanged, this, &TfrmHYcltEdit::levelChanged);

    // personal details, photo on the right
    auto* person = new QGridLayout;
    person->setHorizontalSpacing(6);
    auto* typeBox = new QWidget(this);
    auto* typeLay = new QHBoxLayout(typeBox);
    typeLay->setContentsMargins(0, 0, 0, 0);
    typeLay->setSpacing(2);
    typeLay->addWidget(edttype, 1);
    typeLay->addWidget(btnType);
    AddCaptioned(person, 0, 0, QStringLiteral("会员卡号："), edthycode);
    AddCaptioned(person, 0, 1, QStringLiteral("姓    名："), edtname);
    AddCaptioned(person, 1, 0, QStringLiteral("性别："), RadioGroup1);
    AddCaptioned(person, 1, 1, QStringLiteral("出生日期："), dtpbirthday);
    AddCaptioned(person, 2, 0, QStringLiteral("手    机："), edtmovephone);
    AddCaptioned(person, 2, 1, QStringLiteral("联系电话："), edthomephone);
    AddCaptioned(person, 3, 0, QStringLiteral("会员类别："), typeBox);
    AddCaptioned(person, 3, 1, QStringLiteral("单位名称："), edtunit);
    AddCaptioned(person, 4, 0, QStringLiteral("地    址："), edtaddress, 3);
    AddCaptioned(person, 5, 0, QStringLiteral("邮    编："), edtpostcode);
    AddCaptioned(person, 5, 1, QStringLiteral("民    族："), cbbminzu);
    AddCaptioned(person, 6, 0, QStringLiteral("电子信箱："), edtemail);
    AddCaptioned(person, 6, 1, QStringLiteral("证件名称："), edtZJname);
    AddCaptioned(person, 7, 0, QStringLiteral("证件号码："), edtZJcode);
    AddCaptioned(person, 7, 1, QStringLiteral("会员状态："), cbbHYstatus);
    StretchFields(person, 2);

    photoBox = new PhotoBox(PhotoBox::FileBytes, this);
    photoBox->setKeepAspect(true);
    // These members point at the photo box's own widgets, not at new ones.
    Image1 = photoBox->Image1;
    btnLoadImage = photoBox->btnLoadImage;
    btnClearImage = photoBox->btnClearImage;

    auto* personBox = new QGroupBox(QStringLiteral(" 基本信息 "), this);
    auto* personLay = new QHBoxLayout(personBox);
    personLay->addLayout(person, 1);
    personLay->addSpacing(8);
    personLay->addWidget(photoBox);

    // the card
    auto* card = new QGridLayout;
    card->setHorizontalSpacing(6);
    auto* levelBox = new QWidget(this);
    auto* levelLay = new QHBoxLayout(levelBox);
    levelLay->setContentsMargins(0, 0, 0, 0);
    levelLay->setSpacing(4);
    levelLay->addWidget(cbbjibie, 1);
    levelLay->addWidget(rceRate);
    levelLay->addWidget(new QLabel(QStringLiteral("折"), this));
    AddCaptioned(card, 0, 0, QStringLiteral("会员级别："), levelBox);
    AddCaptioned(card, 0, 1, QStringLiteral("办卡类型："), cbbIFnew);
    AddCaptioned(card, 0, 2, QStringLiteral("会员密码："), edtPSword1);
    AddCaptioned(card, 1, 0, QStringLiteral("办卡日期："), dtpfromDate);
    AddCaptioned(card, 1, 1, QStringLiteral("到期日期："), dtptoDate);
    AddCaptioned(card, 1, 2, QStringLiteral("确认密码："), edtPSword2);
    AddCaptioned(card, 2, 0, QStringLiteral("初始积分："), rceBeginJF);
    AddCaptioned(card, 2, 1, QStringLiteral("初始消费金额："), ceBeginXF);
    AddCaptioned(card, 2, 2, QStringLiteral("卡上余额："), ceBeginJE);
    AddCaptioned(card, 3, 0, QStringLiteral("当前会员积分："), rceHyJF);
    AddCaptioned(card, 3, 1, QStringLiteral("累计消费："), cehyXF);
    AddCaptioned(card, 4, 0, QStringLiteral("备    注："), Memo1, 5);
    StretchFields(card, 3);
    auto* cardBox = new QGroupBox(QStringLiteral(" 会员卡信息 "), this);
    cardBox->setLayout(card);

    // bottom row
    CheckBox1 = new QCheckBox(QStringLiteral("连续新增"), this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setChecked(true);
    // Continuous adding only applies to a new member, and the navigator below only to edit mode.
    CheckBox1->setVisible(mode == AddMode);
    const QList<QToolButton*> navigator = NavigatorButtons(this, [this](int step) { navigate(step); });
    nbFirst = navigator[0];
    nbPrior = navigator[1];
    nbNext = navigator[2];
    nbLast = navigator[3];
    for (QToolButton* b : navigator)
        b->setVisible(m_mode == EditMode);
    bbOk = NamedButton(this, "bbOk", QStringLiteral("确定"));
    bbCancel = NamedButton(this, "bbCancel", QStringLiteral("取消"));
    connect(bbOk, &QPushButton::clicked, this, &TfrmHYcltEdit::save);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    QHBoxLayout* bottom = ButtonRow({CheckBox1, nbFirst, nbPrior, nbNext, nbLast}, {bbOk, bbCancel});

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblHeading);
    lay->addWidget(personBox);
    lay->addWidget(cardBox);
    lay->addLayout(bottom);

    // Boxes the user cannot change look it.
    setStyleSheet("QLineEdit:read-only { background: palette(window); }");
    InstallEnterAsTab(this, true);
    // The lists are filled again when entered: a code list may have changed meanwhile.
    DmShow::FillCombo(cbbIFnew, cardKinds());
    DmShow::FillCombo(cbbminzu, nations());
    DmShow::RefillComboOnFocus(cbbIFnew, cardKinds, DmShow::kDbFailed);
    DmShow::RefillComboOnFocus(cbbminzu, nations, DmShow::kDbFailed);
    edttype->installEventFilter(this); // after Enter-as-Tab: Enter in the empty box picks
    // The width is fixed at 760 and the height is whatever the layout asks for.
    resize(760, sizeHint().height());

    if (mode == AddMode)
        startAdd();
    else
        loadCurrentRow();
}

void TfrmHYcltEdit::levelChanged()
{
    // rateOf returns a SqlValue; ValueOr gives 0.0 when the lookup failed.
    rceRate->setValue(DmShow::ValueOr(MemberLevels::rateOf(cbbjibie->currentText()), 0.0));
}

void TfrmHYcltEdit::startAdd()
{
    clearFields();
    edthycode->setFocus();
}

void TfrmHYcltEdit::clearFields()
{
    // m_id 0 and an empty m_loaded make the next save a new member carrying no values from an
    // earlier one.
    m_id = 0;
    m_loaded = MemberRecord();
    for (QLineEdit* e : {edthycode, edtname, edtmovephone, edthomephone, edttype, edtunit, edtaddress, edtpostcode,
                         edtemail, edtZJname, edtZJcode, edtPSword1, edtPSword2})
        e->clear();
    RadioGroup1->setItemIndex(Male);
    for (DateCheckEdit* d : {dtpbirthday, dtpfromDate, dtptoDate}) {
        // The dates show today but unchecked, so record() stores an invalid QDate for each one
        // unless the user ticks its box.
        d->setDate(Clock::today());
        d->setChecked(false);
    }
    for (QComboBox* c : {cbbminzu, cbbIFnew}) {
        // Index -1 and an empty edit text leave the editable lists blank instead of showing their
        // first entry.
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    // Selecting level 0 may run levelChanged and set its rate, but the setValue(1) below comes
    // later, so a cleared form always shows rate 1.
    cbbjibie->setCurrentIndex(0);
    cbbHYstatus->setCurrentIndex(0);
    for (NumberEdit* e : {cehyXF, rceHyJF, rceBeginJF, ceBeginXF, ceBeginJE})
        e->setValue(0);
    rceRate->setValue(1);
    Memo1->clear();
    photoBox->clear();
}

void TfrmHYcltEdit::loadCurrentRow()
{
    // Without a cursor the id is 0 and nothing loads; the navigator is updated first so its
    // buttons follow the cursor even then.
    const int id = m_cursor ? m_cursor->currentId() : 0;
    UpdateNavigator({nbFirst, nbPrior, nbNext, nbLast}, m_cursor);
    if (id <= 0)
        return;
    const SqlValue<MemberRecord> member = MemberRecords::load(id);
    if (DmShow::Report(member, DmShow::kOpenFailed) && member.value)
        loadMember(*member.value);
}

void TfrmHYcltEdit::loadMember(const MemberRecord& m)
{
    m_id = m.id;
    m_loaded = m;
    edthycode->setText(m.card);
    // The card number cannot be changed in edit mode; the dialog's style sheet gives the read-only
    // box the window background.
    edthycode->setReadOnly(m_mode == EditMode);
    edtname->setText(m.name);
    // Any stored sex other than 女 shows as 男.
    RadioGroup1->setItemIndex(m.sex == QStringLiteral("女") ? Female : Male);
    auto setDate = [](DateCheckEdit* box, const QDate& date) {
        // An invalid date shows as today but unchecked; a valid one is shown and checked, so
        // record() returns it unchanged.
        box->setDate(date.isValid() ? date : Clock::today());
        box->setChecked(date.isValid());
    };
    setDate(dtpbirthday, m.birthday);
    setDate(dtpfromDate, m.fromDate);
    setDate(dtptoDate, m.toDate);
    edtmovephone->setText(m.movePhone);
    edthomephone->setText(m.homePhone);
    edttype->setText(m.type);
    edtunit->setText(m.unit);
    edtaddress->setText(m.address);
    edtpostcode->setText(m.postcode);
    // The index is cleared first so a stored value missing from the list leaves no earlier entry
    // selected, and the edit text then shows the stored value either way.
    cbbminzu->setCurrentIndex(-1);
    DmShow::SelectComboText(m.minzu, cbbminzu);
    cbbminzu->setEditText(m.minzu);
    edtemail->setText(m.email);
    edtZJname->setText(m.zjName);
    edtZJcode->setText(m.zjCode);
    {
        // Signals are blocked so selecting the level does not run levelChanged and overwrite the
        // member's own rate, which is set from the record below.
        const QSignalBlocker block(cbbjibie);
        cbbjibie->setCurrentIndex(0);
        DmShow::SelectComboText(m.level, cbbjibie);
    }
    cbbIFnew->setCurrentIndex(-1);
    DmShow::SelectComboText(m.kind, cbbIFnew);
    cbbIFnew->setEditText(m.kind);
    {
        const QSignalBlocker block(cbbHYstatus);
        // Blocked too, because this list is also connected to levelChanged.
        cbbHYstatus->setCurrentIndex(m.isUsable() ? 0 : 1);
    }
    rceRate->setValue(m.rate);
    cehyXF->setValue(m.consumption);
    rceHyJF->setValue(m.points);
    rceBeginJF->setValue(m.beginJF);
    ceBeginXF->setValue(m.beginXF);
    ceBeginJE->setValue(m.balance);
    // Opening figures are typed once, when the member is created.
    for (NumberEdit* e : {rceBeginJF, ceBeginXF})
        e->setEnabled(m_mode == AddMode);
    Memo1->setPlainText(m.memo);
    // Both password boxes get the stored password, so the two agree when the user leaves them
    // alone.
    edtPSword1->setText(m.password);
    edtPSword2->setText(m.password);

    photoBox->setStored(m.imagePath, m.image);
}

MemberRecord TfrmHYcltEdit::record() const
{
    // Starting from m_loaded keeps members that have no box here, such as consumption, points and
    // balance; in add mode it is an empty record.
    MemberRecord m = m_loaded;
    m.id = m_id;
    m.card = edthycode->text();
    m.name = edtname->text();
    m.sex = RadioGroup1->itemIndex() == Female ? QStringLiteral("女") : QStringLiteral("男");
    m.birthday = dtpbirthday->isChecked() ? dtpbirthday->date() : QDate();
    m.movePhone = edtmovephone->text();
    m.homePhone = edthomephone->text();
    m.type = edttype->text();
    m.unit = edtunit->text();
    m.address = edtaddress->text();
    m.postcode = edtpostcode->text();
    m.minzu = cbbminzu->currentText();
    m.email = edtemail->text();
    m.zjName = edtZJname->text();
    m.zjCode = edtZJcode->text();
    m.level = cbbjibie->currentText();
    m.rate = rceRate->value();
    m.kind = cbbIFnew->currentText();
    m.fromDate = dtpfromDate->isChecked() ? dtpfromDate->date() : QDate();
    m.toDate = dtptoDate->isChecked() ? dtptoDate->date() : QDate();
    m.beginJF = rceBeginJF->value();
    m.beginXF = ceBeginXF->value();
    m.memo = Memo1->toPlainText();
    m.password = edtPSword1->text();
    m.status = cbbHYstatus->currentText();
    m.image = photoBox->bytes();
    // The image path is kept only when there are image bytes, so clearing the photo also clears
    // its path.
    m.imagePath = m.image.isEmpty() ? QString() : photoBox->fileName();
    return m;
}

bool TfrmHYcltEdit::save()
{
    // m_busy stops a second save, e.g. through Ctrl+S, while one is running; bbOk is disabled for
    // the same time.
    if (m_busy)
        return false;
    m_busy = true;
    bbOk->setEnabled(false);
    // The confirm password goes in separately, so the mismatch check is made in
    // MemberRecords::save.
    const MemberRecords::SaveResult r = MemberRecords::save(record(), edtPSword2->text());
    m_busy = false;
    bbOk->setEnabled(true);
    using E = MemberRecords::SaveError;
    auto refuse = [](const QString& text, MessageKind::Kind kind, QWidget* focus) {
        ShowMess(text, kind);
        focus->setFocus();
        return false;
    };
    switch (r.error) {
    case E::None:
        break;
    case E::EmptyName:
        return refuse(QStringLiteral("会员姓名不能为空！"), MessageKind::Information, edtname);
    case E::EmptyLevel:
        return refuse(QStringLiteral("会员级别不能为空！"), MessageKind::Information, cbbjibie);
    case E::PasswordMismatch:
        return refuse(QStringLiteral("会员密码跟确认密码不一致，请重新输入！"), MessageKind::Confirmation, edtPSword1);
    case E::DuplicateCard:
        return refuse(QStringLiteral("会员卡号重复，请重新输入！"), MessageKind::Information, edthycode);
    // Any other error, such as a database failure, shows the generic save message and leaves focus
    // where it was.
    default:
        ShowMess(QString::fromUtf8(DmShow::kSaveFailed), MessageKind::Error);
        return false;
    }
    if (m_cursor)
        m_cursor->reopenAt(r.id);
    // Edit mode, or add mode without continuous adding, closes with OK; otherwise the fields are
    // cleared for the next member.
    if (m_mode == EditMode || !CheckBox1->isChecked()) {
        accept();
        return true;
    }
    clearFields();
    // Focus goes to the name box here, while startAdd focuses the card box.
    edtname->setFocus();
    return true;
}

void TfrmHYcltEdit::navigate(int step)
{
    if (!m_cursor)
        return;
    // The cursor moves by step and the fields are reloaded from the new current id, so unsaved
    // edits in the fields are dropped.
    m_cursor->moveRecord(step);
    loadCurrentRow();
}

void TfrmHYcltEdit::pickType() { edttype->setText(TFrmTreeCodeMan::pick(this, edttype->text())); }

QString TfrmHYcltEdit::photoPath() const { return photoBox->path(); }
const QImage& TfrmHYcltEdit::photo() const { return photoBox->picture(); }

bool TfrmHYcltEdit::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == edttype && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Enter in an empty type box opens the picker and is consumed; when the box has text the
        // key passes on to the Enter-as-Tab handling.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && edttype->text().trimmed().isEmpty()) {
            pickType();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TfrmHYcltEdit::keyPressEvent(QKeyEvent* e)
{
    // Only Ctrl+S with no other modifier saves, by clicking OK; while bbOk is disabled during a
    // save the click does nothing.
    if (e->modifiers() == Qt::ControlModifier && e->key() == Qt::Key_S) {
        bbOk->click();
        return;
    }
    QDialog::keyPressEvent(e);
}
