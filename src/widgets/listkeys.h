#pragma once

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

// Delete, Home and End typed into an edit box belong to its text, not to the list.
bool IsTextEditingKey(QObject* target, QKeyEvent* e);
