#include "admin/services/backupfiles.h"
#include "data/aside.h"
#include "data/privatefiles.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/serverdump.h"
#include "data/sql.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {
const QRegularExpression kDatedBackup(QStringLiteral("^dp\\d{8}\\.back$"));
const QStringList kSideFiles = {"-journal", "-wal", "-shm"};

// Pages copied per step: between steps the source is free for other readers and writers.
constexpr int kPagesPerStep = 256;

void removeWithSideFiles(const QString& file)
{
    QFile::remove(file);
    for (const QString& suffix : kSideFiles)
        QFile::remove(file + suffix);
}

// Makes a rename in folder durable.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool passesQuickCheck(const QString& file);

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Copies the main database of src into a new temporary file beside target and returns its
// name; empty on failure (nothing is left behind then).
QString copyToTemp(sqlite3* src, const QString& target, const CopyProgress& progress)
{
    const QFileInfo info(target);
    if (info.fileName().isEmpty() || !info.absoluteDir().exists())
        return {};
    RemoveCopyLeftovers(info.absoluteFilePath());
    const QString temp = info.absoluteDir().filePath(
        "." + info.fileName() + "." + QUuid::createUuid().toString(QUuid::Id128).left(12) + ".tmp");

    // The copy is made empty with mode 0600 (and only if no file has that name) before SQLite
    // writes a page into it: a backup or a restored database is readable by its owner only.
    if (!PrivateFiles::create(temp))
        return {};
    sqlite3* dst = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(temp).constData(), &dst, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    // The file is renamed into place only when complete, so it needs no journal: an
    // interrupted copy leaves just this one file.
    ok = ok && exec(dst, "PRAGMA journal_mode=OFF") && exec(dst, "PRAGMA synchronous=FULL");
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(dst, "main", src, "main");
        ok = backup != nullptr;
        if (backup) {
            int rc = SQLITE_OK;
            int busy = 0;
            while (true) {
                rc = sqlite3_backup_step(backup, kPagesPerStep);
                if (rc == SQLITE_OK) {
                    if (progress)
                        progress(sqlite3_backup_remaining(backup), sqlite3_backup_pagecount(backup));
                    continue;
                }
                if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++busy < 50) {
                    sqlite3_sleep(100);
                    continue;
                }
                break;
            }
            const int finish = sqlite3_backup_finish(backup);
            ok = rc == SQLITE_DONE && finish == SQLITE_OK;
        }
    }
    // A copy of a WAL database carries the WAL mark in its header; the finished copy is a
    // plain single file.
    ok = ok && exec(dst, "PRAGMA journal_mode=DELETE");
    if (sqlite3_close(dst) != SQLITE_OK)
        ok = false;
    for (const QString& suffix : kSideFiles)
        ok = ok && !QFileInfo::exists(temp + suffix);
    if (!ok) {
        removeWithSideFiles(temp);
        return {};
    }
    return temp;
}

// Renames the finished temporary copy over target in one step.
bool commitTemp(const QString& temp, const QString& target)
{
    const QFileInfo info(target);
    const bool ok =
        std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(info.absoluteFilePath()).constData())
        == 0;
    if (!ok)
        removeWithSideFiles(temp);
    else
        syncFolder(info.absolutePath());
    return ok;
}

// Copies src over target when the copy is sound; a copy failing the quick check is dropped
// and *damaged set.
bool copyInto(sqlite3* src, const QString& target, const CopyProgress& progress, bool* damaged)
{
    const QString temp = copyToTemp(src, target, progress);
    if (temp.isEmpty())
        return false;
    if (!passesQuickCheck(temp)) {
        removeWithSideFiles(temp);
        if (damaged)
            *damaged = true;
        return false;
    }
    return commitTemp(temp, target);
}

// Opens an existing SQLite file for reading its data; a journal or WAL left by a crash is
// settled on the way when the file may be written. Null when it is no SQLite database.
sqlite3* openExisting(const QString& file)
{
    if (!QFileInfo(file).isFile())
        return nullptr;
    const QByteArray name = QFile::encodeName(file);
    // Read-write where the file allows it, so that a journal a crash left behind is rolled back
    // and the copy holds the committed state; read-only only when writing is refused.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
        if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return nullptr;
        }
    }
    sqlite3_busy_timeout(db, 5000);
    if (!exec(db, "select count(*) from sqlite_master")) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

bool passesQuickCheck(const QString& file)
{
    sqlite3* db = openExisting(file);
    if (!db)
        return false;
    const bool ok = Db::quickCheck(db);
    sqlite3_close(db);
    return ok;
}

bool anySideFile(const QString& file)
{
    for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")})
        if (QFileInfo::exists(file + suffix))
            return true;
    return false;
}
}

void RemoveCopyLeftovers(const QString& target)
{
    const QFileInfo info(target);
    const bool dated = kDatedBackup.match(info.fileName()).hasMatch();
    static const QRegularExpression temp(QStringLiteral("^\\.(.+)\\.[0-9a-f]{12}\\.tmp(-journal|-wal|-shm)?$"));
    const QDir dir = info.absoluteDir();
    for (const QString& name : dir.entryList({".*.tmp*"}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = temp.match(name);
        if (!m.hasMatch())
            continue;
        const QString stem = m.captured(1);
        if (dated ? kDatedBackup.match(stem).hasMatch() : stem == info.fileName())
            QFile::remove(dir.filePath(name));
    }
}

bool BackupDatabaseTo(const QString& file, const CopyProgress& progress, bool* sourceDamaged)
{
    if (sourceDamaged)
        *sourceDamaged = false;
    if (Db::onServer()) {
        // pg_dump writes under the same temporary name as a copy; a killed one left it behind.
        RemoveCopyLeftovers(file);
        QString error;
        if (ServerDump::dumpTo(Db::server(), file, &error))
            return true;
        qWarning("backup failed: %s", qPrintable(error));
        return false;
    }
    if (Db::isOpen()) {
        sqlite3* handle = Db::nativeHandle();
        return handle && copyInto(handle, file, progress, sourceDamaged);
    }
    sqlite3* src = openExisting(CurrentDatabaseFile());
    if (!src)
        return false;
    const bool ok = copyInto(src, file, progress, sourceDamaged);
    sqlite3_close(src);
    return ok;
}

RestoreResult RestoreDatabaseFile(const QString& backupFile, const QString& databaseFile)
{
    if (Db::onServer()) {
        // The shared connection holds no lock the restore would wait for, and is no session
        // that would refuse it. (A restore on a worker finds it closed already.)
        if (Db::isOpen())
            Db::close();
        const Db::ServerSettings server = Db::server();
        QString error;
        ServerDump::Restore restored = ServerDump::Restore::Failed;
        // The programs take their time: the window keeps painting and its clock ticking.
        RunAside([&] { restored = ServerDump::restoreFrom(server, backupFile, &error); });
        switch (restored) {
        case ServerDump::Restore::Restored:
            return RestoreResult::Restored;
        case ServerDump::Restore::NotADump:
            return RestoreResult::NotADatabase;
        case ServerDump::Restore::InUse:
            qWarning("restore refused: %s", qPrintable(error));
            return RestoreResult::InUse;
        case ServerDump::Restore::Failed:
            qWarning("restore failed: %s", qPrintable(error));
            return RestoreResult::Failed;
        }
    }
    const QFileInfo target(databaseFile);
    if (QFileInfo(backupFile).absoluteFilePath() == target.absoluteFilePath())
        return RestoreResult::Failed;
    // The copy below would read a backup cut short as a whole file (SQLite fills the missing end
    // of its last page with zeros), so the backup itself is checked first. A file that begins
    // as a database of this system and then fails was cut short or damaged, which the user is
    // told as such.
    switch (Db::probeFile(backupFile)) {
    case Db::OpenResult::Opened:
        break;
    case Db::OpenResult::Corrupt:
        return RestoreResult::Damaged;
    default:
        return RestoreResult::NotADatabase;
    }
    sqlite3* src = openExisting(backupFile);
    if (!src)
        return RestoreResult::Damaged;
    const QString temp = copyToTemp(src, databaseFile, {});
    sqlite3_close(src);
    if (temp.isEmpty())
        return RestoreResult::Failed;
    const Db::OpenResult copied = Db::probeFile(temp);
    if (copied != Db::OpenResult::Opened || !passesQuickCheck(temp)) {
        removeWithSideFiles(temp);
        return copied == Db::OpenResult::NotSystemDatabase ? RestoreResult::NotADatabase : RestoreResult::Damaged;
    }

    if (Db::isOpen())
        Db::close();
    // A journal or WAL beside the database belongs to the old file and must never be applied
    // to the new one: settle it into the old file first. What stays belongs to a program that
    // still has the database open.
    if (target.exists() && anySideFile(databaseFile)) {
        if (sqlite3* old = openExisting(databaseFile))
            sqlite3_close(old);
    }
    if (anySideFile(databaseFile)) {
        removeWithSideFiles(temp);
        return RestoreResult::InUse;
    }
    QFile::remove(databaseFile + "-shm");
    // The restored file keeps the mode of the one it replaces (0600, or what its owner chose).
    if (target.exists())
        PrivateFiles::copyMode(databaseFile, temp);
    return commitTemp(temp, databaseFile) ? RestoreResult::Restored : RestoreResult::Failed;
}

QString CurrentDatabaseFile() { return Db::path().isEmpty() ? AppPaths::defaultDatabasePath() : Db::path(); }

QString BackupFileName(const QString& folder, const QDate& day)
{
    QString base = folder.trimmed();
    if (QDir::isRelativePath(base))
        base = AppPaths::dataDir() + base;
    return QDir::cleanPath(base + "/dp" + day.toString("yyyyMMdd") + ".back");
}

SqlValue<QString> BackupFolder()
{
    const SqlValue<QString> folder = Sql::text("select f_BakPath from sysInfo");
    if (!folder)
        return folder;
    return folder.valueOr(QString()).trimmed();
}

SqlStatus SetBackupFolder(const QString& folder) { return Sql::exec("update sysInfo set F_bakPath = ?", {folder}); }
