#pragma once
#include <QString>

// What the user hears about config.ini beyond the start-up's own warnings.
namespace ConfigWarnings {
// The warning about a config.ini longer than the program reads: it is left as it is, so the
// settings of this run are not remembered. Shown once per run (ConfigIni sees to that).
QString readInPartText(const QString& path);
// Installs that warning as the shared ConfigIni's handler.
void install();
}
