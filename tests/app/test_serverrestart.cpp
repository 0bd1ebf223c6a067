// Terminals on a server that restarts while they are idle: the main window with the real
// table status board, on a server of the test's own that the test stops and starts again.
#include "app/mainwindow.h"
#include "data/database.h"
#include "data/notifications.h"
#include "frontdesk/canzhuostatus.h"
#include "ownserver.h"
#include "testenv.h"
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>

namespace {
const QString kSupport = QStringLiteral("禾梧餐饮管理软件(企业版)  技术支持：软件供应商");
const QString kLost = QStringLiteral("与数据库服务器的连接已断开，正在重新连接……");

QStringList captions(QWidget* board)
{
    auto* lv = board->findChild<QListWidget*>("lvRoom");
    QStringList out;
    for (int i = 0; i < lv->count(); ++i)
        out << lv->item(i)->text();
    return out;
}

QStringList tabs(QWidget* board)
{
    auto* bar = board->findChild<QTabBar*>("TCroom");
    QStringList out;
    for (int i = 0; i < bar->count(); ++i)
        out << bar->tabText(i);
    return out;
}

bool visible(QWidget* board, const char* name) { return board->findChild<QWidget*>(name)->isVisibleTo(board); }
}

class TestServerRestart : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (!TestEnv::onServer())
            QSKIP("a file has no server to restart");
    }

    // The server stops while the terminal is idle. The status bar says so; 房态刷新 keeps the
    // halls and tables as last read and says the server cannot be reached, with a button to
    // read again, rather than claiming that no hall is set up. Once the server is back the
    // terminal connects again by itself, the status bar says nothing more, and the board
    // follows another terminal's change within 5 s of the server's return.
    void idleTerminalFollowsAfterRestart()
    {
        OwnServer server;
        TestEnv env;
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        QCOMPARE(Db::openServer(server.settings(), &error), Db::OpenResult::Opened);
        env.loginAs("admin");
        for (const char* hall : {"大厅", "包间"})
            QVERIFY(env.exec("insert into t_ctInfo(F_name,F_num) values(?,0)", {QString::fromUtf8(hall)}));
        for (const char* table : {"A10", "A11"})
            QVERIFY(env.exec("insert into t_czInfo(F_CTname,F_CZcode,F_num,F_price,F_status) values(?,?,'4',0,0)",
                             {QStringLiteral("大厅"), QString::fromUtf8(table)}));
        TFrmMain w;
        w.setBoardFactory([] { return CreateCanZhuoStatus(); });
        w.show();
        QTRY_VERIFY(w.board());
        QWidget* board = w.board();
        QTRY_COMPARE(captions(board), (QStringList{"A10 空桌", "A11 空桌"}));
        QCOMPARE(w.panelText(4), kSupport);

        QVERIFY2(server.down(&error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(w.panelText(4), kLost, 5000);
        clickButton(board, "bbRefRoom");
        QCOMPARE(tabs(board), (QStringList{"大厅", "包间"}));
        QCOMPARE(captions(board), (QStringList{"A10 空桌", "A11 空桌"}));
        QVERIFY(!visible(board, "lblNoHall"));
        QVERIFY(visible(board, "pnlServerLost"));
        QVERIFY(visible(board, "bbRetry"));
        clickButton(board, "bbRetry");
        QCOMPARE(captions(board), (QStringList{"A10 空桌", "A11 空桌"}));
        QVERIFY(env.prompts.messages.isEmpty());

        QVERIFY2(server.up(&error), qPrintable(error));
        QElapsedTimer back;
        back.start();
        QVERIFY2(Db::connectServer(server.settings(), "other-terminal", &error), qPrintable(error));
        {
            QSqlQuery other(QSqlDatabase::database("other-terminal", false));
            QVERIFY2(other.exec("update t_czInfo set F_status = 3 where F_CZcode = 'A11'"),
                     qPrintable(other.lastError().text()));
        }
        QTRY_VERIFY_WITH_TIMEOUT(captions(board).contains("A11 停用"), int(5000 - back.elapsed()));
        QCOMPARE(w.panelText(4), kSupport);
        QVERIFY(!visible(board, "pnlServerLost"));
        QVERIFY(!Db::notifier()->disconnected());
        QVERIFY(env.prompts.messages.isEmpty());

        // Listening again: the next change arrives as the first ones did.
        {
            QSqlQuery other(QSqlDatabase::database("other-terminal", false));
            QVERIFY(other.exec("update t_czInfo set F_status = 2 where F_CZcode = 'A10'"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(captions(board).contains("A10 占用"), 2000);
        QSqlDatabase::removeDatabase("other-terminal");
    }
};

HEWU_TEST(TestServerRestart)
#include "test_serverrestart.moc"
