#pragma once
#include <QString>

// Where the program lives and where it keeps its data; every other piece asks here.
//
// Portable mode: the program folder (the executable's) is writable, as in the build tree or a
// copy on a USB stick. It holds everything: the executable, its helper programs, Qr/, the help,
// the sample spreadsheets, config.ini and data/.
//
// Installed mode: the executable sits in a <prefix>/bin beside <prefix>/share/hewu (a Debian
// package under /usr), or its folder is not writable. The program files are then read from
// <prefix>/share/hewu and <prefix>/lib/hewu, and the same layout of config.ini, data/ (the
// database, backups, printed files) and the user's own report templates lives in the user's
// data folder, $XDG_DATA_HOME/hewu (by default ~/.local/share/hewu).
//
// Tests point the program folder at a temporary folder, which is portable.
namespace AppPaths {
enum class Mode { Portable, Installed };

QString programDir();                 // the executable's folder; always ends with '/'
void setProgramDir(const QString& dir);
Mode mode();
bool installed();
QString dataDir();                    // config.ini, data/, the user's Qr/; always ends with '/'
QString shareDir();                   // Qr/, help.html, sample spreadsheets; ends with '/'
QString helperProgram(const QString& name); // hewu-xlsread, hewu-mkdb
QString defaultDatabasePath();        // <data folder>data/zeVadEviD.mdb
QString configIniPath();              // <data folder>config.ini
// The template a report prints with: the user's own copy (saved by the designer) when there
// is one, else the delivered one.
QString reportTemplatePath(const QString& name);
QString userReportTemplatePath(const QString& name); // <data folder>Qr/<name>.fr3
// Makes the data folder (owner only) in installed mode; true when it exists afterwards.
bool ensureDataDir();
}

// Registers the compiled-in resources of the static library (icons, delivered rows).
void HewuInitResources();
