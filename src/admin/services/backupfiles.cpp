#include "admin/services/backupfiles.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/sql.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cstdio>
#include <sqlite3.h>

namespace {
// Copies the main database of src page by page into a temporary file beside target, then
// renames it over target. The rename replaces an existing file in one step.
bool copyInto(sqlite3* src, const QString& target)
{
    const QFileInfo info(target);
    if (info.fileName().isEmpty() || !info.absoluteDir().exists())
        return false;
    const QString temp = info.absoluteDir().filePath(
        "." + info.fileName() + "." + QUuid::createUuid().toString(QUuid::Id128).left(12) + ".tmp");
    const QByteArray tempName = QFile::encodeName(temp);

    sqlite3* dst = nullptr;
    bool ok = sqlite3_open_v2(tempName.constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        == SQLITE_OK;
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(dst, "main", src, "main");
        ok = backup != nullptr;
        if (backup) {
            int rc = SQLITE_OK;
            for (int tries = 0; tries < 50; ++tries) {
                rc = sqlite3_backup_step(backup, -1);
                if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                    break;
                sqlite3_sleep(100);
            }
            const int finish = sqlite3_backup_finish(backup);
            ok = rc == SQLITE_DONE && finish == SQLITE_OK;
        }
    }
    // The copy is one self-contained file in the rollback journal's mode, whatever the
    // source's mode: no log beside it is needed to read it, even from read-only media.
    if (ok)
        ok = sqlite3_exec(dst, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (sqlite3_close(dst) != SQLITE_OK)
        ok = false;
    if (ok) {
        // A log or journal left beside the file replaced belongs to the old content: were it
        // kept, the next opening would play it into the new file. The old content is being
        // replaced anyway, so they go first.
        const QString old = info.absoluteFilePath();
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            if (QFileInfo::exists(old + suffix) && !QFile::remove(old + suffix))
                ok = false;
    }
    if (ok)
        ok = std::rename(tempName.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) == 0;
    if (!ok)
        QFile::remove(temp);
    return ok;
}

bool copyFromFile(const QString& sourceFile, const QString& targetFile)
{
    if (!QFileInfo(sourceFile).isFile())
        return false;
    sqlite3* src = nullptr;
    const QByteArray name = QFile::encodeName(sourceFile);
    // Read-write where the file allows it, so that a journal a crash left behind is rolled back
    // and the copy holds the committed state; a read-only connection would refuse such a file.
    bool ok = sqlite3_open_v2(name.constData(), &src, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (!ok) {
        sqlite3_close(src);
        src = nullptr;
        ok = sqlite3_open_v2(name.constData(), &src, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    }
    // A file that is not an SQLite database fails here rather than during the copy.
    ok = ok && sqlite3_exec(src, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(src, 5000);
        ok = copyInto(src, targetFile);
    }
    sqlite3_close(src);
    return ok;
}
}

bool BackupDatabaseTo(const QString& file)
{
    if (Db::isOpen()) {
        sqlite3* handle = Db::nativeHandle();
        return handle && copyInto(handle, file);
    }
    const QString source = Db::path().isEmpty() ? AppPaths::defaultDatabasePath() : Db::path();
    return copyFromFile(source, file);
}

bool CopyDatabaseFile(const QString& sourceFile, const QString& targetFile)
{
    if (QFileInfo(sourceFile).absoluteFilePath() == QFileInfo(targetFile).absoluteFilePath())
        return false;
    // The open database is never replaced under its connection (its log would go with it).
    if (Db::isOpen() && QFileInfo(Db::path()).absoluteFilePath() == QFileInfo(targetFile).absoluteFilePath())
        return false;
    return copyFromFile(sourceFile, targetFile);
}

QString BackupFileName(const QString& folder, const QDate& day)
{
    QString base = folder.trimmed();
    if (QDir::isRelativePath(base))
        base = AppPaths::programDir() + base;
    return QDir::cleanPath(base + "/dp" + day.toString("yyyyMMdd") + ".back");
}

SqlValue<QString> BackupFolder()
{
    const SqlValue<QString> folder = Sql::text("select f_BakPath from sysInfo");
    if (!folder)
        return folder;
    return folder.valueOr(QString()).trimmed();
}
