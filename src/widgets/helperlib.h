#pragma once
#include "data/helperlib.h"
#include <QString>

class QWidget;

// The helper library's widget half: message boxes and window placement. Password encoding
// and compaction are its data half (data/helperlib.h, included here so that a screen reaches
// all five functions through one header).

// Kinds of message box.
namespace MessageKind {
enum Kind : int {
    Information = 0,  // successes, validation refusals
    Confirmation = 1, // answered Answer::Yes or Answer::No
    Warning = 2,      // wrong passwords, refused card operations
    Error = 3,        // failed database work
};
}

// Answers of a confirmation.
namespace Answer {
enum Value : int { Yes = 1, No = 2 };
}

// Where DispFormPos puts a window.
namespace FormPlacement {
enum Placement : int {
    Large = 0,          // a large list window filling most of the screen
    OverMainWindow = 1, // centred over the main window (or the screen) at its own size
    ScreenCentre = 2,   // centred on the screen, kept within it
};
}

// Shows text in a modal message box of that kind; a confirmation returns Answer::Yes or
// Answer::No, the other kinds 0.
int ShowMess(const QString& text, int kind);
// Sets a new window's position and size before it is shown.
void DispFormPos(QWidget* form, int placement);
