#pragma once
#include <QList>

class QAbstractButton;

// The records an editor steps through: a list's rows with a current one. The list screens
// provide it (ListScreen); an editor opened without a list gets none and shows no navigator.
class RecordCursor {
public:
    virtual ~RecordCursor() = default;

    // F_ID of the current record, 0 without one.
    virtual int currentId() const = 0;
    // True when a RecordStep (first, prior, next, last) leads to another record.
    virtual bool canMoveRecord(int step) const = 0;
    // Moves the current record by a RecordStep, kept within the records.
    virtual void moveRecord(int step) = 0;
    // Reads the records again after a save and stands on the one with that F_ID (where it was
    // when that one is no longer there).
    virtual void reopenAt(int id) = 0;
};

// Enables an editor's navigator buttons (first, prior, next, last, in that order) while their
// step leads somewhere; all off without a cursor.
void UpdateNavigator(const QList<QAbstractButton*>& buttons, const RecordCursor* cursor);
