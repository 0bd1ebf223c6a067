#pragma once
#include <QList>
#include <QPair>

class QAbstractButton;
class QKeyEvent;
class QObject;

// The buttons the keys of a list screen press.
struct ListKeys {
    QAbstractButton* first = nullptr; // Home
    QAbstractButton* prior = nullptr; // Page Up
    QAbstractButton* next = nullptr;  // Page Down
    QAbstractButton* last = nullptr;  // End
    QAbstractButton* del = nullptr;   // Delete
    QAbstractButton* exit = nullptr;  // Esc
    QList<QPair<int, QAbstractButton*>> ctrl; // Ctrl+<key>
};

// Presses the button the key stands for, when it is enabled (Esc always closes), and tells
// whether the key was one of the list's. In a text field Home, End and Delete stay with the text.
bool PressListKey(const ListKeys& keys, QObject* target, QKeyEvent* e);
