#include "app/appcontrol.h"
#include "app/configwarnings.h"
#include "app/mainwindow.h"
#include "app/operlogin.h"
#include "app/splash.h"
#include "app/startup.h"
#include "data/apppaths.h"
#include "data/memory.h"
#include "widgets/programlook.h"
#include <QApplication>
#include <QIcon>
#include <QThread>

int main(int argc, char** argv)
{
    SpreadMemoryReleases();
    QApplication app(argc, argv);
    HewuInitResources();
    ProgramLook::install(app);
    ConfigWarnings::install();
    // The name the desktop groups the program's windows under. Not the display name: the
    // platform would append that to every window's caption.
    QApplication::setApplicationName(QStringLiteral("禾梧餐饮管理软件(企业版)"));
    // The desktop entry and icon an installed program is known by.
    QGuiApplication::setDesktopFileName(QStringLiteral("hewu"));
    QIcon icon(QStringLiteral(":/desktop/hewu-256.png"));
    icon.addFile(QStringLiteral(":/desktop/hewu-64.png"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("hewu"), icon));

    auto* splash = new TfrmSplash;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    if (!Startup::connectDatabase(&splash)) {
        delete splash;
        return 0;
    }
    splash->setStatus(QStringLiteral("连接成功，正在登录 ....."));
    TFrmMain mainWindow;
    splash->setStatus(QStringLiteral("连接成功，正在登录 ..."));
    QThread::msleep(20);
    splash->setStatus(QStringLiteral("连接成功，正在登录 ....."));
    delete splash;

    TfrmOperLogin::RunLogin(TfrmOperLogin::StartUp, nullptr);
    if (AppControl::exitRequested())
        return 0;
    mainWindow.show();
    return app.exec();
}
