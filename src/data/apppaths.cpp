/*
 * Decides whether the program runs portable or installed and derives every folder from that.
 * installPrefix detects a <prefix>/bin layout with share/hewu beside it, and dataDir switches
 * between the program folder and the user's XDG data folder. The path helpers append fixed names
 * to these folders. Nothing is cached, so setProgramDir affects every later call.
 */
#include "data/apppaths.h"
#include "data/appinfo.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString g_programDir;

QString withSlash(QString dir)
{
    if (!dir.endsWith('/'))
        dir += '/';
    return dir;
}

// <prefix>/ when the executable sits in <prefix>/bin with <prefix>/share/hewu beside it.
QString installPrefix()
{
    QDir bin(AppPaths::programDir());
    // cdUp fails at the filesystem root, which gives no prefix. For example, /usr/bin with
    // /usr/share/hewu present gives "/usr/".
    if (bin.dirName() != QLatin1String("bin") || !bin.cdUp())
        return {};
    const QString prefix = withSlash(bin.absolutePath());
    return QFileInfo(prefix + "share/hewu").isDir() ? prefix : QString();
}

QString userDataHome()
{
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require. When it is
    // unset the result is <home>/.local/share/hewu/.
    if (home.isEmpty() || QDir::isRelativePath(home))
        home = QDir::homePath() + "/.local/share";
    return withSlash(QDir::cleanPath(home)) + "hewu/";
}
}

QString AppPaths::programDir()
{
    return withSlash(g_programDir.isEmpty() ? QCoreApplication::applicationDirPath() : g_programDir);
}

void AppPaths::setProgramDir(const QString& dir) { g_programDir = QDir(dir).absolutePath(); }

AppPaths::Mode AppPaths::mode()
{
    if (!installPrefix().isEmpty())
        return Mode::Installed;
    // Without such a prefix, a program folder that cannot be written also counts as installed.
    return QFileInfo(programDir()).isWritable() ? Mode::Portable : Mode::Installed;
}

bool AppPaths::installed() { return mode() == Mode::Installed; }

QString AppPaths::dataDir() { return installed() ? userDataHome() : programDir(); }

QString AppPaths::shareDir()
{
    const QString prefix = installPrefix();
    return prefix.isEmpty() ? programDir() : prefix + "share/hewu/";
}

QString AppPaths::helperProgram(const QString& name)
{
    const QString prefix = installPrefix();
    return (prefix.isEmpty() ? programDir() : prefix + "lib/hewu/") + name;
}

QString AppPaths::defaultDatabasePath() { return dataDir() + "data/zeVadEviD.mdb"; }

QString AppPaths::configIniPath() { return dataDir() + "config.ini"; }

QString AppPaths::userReportTemplatePath(const QString& name) { return dataDir() + "Qr/" + name + ".fr3"; }

QString AppPaths::reportTemplatePath(const QString& name)
{
    const QString own = userReportTemplatePath(name);
    // In portable mode the user's path is returned even when the file is absent, because the share
    // and data folders are then the same program folder.
    if (!installed() || QFileInfo::exists(own))
        return own;
    return shareDir() + "Qr/" + name + ".fr3";
}

bool AppPaths::ensureDataDir()
{
    // In portable mode the data folder is the program folder, so nothing is created here.
    if (!installed())
        return true;
    const QString data = dataDir() + "data";
    if (QFileInfo(data).isDir())
        return true;
    if (!QDir().mkpath(data))
        return false;
    // Only the owner reads a restaurant's data; the folders made here say so.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Modes are set only on folders made just now; an existing data folder keeps its modes. The
    // result reports only whether mkpath succeeded.
    QFile::setPermissions(dataDir(), ownerOnly);
    QFile::setPermissions(data, ownerOnly);
    return true;
}

void HewuInitResources() { Q_INIT_RESOURCE(resources); }

QString AppInfo::helpFilePath()
{
    const QString file = AppPaths::shareDir() + "help.html";
    // Falls back to the bare name, which resolves relative to the current folder.
    return QFileInfo::exists(file) ? file : QStringLiteral("help.html");
}
