#include "widgets/listkeys.h"
#include "widgets/datagrid.h"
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

void ConnectListNavigation(DataGrid* grid, const ListKeyButtons& b)
{
    const std::pair<QAbstractButton*, int> moves[] = {
        {b.first, RecordStep::First}, {b.prior, RecordStep::Prior}, {b.next, RecordStep::Next}, {b.last, RecordStep::Last}};
    for (const auto& [button, step] : moves)
        if (button)
            QObject::connect(button, &QAbstractButton::clicked, grid, [grid, step = step] { grid->moveRecord(step); });
    QObject::connect(grid, &DataGrid::recordChanged, grid, [grid, b] { UpdateListNavigation(grid, b); });
    UpdateListNavigation(grid, b);
}

void UpdateListNavigation(const DataGrid* grid, const ListKeyButtons& b)
{
    const int count = grid->recordCount();
    const int row = grid->currentRecord();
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
