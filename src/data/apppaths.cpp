#include "data/apppaths.h"
#include "data/appinfo.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString g_programDir;
}

QString AppPaths::programDir()
{
    QString dir = g_programDir;
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith('/'))
        dir += '/';
    return dir;
}

void AppPaths::setProgramDir(const QString& dir) { g_programDir = QDir(dir).absolutePath(); }

QString AppPaths::defaultDatabasePath() { return programDir() + "data/zeVadEviD.mdb"; }

QString AppPaths::configIniPath() { return programDir() + "config.ini"; }

QString AppPaths::reportTemplatePath(const QString& name) { return programDir() + "Qr/" + name + ".fr3"; }

void HewuInitResources() { Q_INIT_RESOURCE(resources); }

QString AppInfo::helpFilePath()
{
    const QString file = AppPaths::programDir() + "help.html";
    return QFileInfo::exists(file) ? file : QStringLiteral("help.html");
}
