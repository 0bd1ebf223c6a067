#include "app/startup.h"
#include "app/splash.h"
#include "data/apppaths.h"
#include "data/configini.h"
#include "data/database.h"
#include "widgets/helperlib.h"
#include "widgets/prompts.h"
#include <QApplication>
#include <QDir>

namespace {
int g_attempts = 0;
}

int Startup::attempts() { return g_attempts; }

void Startup::reportDuplicates()
{
    // An older file whose data breaks a uniqueness rule still opens; the user learns what to fix.
    const QStringList duplicates = Db::duplicateValues();
    if (duplicates.isEmpty())
        return;
    ShowMess(QStringLiteral("数据库中以下资料重复，请在相应的资料设置中修改：\n") + duplicates.join('\n'),
             MessageKind::Warning);
}

QString Startup::configuredDatabasePath()
{
    const QString ds = ConfigIni::shared().readString("config", "ds");
    return ds.trimmed().isEmpty() ? AppPaths::defaultDatabasePath() : ds;
}

namespace {
bool g_configWarned = false;

// config.ini could not be written: the user hears it once per run, whichever setting it was.
void warnConfigUnwritable(const QString& path)
{
    if (g_configWarned)
        return;
    g_configWarned = true;
    ShowMess(QStringLiteral("配置文件“%1”无法写入（文件夹只读或没有写入权限），所选的数据库等设置只在本次运行中有效，"
                            "下次启动时不会记住！")
                 .arg(QDir::toNativeSeparators(path)),
             MessageKind::Warning);
}

// Why a file that exists could not be used; a missing or foreign file is answered by the
// file dialog alone.
void explainOpenFailure(Db::OpenResult result, const QString& path)
{
    const QString file = QDir::toNativeSeparators(path);
    if (result == Db::OpenResult::Corrupt)
        ShowMess(QStringLiteral("数据库文件“%1”已损坏，无法打开！请选择另一个数据库文件（例如最近的备份）。").arg(file),
                 MessageKind::Error);
    else if (result == Db::OpenResult::ReadOnly)
        ShowMess(QStringLiteral("数据库文件“%1”是只读的（或所在的文件夹不允许写入），系统无法在其中保存数据！"
                                "请检查它的写入权限，或选择另一个数据库文件。")
                     .arg(file),
                 MessageKind::Error);
}
}

bool Startup::connectDatabase(TfrmSplash** splash)
{
    g_attempts = 0;
    g_configWarned = false;
    ConfigIni::setWriteFailureHandler(warnConfigUnwritable);
    // The file chosen in the dialog is the one tried next, also when config.ini could not
    // remember it (then a re-read would give the old ds again).
    QString chosen;
    for (;;) {
        ConfigIni::reopenShared();
        const QString path = chosen.isEmpty() ? configuredDatabasePath() : chosen;
        if (*splash) {
            (*splash)->Label1->repaint();
            (*splash)->setStatus(QStringLiteral("正在连接数据库 ....."));
        }
        ++g_attempts;
        QString error;
        const Db::OpenResult result = Db::openFile(path, &error);
        if (result == Db::OpenResult::Opened) {
            if (*splash)
                (*splash)->setStatus(QStringLiteral("连接成功，正在登录 ..."));
            reportDuplicates();
            return true;
        }
        qWarning("cannot open the database %s: %s", qPrintable(path), qPrintable(error));
        delete *splash;
        *splash = nullptr;
        explainOpenFailure(result, path);
        chosen = Prompts::instance().openFileName(nullptr, QStringLiteral("打开"), AppPaths::programDir(), QString());
        if (chosen.isEmpty())
            return false; // main() ends the program
        ConfigIni::shared().writeString("config", "ds", chosen);
        *splash = new TfrmSplash;
        (*splash)->show();
        (*splash)->repaint();
    }
}
