#include "frontdesk/frontdoceditor.h"
#include "app/helperlib/helperlib.h"
#include "data/buttonedit.h"
#include "data/datagrid.h"
#include "data/datamodule.h"
#include "data/entertab.h"
#include "data/session.h"
#include "frontdesk/frontlistscreen.h"
#include "frontdesk/memberpicker.h"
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

FrontDocEditor::FrontDocEditor(FrontListScreen* list, int mode, QWidget* parent)
    : QDialog(parent), m_list(list), m_mode(mode)
{
    cbIFhuiY = new QCheckBox(QStringLiteral("是否会员"), this);
    cbIFhuiY->setObjectName("cbIFhuiY");
    cbeHYcode = new ButtonEdit(this);
    cbeHYcode->setObjectName("cbeHYcode");
    connect(cbIFhuiY, &QCheckBox::toggled, this, &FrontDocEditor::applyMemberRule);

    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName("DBNavigator1");
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(1);
    auto button = [this, nav](const char* name, QStyle::StandardPixmap icon, const QString& tip, int step) {
        auto* b = new QToolButton(DBNavigator1);
        b->setObjectName(name);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::NoFocus);
        nav->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, step] { navigate(step); });
        return b;
    };
    nbFirst = button("nbFirst", QStyle::SP_MediaSkipBackward, QStringLiteral("首项"), -2);
    nbPrior = button("nbPrior", QStyle::SP_MediaSeekBackward, QStringLiteral("前项"), -1);
    nbNext = button("nbNext", QStyle::SP_MediaSeekForward, QStringLiteral("后项"), 1);
    nbLast = button("nbLast", QStyle::SP_MediaSkipForward, QStringLiteral("末项"), 2);
    DBNavigator1->setVisible(mode == 1);
    CheckBox1 = new QCheckBox(QStringLiteral("连续新增"), this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setVisible(mode == 0);
}

void FrontDocEditor::finishSetup(QAbstractButton* ok, QAbstractButton* cancel, const QList<QWidget*>& ownEnter)
{
    m_ok = ok;
    m_cancel = cancel;
    QList<QWidget*> except = ownEnter;
    for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>())
        except << memo;
    InstallEnterAsTab(this, false, except);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    applyMemberRule();
}

void FrontDocEditor::applyMemberRule()
{
    const bool member = cbIFhuiY->isChecked();
    if (!member)
        cbeHYcode->clear();
    cbeHYcode->setLocked(!member);
}

void FrontDocEditor::pickMember(QLineEdit* name, QLineEdit* phone, int pickerMode)
{
    MemberChoice choice;
    if (!PickMember(this, cbeHYcode->text(), pickerMode, &choice))
        return;
    name->setText(choice.name);
    phone->setText(choice.movePhone);
    cbeHYcode->setText(choice.hyCode);
}

void FrontDocEditor::memberEnter(QLineEdit* name, QLineEdit* phone, QWidget* next, int pickerMode)
{
    if (cbeHYcode->text().trimmed().isEmpty())
        pickMember(name, phone, pickerMode);
    const QString code = cbeHYcode->text().trimmed();
    QSqlQuery q;
    QList<QPair<QString, QString>> rows;
    if (Dm::OpenQuery(q, "select F_hyCode,F_name,F_movePhone from t_member where F_useFlag = 0 and F_hyCode = ?", {code}))
        while (q.next())
            rows << qMakePair(q.value(1).toString(), q.value(2).toString());
    if (rows.size() == 1) {
        name->setText(rows.first().first);
        phone->setText(rows.first().second);
        next->setFocus();
        return;
    }
    ShowMess(QStringLiteral("会员编号 \"%1\"不可用，请检查输入？").arg(code), 0);
    cbeHYcode->setFocus();
}

void FrontDocEditor::fillHallsOnFocus(QComboBox* hall)
{
    m_hall = hall;
    hall->installEventFilter(this);
}

void FrontDocEditor::navigate(int step)
{
    if (!m_list)
        return;
    switch (step) {
    case -2:
        m_list->moveFirst();
        break;
    case -1:
        m_list->movePrior();
        break;
    case 1:
        m_list->moveNext();
        break;
    default:
        m_list->moveLast();
        break;
    }
    loadCurrentRow();
}

bool FrontDocEditor::save()
{
    if (m_saving)
        return false;
    m_saving = true;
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
    if (m_mode != 1)
        return 0;
    return m_list ? m_list->currentId() : m_id;
}

bool FrontDocEditor::checkBeforeSave(const QString& code, QComboBox* hall, const SaveTexts& texts)
{
    if (code.trimmed().isEmpty()) {
        ShowMess(texts.emptyCode, 0);
        return false;
    }
    if (Login().bAutoEmpCode && !Dm::IsAllDigits(code.trimmed().right(3))) {
        ShowMess(texts.notDigits, 0);
        return false;
    }
    if (hall->currentText().trimmed().isEmpty()) {
        ShowMess(texts.emptyHall, 0);
        hall->setFocus();
        return false;
    }
    return true;
}

void FrontDocEditor::logSaved(int id, const SaveTexts& texts)
{
    if (m_mode == 0 && m_list)
        m_list->reopenAtLast();
    else if (m_mode == 1 && m_list)
        m_list->reopenAt(id);
    Dm::WriteLog(m_mode == 1 ? texts.editLog : texts.addLog);
}

void FrontDocEditor::closeOrContinue()
{
    if (m_mode == 0 && CheckBox1->isChecked())
        startNext();
    else
        accept();
}

bool FrontDocEditor::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_hall && e->type() == QEvent::FocusIn && m_hall->isEnabled()) {
        const QString typed = m_hall->currentText();
        Dm::FillCombo("select F_name from t_CTinfo where (F_name <> '') order by F_ID", m_hall);
        m_hall->setEditText(typed);
    }
    if (e->type() == QEvent::KeyPress) {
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
