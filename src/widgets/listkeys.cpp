#include "widgets/listkeys.h"
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
bool press(QAbstractButton* b)
{
    if (!b)
        return false;
    if (b->isEnabled() && b->isVisible())
        b->click();
    return true;
}
}

bool HandleListKey(QKeyEvent* e, const ListKeyButtons& b)
{
    if (e->modifiers() == Qt::ControlModifier) {
        if (e->key() == Qt::Key_A)
            return press(b.add);
        if (e->key() == Qt::Key_E)
            return press(b.edit);
        if (e->key() == Qt::Key_Q)
            return press(b.query);
        return false;
    }
    if (e->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (e->key()) {
    case Qt::Key_Escape:
        if (!b.exit)
            return false;
        b.exit->click();
        return true;
    case Qt::Key_PageUp:
        return press(b.prior);
    case Qt::Key_PageDown:
        return press(b.next);
    case Qt::Key_Home:
        return press(b.first);
    case Qt::Key_End:
        return press(b.last);
    case Qt::Key_Delete:
        return press(b.del);
    default:
        return false;
    }
}

bool IsTextEditingKey(QObject* target, QKeyEvent* e)
{
    const bool text = qobject_cast<QLineEdit*>(target) || qobject_cast<QPlainTextEdit*>(target);
    return text && (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Home || e->key() == Qt::Key_End);
}
