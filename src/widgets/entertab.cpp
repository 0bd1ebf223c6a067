/*
 * Makes Enter act like Tab on a form. One EnterAsTab filter, owned by the form, is installed on
 * the input controls present at install time, and it moves focus to the next eligible widget in
 * the focus chain.
 */
#include "widgets/entertab.h"
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace {
class EnterAsTab : public QObject {
public:
    EnterAsTab(QWidget* form) : QObject(form), m_form(form) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w)
            return false;
        // let an editable drop-down take the typed text first
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->view() && combo->view()->isVisible())
            return false;
        QWidget* next = w->nextInFocusChain();
        while (next && next != w) {
            // Skips widgets outside the form and parts of the current control, such as a spin
            // box's inner line edit. Also skips widgets that forward focus to a proxy (the proxy
            // is visited itself) and those that are hidden, disabled or not tab-focusable. The
            // walk ends on returning to w.
            if (m_form->isAncestorOf(next) && !w->isAncestorOf(next) && !next->focusProxy()
                && (next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(m_form) && next->isEnabled())
                break;
            next = next->nextInFocusChain();
        }
        if (next && next != w)
            next->setFocus(Qt::TabFocusReason);
        // Enter is consumed even when no target is found, and focus then stays put.
        return true;
    }

private:
    QWidget* m_form;
};

bool isInput(QWidget* w)
{
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)
        || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QRadioButton*>(w)
        || qobject_cast<QCheckBox*>(w);
}
}

// Only controls that exist at this call get the filter; controls built later are not covered.
void InstallEnterAsTab(QWidget* form, bool memosKeepEnter)
{
    auto* filter = new EnterAsTab(form);
    const auto children = form->findChildren<QWidget*>();
    for (QWidget* w : children) {
        const bool memo = qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w);
        if (isInput(w) && !(memo && memosKeepEnter))
            w->installEventFilter(filter);
    }
}
