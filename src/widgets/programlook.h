#pragma once

class QApplication;
class QStyle;
class QTranslator;

// How the program looks on the desktop, set once when it starts.
namespace ProgramLook {
// Qt's own Chinese texts for its standard dialogs (file chooser, print and preview) and the
// buttons of message boxes, from the Qt translation files installed on the system, and the
// Chinese locale as the default. Returns the translator installed on the application, nullptr
// when the files are missing.
QTranslator* installTranslations(QApplication& app);
// The desktop's style with the program's own touch: a password box shows "*" for each
// character.
QStyle* createStyle();
// Both of the above.
void install(QApplication& app);
}
