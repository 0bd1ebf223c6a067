#pragma once
#include <QString>

class QWidget;

// The helper library: message boxes, window placement, password encoding, compaction.

// kind 0 information, 1 confirmation (1 yes, 2 no), 2 warning, 3 error.
int ShowMess(const QString& text, int kind);
// placement 0: a large list window filling most of the screen; 1: centred over the main
// window (or the screen) at its own size; 2: centred on the screen, kept within it.
void DispFormPos(QWidget* form, int placement);
QString GetPass(const QString& stored);
QString SavePass(const QString& plain);
// Rebuilds the database file in place (VACUUM); true on success.
bool CompactDatabase(const QString& path, const QString& password);
