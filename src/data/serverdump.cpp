#include "data/serverdump.h"
#include "data/notifications.h"
#include "data/privatefiles.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QSqlError>
#include <QThread>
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

QProcessEnvironment programEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A program waits for no lock held by a terminal's open transaction for long: it fails and
    // leaves everything as it was.
    env.insert("PGOPTIONS", "-c lock_timeout=" + QString::number(ServerDump::kRestoreLockTimeoutMs));
    env.insert("PGCONNECT_TIMEOUT", "10");
    return env;
}

// Runs a client program; true when it ran and exited with 0. output receives its standard
// output, error its standard error (or why it could not run).
bool runProgram(const QString& program, const QStringList& args, QString* output, QString* error)
{
    QProcess p;
    p.setProcessEnvironment(programEnvironment());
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

bool succeeded(const QProcess& p)
{
    return p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The script pg_restore writes begins with the settings of its session, "SET lock_timeout = 0;"
// among them: empty lines, comments, psql commands (\restrict), SET and set_config. Whatever
// follows takes locks.
bool isHeadLine(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    return t.isEmpty() || t.startsWith("--") || t.startsWith('\\') || t.startsWith("SET ")
        || t.startsWith("SELECT pg_catalog.set_config(");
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

int otherSessions(const Db::ServerSettings& settings, int waitMs, QString* error)
{
    const QString name = "sessions-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    int others = -1;
    if (Db::connectServer(settings, name, error)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            QSqlQuery q(db);
            if (!q.exec("select count(*) from pg_stat_activity where datname = current_database() "
                        "and pid <> pg_backend_pid() and backend_type = 'client backend'")
                || !q.next()) {
                if (error)
                    *error = q.lastError().text();
                others = -1;
                break;
            }
            others = q.value(0).toInt();
            if (others == 0 || clock.elapsed() >= waitMs)
                break;
            QThread::msleep(100);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return others;
}

Restore restoreFrom(const Db::ServerSettings& settings, const QString& file, QString* error)
{
    if (!isSystemDump(file))
        return Restore::NotADump;
    // Terminals still working on the database would lose their work, or hold the restore up.
    // A session that is just ending (this terminal's own, closed a moment ago) still shows for
    // a few milliseconds: it is given two seconds to go.
    const int others = otherSessions(settings, 2000, error);
    if (others < 0)
        return Restore::Failed;
    if (others > 0) {
        if (error)
            *error = QStringLiteral("%1 other sessions use the database").arg(others);
        return Restore::InUse;
    }
    return replaceFrom(settings, file, kRestoreLockTimeoutMs, error);
}

Restore replaceFrom(const Db::ServerSettings& settings, const QString& file, int lockTimeoutMs, QString* error)
{
    // pg_restore writes the dump as a script (old objects dropped first) that psql runs in one
    // transaction, stopping at the first error, which rolls all of it back. The script passes
    // through here: the lock timeout goes in after the script's own settings, the notification
    // at its end.
    QProcess source;
    QProcess sink;
    source.setProcessEnvironment(programEnvironment());
    sink.setProcessEnvironment(programEnvironment());
    sink.setStandardOutputFile(QProcess::nullDevice());
    source.start("pg_restore", {"--clean", "--if-exists", "--no-owner", "--file=-", file});
    sink.start("psql", {"--no-psqlrc", "--quiet", "--set=ON_ERROR_STOP=1", "--single-transaction",
                        "--dbname=" + connectionString(settings), "--file=-"});
    auto stopBoth = [&] {
        for (QProcess* p : {&source, &sink}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
        }
    };
    if (!source.waitForStarted() || !sink.waitForStarted()) {
        if (error)
            *error = source.errorString() + QStringLiteral("; ") + sink.errorString();
        stopBoth();
        return Restore::Failed;
    }
    source.closeWriteChannel();

    QElapsedTimer clock;
    clock.start();
    // Writes to psql, waiting while it has not taken what was written (a statement waiting for
    // a lock, say); false when psql has ended or the time is up.
    auto feed = [&](const QByteArray& bytes) {
        sink.write(bytes);
        while (sink.bytesToWrite() > 0) {
            if (sink.state() != QProcess::Running || clock.elapsed() > kProgramTimeoutMs)
                return false;
            sink.waitForBytesWritten(200);
        }
        return true;
    };
    const QByteArray ours = "SET lock_timeout = " + QByteArray::number(lockTimeoutMs) + ";\n";
    QByteArray head; // the script's head, held until its end is seen
    bool placed = false;
    auto take = [&](const QByteArray& chunk) {
        if (placed)
            return feed(chunk);
        head += chunk;
        for (qsizetype at = 0;;) {
            const qsizetype end = head.indexOf('\n', at);
            if (end < 0)
                return true; // the rest of the line comes with the next chunk
            if (!isHeadLine(head.mid(at, end - at))) {
                placed = true;
                const QByteArray out = head.left(at) + ours + head.mid(at);
                head.clear();
                return feed(out);
            }
            at = end + 1;
        }
    };

    bool ok = true;
    for (;;) {
        const QByteArray chunk = source.readAllStandardOutput();
        if (!chunk.isEmpty()) {
            if (!(ok = take(chunk)))
                break;
            continue;
        }
        if (source.state() == QProcess::NotRunning)
            break;
        if (sink.state() != QProcess::Running || clock.elapsed() > kProgramTimeoutMs) {
            ok = false;
            break;
        }
        source.waitForReadyRead(200);
    }
    // A dump that could not be read to its end commits nothing: psql is stopped before it
    // reaches the end of its input, so the server rolls the transaction back.
    ok = ok && succeeded(source);
    if (ok && !placed)
        ok = feed(head + ours);
    if (ok)
        ok = feed("NOTIFY " + QByteArray(Db::Notifier::kTablesChannel) + ";\n");
    if (ok) {
        sink.closeWriteChannel();
        ok = sink.waitForFinished(int(qMax<qint64>(1000, kProgramTimeoutMs - clock.elapsed()))) && succeeded(sink);
    }
    if (!ok) {
        stopBoth();
        if (error) {
            const QString why = QString::fromUtf8(sink.readAllStandardError() + source.readAllStandardError()).trimmed();
            *error = why.isEmpty() ? QStringLiteral("the restore did not finish") : why;
        }
        return Restore::Failed;
    }
    return Restore::Restored;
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
