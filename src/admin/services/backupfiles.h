#pragma once
#include "data/sql.h"
#include <QDate>
#include <QString>
#include <functional>

// Backup and restore of the database file.
//
// A copy is made with SQLite's online backup API, so it is consistent whatever the journal
// mode of the source (rollback journal or WAL). It is written under a temporary name beside the
// target ("." + target name + "." + 12 hex digits + ".tmp") with no journal of its own and
// renamed over the target only when complete, so a target is never half written; an
// interrupted copy leaves at most that temporary file, which the next copy to the same folder
// removes. A finished copy is always a single file in rollback-journal mode.

// Called between the steps of a copy with the pages still to copy and the total.
using CopyProgress = std::function<void(int remaining, int total)>;

// Copies the open shared database to file (replacing it). With the connection closed, the
// file the connection used last is copied instead. The copy must pass SQLite's quick check
// before it replaces anything: a damaged database never overwrites a sound backup. False on
// any failure; file is then untouched, and sourceDamaged (when given) tells whether the
// database itself failed the check.
bool BackupDatabaseTo(const QString& file, const CopyProgress& progress = {}, bool* sourceDamaged = nullptr);

// Removes the temporary copies (and any journal SQLite left beside them) that interrupted
// copies to the file target left in its folder; for a dated backup file (dp<yyyyMMdd>.back)
// those of every dated backup file.
void RemoveCopyLeftovers(const QString& target);

enum class RestoreResult {
    Restored,     // the database file now holds the backup's data
    NotADatabase, // the chosen file is not a database of this system; nothing was changed
    Damaged,      // the chosen file is one cut short or with damaged pages; nothing was changed
    InUse,        // another program holds the database file, or other sessions use the server
                  // database; nothing was changed
    Failed,       // the copy or the replacement failed; nothing was changed
};
// Replaces databaseFile by a copy of backupFile. The copy is checked to be a sound database of
// this system before anything is replaced; the shared connection is closed (it opens again on
// the next access); stale -journal, -wal and -shm files of the database are settled or removed
// before the copy is renamed over it in one step. On any failure the database file is as before.
RestoreResult RestoreDatabaseFile(const QString& backupFile, const QString& databaseFile);

// The file the backup, restore and compaction commands work on: the open database file, or
// the default place when none has been opened.
QString CurrentDatabaseFile();

// "<folder>/dp<yyyyMMdd>.back"; a relative folder is taken under the program folder.
QString BackupFileName(const QString& folder, const QDate& day);

// The backup folder set for the automatic backup (SysInfo.F_BakPath), trimmed.
SqlValue<QString> BackupFolder();
// Stores the backup folder (every SysInfo row).
SqlStatus SetBackupFolder(const QString& folder);
