#include "app/startup.h"
#include "app/splash.h"
#include "data/apppaths.h"
#include "data/configini.h"
#include "data/database.h"
#include "widgets/helperlib.h"
#include "widgets/prompts.h"
#include <QApplication>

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

bool Startup::connectDatabase(TfrmSplash** splash)
{
    g_attempts = 0;
    for (;;) {
        ConfigIni::reopenShared();
        const QString path = configuredDatabasePath();
        if (*splash) {
            (*splash)->Label1->repaint();
            (*splash)->setStatus(QStringLiteral("正在连接数据库 ....."));
        }
        ++g_attempts;
        if (Db::open(path)) {
            if (*splash)
                (*splash)->setStatus(QStringLiteral("连接成功，正在登录 ..."));
            reportDuplicates();
            return true;
        }
        delete *splash;
        *splash = nullptr;
        const QString chosen =
            Prompts::instance().openFileName(nullptr, QStringLiteral("打开"), AppPaths::programDir(), QString());
        if (chosen.isEmpty())
            return false; // main() ends the program
        ConfigIni::shared().writeString("config", "ds", chosen);
        *splash = new TfrmSplash;
        (*splash)->show();
        (*splash)->repaint();
    }
}
