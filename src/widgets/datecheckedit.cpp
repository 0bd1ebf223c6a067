/*
 * A composite date field: a tick box beside a date or date-time editor, which starts ticked at the
 * current moment. The editor is greyed out while unticked, and either part emits the single
 * changed() signal. The getters read the editor as it is, so a caller checks isChecked() before
 * trusting date().
 */
#include "widgets/datecheckedit.h"
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>

DateCheckEdit::DateCheckEdit(QWidget* parent, bool withTime) : QWidget(parent)
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    m_check = new QCheckBox(this);
    m_check->setObjectName("check");
    m_check->setChecked(true);
    m_edit = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    m_edit->setObjectName("edit");
    m_edit->setCalendarPopup(true);
    m_edit->setDisplayFormat(withTime ? "yyyy-MM-dd HH:mm:ss" : "yyyy-MM-dd");
    lay->addWidget(m_check);
    lay->addWidget(m_edit, 1);
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        m_edit->setEnabled(on);
        emit changed();
    });
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, &DateCheckEdit::changed);
    // Focus given to the whole widget lands in the editor.
    setFocusProxy(m_edit);
}

bool DateCheckEdit::isChecked() const { return m_check->isChecked(); }
void DateCheckEdit::setChecked(bool checked) { m_check->setChecked(checked); }
QDate DateCheckEdit::date() const { return m_edit->date(); }
void DateCheckEdit::setDate(const QDate& date) { m_edit->setDate(date); }
QDateTime DateCheckEdit::dateTime() const { return m_edit->dateTime(); }
void DateCheckEdit::setDateTime(const QDateTime& moment) { m_edit->setDateTime(moment); }
