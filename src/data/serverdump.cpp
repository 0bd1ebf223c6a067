#include "data/serverdump.h"
#include "data/privatefiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QSqlError>
#include <QUuid>

namespace {
// A dump or restore of a restaurant's data takes seconds; a program hanging this long has failed.
constexpr int kProgramTimeoutMs = 10 * 60 * 1000;

QString quoted(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// Runs a client program; true when it ran and exited with 0. output receives its standard
// output, error its standard error (or why it could not run).
bool runProgram(const QString& program, const QStringList& args, QString* output, QString* error)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A restore waits for no lock held by a terminal's open transaction for long: it fails and
    // leaves everything as it was.
    env.insert("PGOPTIONS", "-c lock_timeout=15000");
    env.insert("PGCONNECT_TIMEOUT", "10");
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted()) {
        if (error)
            *error = program + QStringLiteral(": ") + p.errorString();
        return false;
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(kProgramTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        if (error)
            *error = program + QStringLiteral(": no answer");
        return false;
    }
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput());
    const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok && error)
        *error = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return ok;
}
}

namespace ServerDump {

QString connectionString(const Db::ServerSettings& s)
{
    QStringList parts;
    if (!s.host.isEmpty())
        parts << "host=" + quoted(s.host);
    if (s.port > 0)
        parts << "port=" + QString::number(s.port);
    if (!s.dbname.isEmpty())
        parts << "dbname=" + quoted(s.dbname);
    if (!s.user.isEmpty())
        parts << "user=" + quoted(s.user);
    if (!s.service.isEmpty())
        parts << "service=" + quoted(s.service);
    for (const QString& option : s.options) {
        const qsizetype eq = option.indexOf(QLatin1Char('='));
        if (eq > 0 && option.left(eq).trimmed() != QLatin1String("password"))
            parts << option.left(eq).trimmed() + "=" + quoted(option.mid(eq + 1));
    }
    return parts.join(QLatin1Char(' '));
}

QStringList systemTables() { return {"operlist", "logrec", "sysinfo", "t_czinfo", "t_kaidand"}; }

bool dumpTo(const Db::ServerSettings& settings, const QString& file, QString* error)
{
    const QFileInfo info(file);
    if (info.fileName().isEmpty() || !info.absoluteDir().exists()) {
        if (error)
            *error = QStringLiteral("no such folder: ") + info.absolutePath();
        return false;
    }
    // Written beside the target and renamed over it only when complete.
    const QString temp = info.absoluteDir().filePath(
        "." + info.fileName() + "." + QUuid::createUuid().toString(QUuid::Id128).left(12) + ".tmp");
    // Made with mode 0600 first; pg_dump writes into it and the mode stays.
    if (!PrivateFiles::create(temp)) {
        if (error)
            *error = QStringLiteral("cannot write ") + temp;
        return false;
    }
    const bool ok = runProgram("pg_dump", {"--format=custom", "--file=" + temp, "--dbname=" + connectionString(settings)},
                               nullptr, error);
    if (!ok || !QFileInfo(temp).isFile()) {
        QFile::remove(temp);
        return false;
    }
    QFile::remove(file);
    if (!QFile::rename(temp, file)) {
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("cannot write ") + file;
        return false;
    }
    return true;
}

bool isSystemDump(const QString& file)
{
    if (!QFileInfo(file).isFile())
        return false;
    QString list;
    if (!runProgram("pg_restore", {"--list", file}, &list, nullptr))
        return false;
    // Lines of the table of contents: "<id>; <oid> <oid> TABLE <schema> <name> <owner>".
    QStringList found;
    for (const QString& line : list.split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        const qsizetype at = words.indexOf(QStringLiteral("TABLE"));
        if (at > 0 && at + 2 < words.size() && words[at - 1] != QLatin1String("DATA"))
            found << words[at + 2].toLower();
    }
    for (const QString& table : systemTables())
        if (!found.contains(table))
            return false;
    // The table of contents stands at the start of the file: a dump cut short or damaged
    // further on still lists it. Reading every part of it as a script tells.
    return runProgram("pg_restore", {QStringLiteral("--file=/dev/null"), file}, nullptr, nullptr);
}

Restore restoreFrom(const Db::ServerSettings& settings, const QString& file, QString* error)
{
    if (!isSystemDump(file))
        return Restore::NotADump;
    // Old objects are dropped and the dump's made in a single transaction: any failure rolls
    // all of it back.
    const bool ok = runProgram("pg_restore", {"--clean", "--if-exists", "--single-transaction", "--exit-on-error",
                                              "--no-owner", "--dbname=" + connectionString(settings), file},
                               nullptr, error);
    return ok ? Restore::Restored : Restore::Failed;
}

bool vacuum(const Db::ServerSettings& settings, QString* error)
{
    const QString name = "vacuum-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    if (Db::connectServer(settings, name, error)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        QSqlQuery q(db);
        // A connection of its own is in no transaction, as VACUUM needs.
        ok = q.exec("VACUUM (ANALYZE)");
        if (!ok && error)
            *error = q.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
}
