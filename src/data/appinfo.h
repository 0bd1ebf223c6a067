#pragma once
#include <QString>

// The program's name and version and its help file, shared by the main window, the message
// boxes and the about box.
namespace AppInfo {
inline QString softName() { return QStringLiteral("禾梧餐饮管理软件 "); }
inline QString softVersion() { return QStringLiteral("v1.82(企业版) "); }
// The title of the program's message boxes.
inline QString messageTitle() { return QStringLiteral("禾梧餐饮管理软件"); }
// "<program folder>help.html", or the bare name while the program folder has none.
QString helpFilePath();
}
