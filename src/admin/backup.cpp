/*
 * Wraps database backup, restore and compaction in progress-dialog work, and runs the daily
 * automatic backup. EnsureFolder resolves a relative folder against the data directory and asks
 * before creating it. AutoBackup uses EnsureFolder, names today's file with BackupFileName and
 * passes it to RunBackup. RunBackup gives BackupDatabaseTo a page callback so the dialog's counts
 * follow the copy, and it reports whether the source failed its integrity check. Callers then show
 * DamagedSourceText instead of the plain failure.
 */
#include "admin/backup.h"
#include "data/apppaths.h"
#include "data/clock.h"
#include "widgets/dataservices.h"
#include "widgets/longwork.h"
#include "data/helperlib.h"
#include "widgets/prompts.h"
#include <QDir>
#include <QFileInfo>

FolderCheck EnsureFolder(const QString& folder)
{
    // A relative folder is joined to the data directory by plain concatenation. The check and
    // mkpath below act on that combined path, while the question shows the folder as typed.
    const QString path = QDir::isRelativePath(folder) ? AppPaths::dataDir() + folder : folder;
    if (QFileInfo(path).isDir())
        return FolderCheck::Exists;
    if (ShowMess(QStringLiteral("当前目录") + folder + QStringLiteral(" 不存在，是否创建！"), MessageKind::Confirmation)
        != Answer::Yes)
        return FolderCheck::Declined;
    // The directory is tested again after mkpath; only a successful mkpath together with an
    // existing directory gives Created.
    return QDir().mkpath(path) && QFileInfo(path).isDir() ? FolderCheck::Created : FolderCheck::Failed;
}

QString DamagedSourceText(const QString& databaseFile)
{
    return QStringLiteral("数据备份失败！数据库文件“%1”已损坏（完整性检查未通过），损坏的数据不能作为备份，"
                          "原有的备份文件没有改动。请尽快从最近的备份恢复数据。")
        .arg(QDir::toNativeSeparators(databaseFile));
}

namespace {
// The password compaction is given; the file itself has none.
const QString kDbPassword = QStringLiteral("pradovelma");
}

bool RunBackup(QWidget* parent, const QString& file, bool* sourceDamaged)
{
    bool damaged = false;
    // damaged is captured by reference and set by BackupDatabaseTo inside the work; it is read
    // only after RunDatabaseWork returns.
    const bool ok = RunDatabaseWork(parent, QStringLiteral("正在备份数据，请稍候…"), [&](WorkProgress& progress) {
        progress.beginStep(1, 1, QStringLiteral("正在复制数据库"));
        return BackupDatabaseTo(
            file,
            [&progress](int remaining, int total) {
                progress.setTotal(total);
                // The callback reports the pages still to copy, so done is total minus remaining:
                // with 120 total and 30 remaining, the dialog shows 90 of 120.
                progress.setDone(total - remaining);
            },
            &damaged);
    });
    // sourceDamaged may be null when the caller does not need to know why a backup failed.
    if (sourceDamaged)
        *sourceDamaged = damaged;
    return ok;
}

RestoreResult RunRestore(QWidget* parent, const QString& backupFile, const QString& databaseFile)
{
    // If the lambda never runs, the caller sees Failed.
    RestoreResult result = RestoreResult::Failed;
    RunLongWork(parent, QStringLiteral("正在恢复数据，请稍候…"), [&](WorkProgress&) {
        result = RestoreDatabaseFile(backupFile, databaseFile);
        // The work always reports success; the real outcome travels in result, which the caller
        // switches on.
        return true;
    });
    return result;
}

bool RunCompaction(QWidget* parent, const QString& databaseFile)
{
    return RunLongWork(parent, QStringLiteral("正在压缩修复数据库，请稍候…"), [&databaseFile](WorkProgress& progress) {
        return CompactDatabase(databaseFile, kDbPassword, &progress);
    });
}

bool AutoBackup()
{
    const QString folder = DmShow::ValueOr(BackupFolder(), QString());
    // No folder set: the backup has nowhere to go, which the user must learn.
    if (folder.isEmpty()) {
        ShowMess(QStringLiteral("数据备份失败！"), MessageKind::Error);
        return false;
    }
    switch (EnsureFolder(folder)) {
    case FolderCheck::Declined:
        return false;
    case FolderCheck::Failed:
        ShowMess(QStringLiteral("目录") + folder + QStringLiteral(" 创建失败,请检测路径是否合法!"), MessageKind::Error);
        return false;
    // Exists and Created both go on to the backup.
    default:
        break;
    }
    const QString file = BackupFileName(folder, Clock::today());
    if (QFileInfo::exists(file))
        return true; // the first backup of a day stays
    bool damaged = false;
    if (!RunBackup(nullptr, file, &damaged)) {
        // The damaged flag picks the wording: the integrity-failure text names the current
        // database file, and any other failure gets the plain text.
        ShowMess(damaged ? DamagedSourceText(CurrentDatabaseFile()) : QStringLiteral("数据备份失败！"),
                 MessageKind::Error);
        return false;
    }
    return true;
}
