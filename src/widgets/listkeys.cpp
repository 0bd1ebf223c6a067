/*
 * Keyboard and navigation support for list screens. HandleListKey maps keys to the buttons in
 * ListKeyButtons. ConnectListNavigation ties the record buttons to a DataGrid and keeps their
 * enabled state current. IsScreenKey and KeyBelongsToControl decide whether a key belongs to the
 * screen or to the focused control. WatchScreenKeys installs the screen's filter on its controls
 * and closes its menus when it hides.
 */
#include "widgets/listkeys.h"
#include "widgets/datagrid.h"
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
bool press(QAbstractButton* b)
{
    if (!b)
        return false;
    if (b->isEnabled() && b->isVisible())
        b->click();
    // A button that exists reports the key as handled even when disabled or hidden, so the key is
    // not passed on.
    return true;
}
}

void ConnectListNavigation(DataGrid* grid, const ListKeyButtons& b)
{
    const std::pair<QAbstractButton*, int> moves[] = {
        {b.first, RecordStep::First}, {b.prior, RecordStep::Prior}, {b.next, RecordStep::Next}, {b.last, RecordStep::Last}};
    for (const auto& [button, step] : moves)
        if (button)
            QObject::connect(button, &QAbstractButton::clicked, grid, [grid, step = step] { grid->moveRecord(step); });
    // The lambda copies b, so the button pointers are fixed at connection time. The call below
    // sets the flags before any record change.
    QObject::connect(grid, &DataGrid::recordChanged, grid, [grid, b] { UpdateListNavigation(grid, b); });
    UpdateListNavigation(grid, b);
}

void UpdateListNavigation(const DataGrid* grid, const ListKeyButtons& b)
{
    const int count = grid->recordCount();
    const int row = grid->currentRecord();
    // A current record below zero counts as the start. With count 5 and row 4, first and prior are
    // enabled but next and last are disabled.
    const bool atStart = count == 0 || row <= 0;
    const bool atEnd = count == 0 || row >= count - 1;
    for (QAbstractButton* button : {b.first, b.prior})
        if (button)
            button->setEnabled(!atStart);
    for (QAbstractButton* button : {b.next, b.last})
        if (button)
            button->setEnabled(!atEnd);
}

bool HandleListKey(QKeyEvent* e, const ListKeyButtons& b)
{
    // Only Ctrl alone counts, so Ctrl+Shift+A falls through, and other Ctrl keys are left to the
    // control.
    if (e->modifiers() == Qt::ControlModifier) {
        if (e->key() == Qt::Key_A)
            return press(b.add);
        if (e->key() == Qt::Key_E)
            return press(b.edit);
        if (e->key() == Qt::Key_Q)
            return press(b.query);
        return false;
    }
    // The keypad modifier is allowed so that the keypad's Home, End and Page keys work like the
    // main ones.
    if (e->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (e->key()) {
    case Qt::Key_Escape:
        if (!b.exit)
            return false;
        // Unlike press, Esc clicks the exit button whether or not it is enabled or visible.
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

bool KeyBelongsToControl(QObject* target, QKeyEvent* e)
{
    auto* combo = qobject_cast<QComboBox*>(target);
    const bool text = qobject_cast<QLineEdit*>(target) || qobject_cast<QPlainTextEdit*>(target)
        || qobject_cast<QTextEdit*>(target) || qobject_cast<QAbstractSpinBox*>(target) || (combo && combo->isEditable());
    if (!text)
        return false;
    // Asked the way Qt asks a focused control before it runs a shortcut: the control accepts
    // the override for every key it uses itself. Sent to the control alone, past all filters.
    QKeyEvent probe(QEvent::ShortcutOverride, e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                    e->nativeModifiers(), e->text(), e->isAutoRepeat(), ushort(e->count()));
    // A new event starts out accepted, so it is cleared first; otherwise every key would seem
    // claimed.
    probe.ignore();
    static_cast<QObject*>(target)->event(&probe);
    return probe.isAccepted();
}

bool IsScreenKey(const QWidget* screen, QObject* watched, QKeyEvent* e)
{
    auto* w = qobject_cast<QWidget*>(watched);
    return w && w->window() == screen && !KeyBelongsToControl(watched, e);
}

namespace {
class MenuCloser : public QObject {
public:
    explicit MenuCloser(QWidget* screen) : QObject(screen), m_screen(screen) { screen->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_screen && e->type() == QEvent::Hide)
            for (QMenu* menu : m_screen->findChildren<QMenu*>())
                if (menu->isVisible())
                    menu->close();
        return false;
    }

private:
    QWidget* m_screen;
};
}

void WatchScreenKeys(QWidget* screen, QObject* filter)
{
    for (QWidget* w : screen->findChildren<QWidget*>())
        if (w->window() == screen)
            w->installEventFilter(filter);
    new MenuCloser(screen);
}
