#pragma once
#include "data/sql.h"
#include <QDate>
#include <QString>

// Backup of the database: consistent copies written under a temporary name in the target
// folder and renamed into place, so a backup file is never half written.

// Copies the open shared database to file (replacing it). With the connection closed, the
// file the connection used last is copied instead. False on any failure; file is then untouched.
bool BackupDatabaseTo(const QString& file);
// Copies the SQLite database sourceFile to targetFile the same way (for restoring a backup
// over the closed database file): a log (-wal, -shm) or journal left beside the target is
// removed with the content it belongs to. False when the source is not an SQLite database, or
// when targetFile is the database open on the shared connection.
bool CopyDatabaseFile(const QString& sourceFile, const QString& targetFile);

// "<folder>/dp<yyyyMMdd>.back"; a relative folder is taken under the program folder.
QString BackupFileName(const QString& folder, const QDate& day);

// The backup folder set for the automatic backup (SysInfo.F_BakPath), trimmed.
SqlValue<QString> BackupFolder();
