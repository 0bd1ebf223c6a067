/*
 * Free helpers for the four record-move buttons of a list screen's toolbar. NewToolButton builds
 * one auto-raised button with a standard style icon above its caption. MoveRecord steps a
 * DataGrid's current record, UpdateRecordButtons sets the buttons' enabled flags from the grid's
 * record count and current row, and PressRecordKey maps the paging keys onto the buttons. The
 * buttons keep no state of their own, so UpdateRecordButtons must run again after each move or
 * reload for the flags to match the grid.
 */
#include "widgets/listnavigation.h"
#include "widgets/datagrid.h"
#include <QAbstractButton>
#include <QToolButton>

QToolButton* NewToolButton(QWidget* parent, const QString& name, const QString& text, QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(48);
    return b;
}

void MoveRecord(DataGrid* grid, RecordMove move)
{
    const int count = grid->recordCount();
    const int row = grid->currentRecord();
    if (count == 0)
        return;
    switch (move) {
    case RecordMove::First:
        grid->setCurrentRecord(0);
        break;
    case RecordMove::Last:
        grid->setCurrentRecord(count - 1);
        break;
    case RecordMove::Prior:
        if (row > 0)
            grid->setCurrentRecord(row - 1);
        break;
    case RecordMove::Next:
        // With no current record (row -1) and rows present, Next goes to row 0, while Prior does
        // nothing.
        if (row + 1 < count)
            grid->setCurrentRecord(row + 1);
        break;
    }
}

void UpdateRecordButtons(const DataGrid* grid, QWidget* first, QWidget* prior, QWidget* next, QWidget* last)
{
    const int count = grid->recordCount();
    const int row = grid->currentRecord();
    // Row -1 with rows present gives atStart true but atEnd false: with row -1 and count 3, atEnd
    // is -1 >= 2, which is false, so next and last stay enabled.
    const bool atStart = count == 0 || row <= 0;
    const bool atEnd = count == 0 || row >= count - 1;
    first->setEnabled(!atStart);
    prior->setEnabled(!atStart);
    next->setEnabled(!atEnd);
    last->setEnabled(!atEnd);
}

bool PressRecordKey(int key, QAbstractButton* first, QAbstractButton* prior, QAbstractButton* next,
                    QAbstractButton* last)
{
    QAbstractButton* button = key == Qt::Key_PageUp ? prior
        : key == Qt::Key_PageDown                   ? next
        : key == Qt::Key_Home                       ? first
        : key == Qt::Key_End                        ? last
                                                    : nullptr;
    if (!button)
        return false;
    // A key mapped to a disabled button still returns true, so it is consumed rather than passed
    // on.
    if (button->isEnabled())
        button->click();
    return true;
}
