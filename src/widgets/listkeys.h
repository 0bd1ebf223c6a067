#pragma once

class DataGrid;
class QAbstractButton;
class QKeyEvent;
class QObject;

// The buttons of a list screen that its keys press.
struct ListKeyButtons {
    QAbstractButton* add = nullptr;   // Ctrl+A
    QAbstractButton* edit = nullptr;  // Ctrl+E
    QAbstractButton* del = nullptr;   // Delete
    QAbstractButton* first = nullptr; // Home
    QAbstractButton* prior = nullptr; // Page Up
    QAbstractButton* next = nullptr;  // Page Down
    QAbstractButton* last = nullptr;  // End
    QAbstractButton* exit = nullptr;  // Esc, always
    QAbstractButton* query = nullptr; // Ctrl+Q
};

// A list screen's keys: each presses its button when that is enabled and shown. True when the
// key is one of them (then it is used up, pressed or not); a key whose button the screen does
// not have stays with the focused control.
bool HandleListKey(QKeyEvent* e, const ListKeyButtons& buttons);

// A list screen's navigation over its grid: first, prior, next and last move the grid's
// current record (DataGrid::moveRecord) and follow it: first and prior are enabled after the
// first record, next and last before the last (all off in an empty list).
void ConnectListNavigation(DataGrid* grid, const ListKeyButtons& buttons);
// The enabled flags as the grid's current record and count give them (ConnectListNavigation
// keeps them so; a screen calls this itself where it moves the grid's rows in other ways).
void UpdateListNavigation(const DataGrid* grid, const ListKeyButtons& buttons);

// Delete, Home and End typed into an edit box belong to its text, not to the list.
bool IsTextEditingKey(QObject* target, QKeyEvent* e);
