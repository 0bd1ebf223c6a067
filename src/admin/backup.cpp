#include "admin/backup.h"
#include "data/apppaths.h"
#include "data/clock.h"
#include "widgets/dataservices.h"
#include "widgets/helperlib.h"
#include <QDir>
#include <QFileInfo>

FolderCheck EnsureFolder(const QString& folder)
{
    const QString path = QDir::isRelativePath(folder) ? AppPaths::dataDir() + folder : folder;
    if (QFileInfo(path).isDir())
        return FolderCheck::Exists;
    if (ShowMess(QStringLiteral("当前目录") + folder + QStringLiteral(" 不存在，是否创建！"), MessageKind::Confirmation)
        != Answer::Yes)
        return FolderCheck::Declined;
    return QDir().mkpath(path) && QFileInfo(path).isDir() ? FolderCheck::Created : FolderCheck::Failed;
}

QString DamagedSourceText(const QString& databaseFile)
{
    return QStringLiteral("数据备份失败！数据库文件“%1”已损坏（完整性检查未通过），损坏的数据不能作为备份，"
                          "原有的备份文件没有改动。请尽快从最近的备份恢复数据。")
        .arg(QDir::toNativeSeparators(databaseFile));
}

bool AutoBackup()
{
    const QString folder = Dm::ValueOr(BackupFolder(), QString());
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
    default:
        break;
    }
    const QString file = BackupFileName(folder, Clock::today());
    if (QFileInfo::exists(file))
        return true; // the first backup of a day stays
    bool damaged = false;
    if (!BackupDatabaseTo(file, {}, &damaged)) {
        ShowMess(damaged ? DamagedSourceText(CurrentDatabaseFile()) : QStringLiteral("数据备份失败！"),
                 MessageKind::Error);
        return false;
    }
    return true;
}
