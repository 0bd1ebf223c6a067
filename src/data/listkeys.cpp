/*
 * Maps a list screen's key presses onto the buttons held in a ListKeys. Ctrl combinations are
 * looked up in its ctrl pairs, and plain keys (the keypad flag allowed) go through a fixed switch.
 * The result tells the caller whether the key was taken.
 */
#include "data/listkeys.h"
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

bool PressListKey(const ListKeys& keys, QObject* target, QKeyEvent* e)
{
    // An unset button means the key is not the list's (false). A disabled button still takes the
    // key (true), so the key does nothing instead of reaching the focused widget.
    auto press = [](QAbstractButton* b) {
        if (!b)
            return false;
        if (b->isEnabled())
            b->click();
        return true;
    };
    // Only Ctrl alone counts: Ctrl with Shift, or with the keypad flag, fails the test below and
    // is refused.
    if (e->modifiers() == Qt::ControlModifier) {
        // The first pair with this key wins, so a duplicate key never reaches a later button.
        for (const auto& [key, button] : keys.ctrl)
            if (e->key() == key)
                return press(button);
        return false;
    }
    if (e->modifiers() & ~Qt::KeypadModifier)
        return false;
    const bool inText = qobject_cast<QLineEdit*>(target) || qobject_cast<QPlainTextEdit*>(target);
    switch (e->key()) {
    case Qt::Key_Escape:
        if (!keys.exit)
            return false;
        keys.exit->click();
        return true;
    case Qt::Key_PageUp:
        return press(keys.prior);
    case Qt::Key_PageDown:
        return press(keys.next);
    case Qt::Key_Home:
        return !inText && press(keys.first);
    case Qt::Key_End:
        return !inText && press(keys.last);
    case Qt::Key_Delete:
        return !inText && press(keys.del);
    default:
        return false;
    }
}
