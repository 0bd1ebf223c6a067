#pragma once
#include <QString>

class QWidget;

// Small window helpers shared by several screens.

// Picture kind of a file name by its extension, ignoring case: ".bmp" 1, ".jpg"/".jpeg" 2,
// ".gif" 3, anything else 0.
int PictureKind(const QString& fileName);

// Enables or disables the window's buttons tbFirst, tbPrior, tbNext, tbLast, tbPrint, tbSet and
// tbExpert in that order; stops at the first one the window lacks.
void EnableListNavigation(QWidget* window, bool on);
