#pragma once
#include <QDate>
#include <QString>

// Backup of the database: consistent copies written under a temporary name in the target
// folder and renamed into place, so a backup file is never half written.

// Copies the open shared database to file (replacing it). With the connection closed, the
// file the connection used last is copied instead. False on any failure; file is then untouched.
bool BackupDatabaseTo(const QString& file);
// Copies the SQLite database sourceFile to targetFile the same way (for restoring a backup
// over the closed database file). False when the source is not an SQLite database.
bool CopyDatabaseFile(const QString& sourceFile, const QString& targetFile);

// "<folder>/dp<yyyyMMdd>.back"; a relative folder is taken under the program folder.
QString BackupFileName(const QString& folder, const QDate& day);

enum class FolderCheck { Exists, Created, Declined, Failed };
// When folder does not exist, asks "当前目录<folder> 不存在，是否创建！" and creates it with all
// missing parents. Shows no failure message: the callers word it themselves.
FolderCheck EnsureFolder(const QString& folder);

// The automatic backup when the program closes: one backup file a day in SysInfo.F_BakPath;
// an existing file of today is kept and nothing is said; failures show "数据备份失败！".
// Returns true when today's backup file exists afterwards.
bool AutoBackup();
