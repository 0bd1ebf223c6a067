#pragma once
#include <QString>

// Where the program lives. The program folder holds the executable, data/, Qr/ and the
// help file; tests point it at a temporary folder.
namespace AppPaths {
QString programDir();                 // always ends with '/'
void setProgramDir(const QString& dir);
QString defaultDatabasePath();        // <program folder>data/zeVadEviD.mdb
QString configIniPath();              // <program folder>config.ini
QString reportTemplatePath(const QString& name); // <program folder>Qr/<name>.fr3
}

// Registers the compiled-in resources of the static library (icons, delivered rows).
void HewuInitResources();
