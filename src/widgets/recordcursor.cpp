/*
 * Sets an editor's navigator buttons from what the cursor reports for each record step.
 */
#include "widgets/recordcursor.h"
#include "widgets/datagrid.h"
#include <QAbstractButton>

void UpdateNavigator(const QList<QAbstractButton*>& buttons, const RecordCursor* cursor)
{
    static const int steps[] = {RecordStep::First, RecordStep::Prior, RecordStep::Next, RecordStep::Last};
    // Buttons are paired with steps by position, so a fifth button or later one is left untouched.
    for (int i = 0; i < buttons.size() && i < int(std::size(steps)); ++i)
        buttons[i]->setEnabled(cursor && cursor->canMoveRecord(steps[i]));
}
