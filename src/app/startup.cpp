#include "app/startup.h"
#include "app/dlgserverconnect.h"
#include "app/splash.h"
#include "admin/services/backupfiles.h"
#include "data/datamodule.h"
#include "data/privatefiles.h"
#include "data/apppaths.h"
#include "data/configini.h"
#include "data/database.h"
#include "data/schema.h"
#include "widgets/prompts.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <optional>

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

void Startup::logOpenFileModes()
{
    QStringList files;
    if (!Db::onServer()) {
        const QString db = CurrentDatabaseFile();
        files << db << db + "-wal" << db + "-shm" << db + "-journal";
    }
    files << ConfigIni::shared().path();
    const QString folder = BackupFolder().valueOr(QString());
    if (!folder.isEmpty()) {
        const QDir backups = QFileInfo(BackupFileName(folder, QDate(2000, 1, 1))).absoluteDir();
        for (const QString& name : backups.entryList({"dp*.back"}, QDir::Files, QDir::Name))
            files << backups.filePath(name);
    }
    const QStringList open = PrivateFiles::moreOpenOf(files);
    if (open.isEmpty())
        return;
    QStringList shown;
    for (const QString& file : open)
        shown << QDir::toNativeSeparators(file);
    Dm::WriteLog(QStringLiteral("以下数据文件其他帐户也能访问（权限宽于0600，未作改动）：") + shown.join(QStringLiteral("，")));
}

void Startup::reportDamage()
{
    // A file whose first page reads opens, though later pages are damaged; the reports and
    // saves that reach those pages would fail with a message that blames the connection. The
    // quick check reads every page once (a fraction of a second on a front desk's file).
    if (Db::openFilePassesQuickCheck())
        return;
    qWarning("the database %s fails the quick check", qPrintable(Db::path()));
    ShowMess(QStringLiteral("数据库文件“%1”已损坏（完整性检查未通过），部分数据可能已无法读取或保存！\n"
                            "请尽快由系统管理员在“系统管理”菜单的“数据备份恢复”中从最近的备份恢复数据。")
                 .arg(QDir::toNativeSeparators(Db::path())),
             MessageKind::Error);
}

QString Startup::configuredDatabasePath() { return Db::configuredTarget(ConfigIni::shared()).path; }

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

namespace {
// An installed program starts with an empty data folder: its first start writes the delivered
// database there, the same file hewu-mkdb writes.
void writeFirstDatabase(TfrmSplash* splash, const Db::Target& target)
{
    if (!AppPaths::installed() || target.server || target.path != AppPaths::defaultDatabasePath()
        || QFileInfo::exists(target.path))
        return;
    if (splash)
        splash->setStatus(QStringLiteral("正在建立数据库 ....."));
    QString error;
    if (!Schema::buildDatabaseFile(target.path, &error))
        qWarning("cannot write the database %s: %s", qPrintable(target.path), qPrintable(error));
}

// What the user chose after a failed attempt.
struct NextStep {
    enum { Retry, Quit } action = Quit;
    std::optional<Db::Target> target; // the database to try next; none: as config.ini says
};

// The entry "连接数据库服务器…": the dialog writes the server into config.ini.
std::optional<Db::Target> askForServer()
{
    Db::Target t;
    t.server = true;
    if (!TDlgServerConnect::Run(&t.settings))
        return std::nullopt;
    return t;
}

// The open-file dialog, with the server entry; each chosen file is remembered in config.ini
// before it is tried. Empty when the user cancels.
std::optional<Db::Target> askForFileOrServer(bool* cancelled)
{
    *cancelled = false;
    for (;;) {
        bool server = false;
        const QString chosen = Prompts::instance().openDatabaseFile(nullptr, AppPaths::dataDir(), &server);
        if (server) {
            if (auto t = askForServer())
                return t;
            continue; // back to the file dialog
        }
        if (chosen.isEmpty()) {
            *cancelled = true;
            return std::nullopt;
        }
        Db::writeFileTarget(ConfigIni::shared(), chosen);
        Db::Target t;
        t.path = chosen;
        return t;
    }
}

// The server could not be used: the user learns which server and why, and chooses to try it
// again, to take a file, or to name another server.
NextStep afterServerFailure(const Db::ServerSettings& server, Db::OpenResult result, const QString& error)
{
    const QString text = result == Db::OpenResult::NotSystemDatabase
        ? QStringLiteral("数据库服务器“%1”上的数据库不是本系统的数据库（其中没有本系统的数据表）！\n"
                         "请先用 hewu-mkdb 在服务器上建立数据库，或连接另一个数据库。")
              .arg(server.address())
        : QStringLiteral("无法连接数据库服务器“%1”！\n\n原因：%2\n\n请检查服务器是否已启动、网络是否畅通，"
                         "以及服务器地址、端口、数据库名称和用户名是否正确。")
              .arg(server.address(), error.isEmpty() ? QStringLiteral("未知") : error);
    const QStringList buttons{QStringLiteral("重试"), QStringLiteral("选择数据库文件…"),
                              QStringLiteral("连接数据库服务器…"), QStringLiteral("退出")};
    for (;;) {
        switch (Prompts::instance().choose(text, MessageKind::Error, buttons)) {
        case 0:
            return {NextStep::Retry, std::nullopt};
        case 1: {
            bool cancelled = false;
            if (auto t = askForFileOrServer(&cancelled))
                return {NextStep::Retry, t};
            break; // back to the choice
        }
        case 2:
            if (auto t = askForServer())
                return {NextStep::Retry, t};
            break;
        default:
            return {};
        }
    }
}
}

bool Startup::connectDatabase(TfrmSplash** splash)
{
    g_attempts = 0;
    g_configWarned = false;
    ConfigIni::setWriteFailureHandler(warnConfigUnwritable);
    // The database chosen after a failure is the one tried next, also when config.ini could
    // not remember it (then a re-read would give the old setting again).
    std::optional<Db::Target> chosen;
    AppPaths::ensureDataDir();
    for (;;) {
        ConfigIni::reopenShared();
        const Db::Target target = chosen ? *chosen : Db::configuredTarget(ConfigIni::shared());
        if (*splash) {
            (*splash)->Label1->repaint();
            (*splash)->setStatus(QStringLiteral("正在连接数据库 ....."));
        }
        writeFirstDatabase(*splash, target);
        ++g_attempts;
        QString error;
        const Db::OpenResult result = Db::openTarget(target, &error);
        if (result == Db::OpenResult::Opened) {
            if (*splash)
                (*splash)->setStatus(QStringLiteral("连接成功，正在登录 ..."));
            reportDamage();
            reportDuplicates();
            logOpenFileModes();
            return true;
        }
        qWarning("cannot open the database %s: %s",
                 qPrintable(target.server ? target.settings.address() : target.path), qPrintable(error));
        delete *splash;
        *splash = nullptr;
        NextStep next;
        if (target.server) {
            next = afterServerFailure(target.settings, result, error);
        } else {
            explainOpenFailure(result, target.path);
            bool cancelled = false;
            next.target = askForFileOrServer(&cancelled);
            next.action = cancelled ? NextStep::Quit : NextStep::Retry;
        }
        if (next.action == NextStep::Quit)
            return false; // main() ends the program
        chosen = next.target;
        *splash = new TfrmSplash;
        (*splash)->show();
        (*splash)->repaint();
    }
}
