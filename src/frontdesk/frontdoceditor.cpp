/*
 * Implements the base dialog that the reservation and opening editors derive from. The constructor
 * builds the member controls, the navigator and the "连续新增" box; the subclass then makes its own
 * fields and calls finishSetup, which sets up Enter, Ctrl+S and Esc and applies the member rule
 * once. Records pass through commonFromRecord and commonToRecord, loads go through loadCurrentRow
 * into the subclass's loadRecord, and saves go through save into doSave. checkBeforeSave, logSaved
 * and closeOrContinue are the steps a subclass's doSave can call, while m_ok, m_cancel and
 * m_saving are shared by the save guard and the key handling.
 */
#include "frontdesk/frontdoceditor.h"
#include "widgets/buttonedit.h"
#include "widgets/dataservices.h"
#include "widgets/dialogbuttons.h"
#include "widgets/entertab.h"
#include "widgets/listkeys.h"
#include "widgets/recordcursor.h"
#include "data/codes.h"
#include "data/session.h"
#include "frontdesk/services/orders.h"
#include "frontdesk/services/reservations.h"
#include "members/dlgmemxz.h"
#include "members/services/memberrecords.h"
#include "reference/services/halls.h"
#include "widgets/prompts.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QStyle>
#include <QToolButton>

FrontDocEditor::FrontDocEditor(RecordCursor* cursor, int mode, QWidget* parent)
    : QDialog(parent), m_cursor(cursor), m_mode(mode)
{
    cbIFhuiY = new QCheckBox(QStringLiteral("是否会员"), this);
    cbIFhuiY->setObjectName("cbIFhuiY");
    cbeHYcode = new ButtonEdit(this);
    cbeHYcode->setObjectName("cbeHYcode");
    // Unticking clears and locks the member box as soon as it happens, not only when the document
    // is saved.
    connect(cbIFhuiY, &QCheckBox::toggled, this, &FrontDocEditor::applyMemberRule);

    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName("DBNavigator1");
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(1);
    // The callback's step is passed straight to navigate. The returned list is read as first,
    // prior, next, last, so it must hold at least four buttons.
    const QList<QToolButton*> buttons = NavigatorButtons(DBNavigator1, [this](int step) { navigate(step); });
    for (QToolButton* b : buttons) {
        b->setFocusPolicy(Qt::NoFocus);
        nav->addWidget(b);
    }
    nbFirst = buttons[0];
    nbPrior = buttons[1];
    nbNext = buttons[2];
    nbLast = buttons[3];
    // The navigator is shown only in edit mode and the continuous-add box only in new mode; any
    // other mode shows neither.
    DBNavigator1->setVisible(mode == EditorMode::Edit);
    CheckBox1 = new QCheckBox(QStringLiteral("连续新增"), this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setVisible(mode == EditorMode::New);
}

void FrontDocEditor::finishSetup(QAbstractButton* ok, QAbstractButton* cancel, const QList<QWidget*>& ownEnter)
{
    m_ok = ok;
    m_cancel = cancel;
    // Called after the subclass has built its controls so the Enter handling and key watching
    // reach them; ownEnter names the widgets that keep Enter for themselves.
    InstallEnterAsTab(this, true, ownEnter);
    WatchScreenKeys(this, this);
    applyMemberRule();
}

template <class Doc>
void FrontDocEditor::commonFromRecord(const Doc& d)
{
    cbeCZcode->setText(d.czCode);
    cbbCTname->setEditText(d.ctName);
    edtKHname->setText(d.khName);
    edtKHphone->setText(d.khPhone);
    // The explicit call below covers a load that leaves the tick unchanged, where toggled is not
    // emitted. The card number is set afterwards so the rule's clearing cannot wipe the loaded
    // value.
    cbIFhuiY->setChecked(d.ifHuiY);
    applyMemberRule();
    cbeHYcode->setText(d.hyCode);
    Memo1->setPlainText(d.memo1);
    edtOperEmp->setText(d.operEmp);
}

template <class Doc>
void FrontDocEditor::commonToRecord(Doc& d) const
{
    d.czCode = cbeCZcode->text();
    d.ctName = cbbCTname->currentText();
    d.khName = edtKHname->text();
    d.khPhone = edtKHphone->text();
    d.ifHuiY = cbIFhuiY->isChecked();
    d.hyCode = cbeHYcode->text();
    d.memo1 = Memo1->toPlainText();
    d.operEmp = edtOperEmp->text();
}

// The template bodies live only in this file, so these two document types are the only ones that
// can be mapped.
template void FrontDocEditor::commonFromRecord(const Order&);
template void FrontDocEditor::commonToRecord(Order&) const;
template void FrontDocEditor::commonFromRecord(const Reservation&);
template void FrontDocEditor::commonToRecord(Reservation&) const;

void FrontDocEditor::applyMemberRule()
{
    const bool member = cbIFhuiY->isChecked();
    // Clearing before locking leaves no stale card number in a box the user can no longer edit.
    if (!member)
        cbeHYcode->clear();
    cbeHYcode->setLocked(!member);
}

void FrontDocEditor::pickMember(QLineEdit* name, QLineEdit* phone, int pickerMode)
{
    TdlgMemXz::Boxes boxes;
    boxes.guestName = name;
    boxes.phone = phone;
    boxes.card = cbeHYcode;
    // The picker writes the chosen member straight into these boxes; this method reads nothing
    // back itself.
    TdlgMemXz::choose(this, cbeHYcode->text(), pickerMode, boxes);
}

void FrontDocEditor::memberEnter(QLineEdit* name, QLineEdit* phone, QWidget* next, int pickerMode)
{
    if (cbeHYcode->text().trimmed().isEmpty())
        pickMember(name, phone, pickerMode);
    // Read again after the picker, which may have filled the box. A code that is still empty skips
    // the query and falls through to the refusal message with an empty code.
    const QString code = cbeHYcode->text().trimmed();
    const SqlValue<MemberRecord> found =
        code.isEmpty() ? SqlValue<MemberRecord>(SqlStatus{}) : MemberRecords::findByCard(code);
    // When the query fails (Report returns false) the method stops without touching the fields or
    // the focus.
    if (!DmShow::Report(found))
        return;
    // A card that exists but belongs to a withdrawn member is refused just like an unknown card.
    if (found.found() && !found.value->withdrawn) {
        name->setText(found.value->name);
        phone->setText(found.value->movePhone);
        next->setFocus();
        return;
    }
    ShowMess(QStringLiteral("会员编号 \"%1\"不可用，请检查输入？").arg(code), MessageKind::Information);
    cbeHYcode->setFocus();
}

void FrontDocEditor::fillHallsOnFocus(QComboBox* hall)
{
    DmShow::RefillComboOnFocus(hall, [] { return Halls::names(); });
}

void FrontDocEditor::navigate(int step)
{
    // Without a cursor, for an editor opened from elsewhere, the navigator buttons do nothing.
    if (!m_cursor)
        return;
    m_cursor->moveRecord(step);
    loadCurrentRow();
}

void FrontDocEditor::loadCurrentRow()
{
    // Without a cursor m_id becomes 0 and no record is loaded, though the navigator buttons are
    // still updated.
    m_id = m_cursor ? m_cursor->currentId() : 0;
    UpdateNavigator({nbFirst, nbPrior, nbNext, nbLast}, m_cursor);
    if (m_id > 0)
        loadRecord(m_id);
}

bool FrontDocEditor::save()
{
    // Guards against re-entry, for example Ctrl+S handled while doSave is still running; the
    // second call returns false without saving.
    if (m_saving)
        return false;
    m_saving = true;
    // Disabling OK also silences Ctrl+S, because both key handlers click the button only while it
    // is enabled.
    if (m_ok)
        m_ok->setEnabled(false);
    const bool saved = doSave();
    if (m_ok)
        m_ok->setEnabled(true);
    m_saving = false;
    return saved;
}

int FrontDocEditor::editedId() const
{
    if (m_mode != EditorMode::Edit)
        return 0;
    // With a cursor, the list's current row wins over the row loaded last.
    return m_cursor ? m_cursor->currentId() : m_id;
}

bool FrontDocEditor::checkBeforeSave(const QString& code, QComboBox* hall, const SaveTexts& texts)
{
    if (code.trimmed().isEmpty()) {
        ShowMess(texts.emptyCode, MessageKind::Information);
        return false;
    }
    // Under automatic numbering the last three characters must be digits: "AB1005" passes on
    // "005", while "AB12X" fails on "12X".
    if (Login().bAutoEmpCode && !Dm::IsAllDigits(code.trimmed().right(3))) {
        ShowMess(texts.notDigits, MessageKind::Information);
        return false;
    }
    if (hall->currentText().trimmed().isEmpty()) {
        ShowMess(texts.emptyHall, MessageKind::Information);
        hall->setFocus();
        return false;
    }
    return true;
}

void FrontDocEditor::logSaved(int id, const SaveTexts& texts)
{
    // Any other mode leaves the list alone and only logs; every mode except edit logs the add
    // text.
    if (m_cursor && (m_mode == EditorMode::New || m_mode == EditorMode::Edit))
        m_cursor->reopenAt(id);
    Dm::WriteLog(m_mode == EditorMode::Edit ? texts.editLog : texts.addLog);
}

void FrontDocEditor::closeOrContinue()
{
    // Continuous add keeps the dialog open and lets the subclass clear the fields and draw the
    // next code.
    if (m_mode == EditorMode::New && CheckBox1->isChecked())
        startNext();
    else
        accept();
}

bool FrontDocEditor::eventFilter(QObject* watched, QEvent* e)
{
    // Catches the two keys in the watched child widgets before the focused control can use them.
    // Both keys are consumed even when their button is disabled.
    if (e->type() == QEvent::KeyPress && IsScreenKey(this, watched, static_cast<QKeyEvent*>(e))) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_S && k->modifiers() == Qt::ControlModifier) {
            if (m_ok && m_ok->isEnabled())
                m_ok->click();
            return true;
        }
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
            if (m_cancel && m_cancel->isEnabled())
                m_cancel->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Handles the keys when the dialog itself receives them. Esc goes through the cancel button
// instead of QDialog's own reject, so whatever is connected to that button runs.
void FrontDocEditor::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (m_cancel && m_cancel->isEnabled())
            m_cancel->click();
        return;
    }
    if (e->key() == Qt::Key_S && e->modifiers() == Qt::ControlModifier) {
        if (m_ok && m_ok->isEnabled())
            m_ok->click();
        return;
    }
    QDialog::keyPressEvent(e);
}
