#pragma once
#include <QIcon>
#include <QString>

// The pictures of the main window's commands, drawn in code on a 32-unit grid.
// Keys: login, board, reserve, open, add, checkout, shift, help, close, backup, compact,
// report, calc, notepad, about, web. An unknown key gives an empty icon.
QIcon CommandIcon(const QString& key);
