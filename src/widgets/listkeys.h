#pragma once

class DataGrid;
class QAbstractButton;
class QKeyEvent;
class QObject;
class QWidget;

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

// A key that the control it was typed into uses itself: a text box (line, memo, number and date
// boxes, an editable drop-down) keeps the characters typed and its editing keys (Ctrl+A selects
// all, Home, End, Delete, ...), as the box claims them ahead of any shortcut.
bool KeyBelongsToControl(QObject* target, QKeyEvent* e);
// Whether a key pressed on watched is for the screen's own key handling: watched is a control of
// the screen's own window (a menu or the list of a drop-down is a window of its own and keeps
// its keys: Esc there closes only the menu or the list), and the control does not use the key
// itself.
bool IsScreenKey(const QWidget* screen, QObject* watched, QKeyEvent* e);
// Installs filter (the screen's key handling) on the screen's own controls, none of its menus or
// drop-down lists; and closes the screen's open menus when the screen hides, so that no menu
// of a closed screen is left behind to run its actions.
void WatchScreenKeys(QWidget* screen, QObject* filter);
