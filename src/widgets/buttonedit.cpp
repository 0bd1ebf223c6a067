/*
 * Gives a line edit a trailing picker button whose clicks become buttonClicked unless the box is
 * locked. It also supplies two helpers, one that locks a field in aqua and one that makes a line
 * edit display-only; setLocked goes through SetFieldLocked so both kinds of lock look alike.
 */
#include "widgets/buttonedit.h"
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QStyle>

ButtonEdit::ButtonEdit(QWidget* parent) : QLineEdit(parent)
{
    m_button = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    m_button->setObjectName("button");
    m_button->setToolTip(QStringLiteral("选择…"));
    connect(m_button, &QAction::triggered, this, &ButtonEdit::clickButton);
}

void ButtonEdit::clickButton()
{
    if (!m_locked)
        emit buttonClicked();
}

void ButtonEdit::setLocked(bool locked)
{
    m_locked = locked;
    // The action is disabled too, so a click cannot reach clickButton while locked; clickButton's
    // own check covers direct calls.
    m_button->setEnabled(!locked);
    SetFieldLocked(this, locked);
}

void SetFieldLocked(QWidget* field, bool locked)
{
    if (!field)
        return;
    const QString aqua = QStringLiteral("background: #00ffff;");
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->setReadOnly(locked);
        edit->setStyleSheet(locked ? "QLineEdit { " + aqua + " }" : QString());
    } else if (auto* combo = qobject_cast<QComboBox*>(field)) {
        // A combo box has no read-only mode, so it is disabled; black text keeps its value
        // readable against the aqua.
        combo->setEnabled(!locked);
        combo->setStyleSheet(locked ? "QComboBox { " + aqua + " color: black; }" : QString());
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) {
        spin->setReadOnly(locked);
        spin->setStyleSheet(locked ? "QAbstractSpinBox { " + aqua + " }" : QString());
    } else {
        field->setEnabled(!locked);
    }
    // Unlocking sets StrongFocus, whatever focus policy the widget had before.
    field->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
}

void SetDisplayOnly(QLineEdit* box)
{
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setStyleSheet("QLineEdit { background: palette(window); }");
}
