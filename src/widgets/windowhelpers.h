#pragma once
#include <QString>

class QWidget;

// Small window helpers shared by several screens.

// Where DispFormPos puts a window.
namespace FormPlacement {
enum Placement : int {
    Large = 0,          // a large list window filling most of the screen
    OverMainWindow = 1, // centred over the main window (or the screen) at its own size
    ScreenCentre = 2,   // centred on the screen, kept within it
};
}

// Sets a new window's position and size before it is shown.
void DispFormPos(QWidget* form, int placement);

// Picture kind of a file name by its extension, ignoring case: ".bmp" 1, ".jpg"/".jpeg" 2,
// ".gif" 3, anything else 0.
int PictureKind(const QString& fileName);

// Enables or disables the window's buttons tbFirst, tbPrior, tbNext, tbLast, tbPrint, tbSet and
// tbExpert in that order; stops at the first one the window lacks.
void EnableListNavigation(QWidget* window, bool on);
