#pragma once
#include "data/database.h"
#include <QString>
#include <QStringList>

// Backup, restore and compaction of the server database, with the PostgreSQL client programs
// (pg_dump, pg_restore) and the server's VACUUM. Every program is given the shared connection's
// settings as a libpq connection string without a password: libpq takes it from ~/.pgpass, the
// service file or its environment, as the program does.
namespace ServerDump {
// "host='…' port=… dbname='…' user='…' service='…'" of the settings given.
QString connectionString(const Db::ServerSettings& settings);
// The tables a dump must hold to be one of this system's databases.
QStringList systemTables();

// Writes a dump of the server database (pg_dump's custom format) to file, replacing it only
// when the dump is complete. error (when given) receives pg_dump's reason on failure.
bool dumpTo(const Db::ServerSettings& settings, const QString& file, QString* error = nullptr);

// True when file is a dump pg_restore reads from start to end that holds this system's tables.
bool isSystemDump(const QString& file);

enum class Restore { Restored, NotADump, InUse, Failed };
// How long a statement of a restore waits for a lock another session holds before the restore
// fails (and leaves everything as it was).
constexpr int kRestoreLockTimeoutMs = 15000;
// Replaces the server database's contents by the dump's, in one transaction: a dump that is
// refused (not this system's, unreadable, or failing halfway) leaves the data as it was. While
// other sessions are connected to the database (other terminals; the server's activity view
// shows them) nothing is replaced: InUse. The caller closes the shared connection first (its
// open transaction or locks would hold the restore up, and it counts as a session).
// It blocks until done; the screens run it aside (data/aside.h).
Restore restoreFrom(const Db::ServerSettings& settings, const QString& file, QString* error = nullptr);
// The sessions connected to the database other than the asking one's own (client sessions,
// not the server's own workers); -1 when the server cannot be asked. While there are some it
// asks again for up to waitMs, as sessions that were just closed take a moment to go.
int otherSessions(const Db::ServerSettings& settings, int waitMs = 0, QString* error = nullptr);
// The replacement itself, after the checks of restoreFrom: the dump's script runs in one
// transaction in which every lock is waited for at most lockTimeoutMs (set after the script's
// own settings, which would wait for ever), and whose commit notifies the boards' channel, so
// that terminals listening then read the restored tables. A dump whose reading fails halfway
// commits nothing.
Restore replaceFrom(const Db::ServerSettings& settings, const QString& file, int lockTimeoutMs,
                    QString* error = nullptr);

// VACUUM (ANALYZE) on a connection of its own (outside any transaction).
bool vacuum(const Db::ServerSettings& settings, QString* error = nullptr);
}
