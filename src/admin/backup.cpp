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
    if (!BackupDatabaseTo(file)) {
        ShowMess(QStringLiteral("数据备份失败！"), MessageKind::Error);
        return false;
    }
    return true;
}
