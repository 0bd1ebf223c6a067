#pragma once
#include "admin/services/backupfiles.h"
#include <QString>

class QWidget;

enum class FolderCheck { Exists, Created, Declined, Failed };
// When folder does not exist, asks "当前目录<folder> 不存在，是否创建！" and creates it with all
// missing parents. Shows no failure message: the callers word it themselves.
FolderCheck EnsureFolder(const QString& folder);

// The refusal of a backup whose database failed the integrity check: the backup was not made
// and the existing backup files are as they were.
QString DamagedSourceText(const QString& databaseFile);

// Makes the backup (BackupDatabaseTo) on a worker behind the progress dialog, which counts the
// pages copied while the window stays alive; it cannot be stopped halfway (the copy is renamed
// into place only when whole).
bool RunBackup(QWidget* parent, const QString& file, bool* sourceDamaged);
// Restores (RestoreDatabaseFile) on a worker behind the progress dialog; the shared connection
// is closed already.
RestoreResult RunRestore(QWidget* parent, const QString& backupFile, const QString& databaseFile);
// Compacts the closed database file on a worker behind the progress dialog.
bool RunCompaction(QWidget* parent, const QString& databaseFile);

// The automatic backup when the program closes: one backup file a day in SysInfo.F_BakPath;
// an existing file of today is kept and nothing is said; failures show "数据备份失败！".
// Returns true when today's backup file exists afterwards.
bool AutoBackup();
