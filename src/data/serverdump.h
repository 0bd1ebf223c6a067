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

enum class Restore { Restored, NotADump, Failed };
// Replaces the server database's contents by the dump's, in one transaction: a dump that is
// refused (not this system's, unreadable, or failing halfway) leaves the data as it was. The
// caller closes the shared connection first (its open transaction or locks would hold the
// restore up).
Restore restoreFrom(const Db::ServerSettings& settings, const QString& file, QString* error = nullptr);

// VACUUM (ANALYZE) on a connection of its own (outside any transaction).
bool vacuum(const Db::ServerSettings& settings, QString* error = nullptr);
}
