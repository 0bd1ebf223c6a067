#include "app/dlgserverconnect.h"
#include "app/splash.h"
#include "app/startup.h"
#include "data/configini.h"
#include "data/database.h"
#include "testenv.h"
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {
// A server nobody listens on: a socket folder without a socket.
QByteArray unreachableServerIni(const TestEnv& env)
{
    return QString("[config]\nbackend=postgresql\nhost=%1nosocket\nport=5999\ndbname=hewu\nuser=desk\n")
        .arg(env.dir())
        .toUtf8();
}

void writeIni(const TestEnv& env, const QByteArray& text)
{
    QFile f(env.dir() + "config.ini");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Fills the server dialog when it opens and presses OK.
void answerServerDialog(const Db::ServerSettings& s)
{
    whenShown<TDlgServerConnect>([s](TDlgServerConnect* d) {
        d->edtHost->setText(s.host);
        d->edtPort->setValue(s.port);
        d->edtDbName->setText(s.dbname);
        d->edtUser->setText(s.user);
        d->edtService->setText(s.service);
        clickButton(d, "bbOK");
    });
}

enum Choice { Retry = 0, ChooseFile = 1, EnterServer = 2, Quit = 3 };
}

// The start-up with config.ini naming a PostgreSQL server, and the way from the failure path to
// a server. A server that cannot be reached needs no cluster, so these run on both test runs.
class TestServerStartup : public QObject {
    Q_OBJECT
private slots:
    void serverKeysAreRead_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("address");
        QTest::newRow("file by default") << QByteArray("[config]\nhost=db1\n") << false << "";
        QTest::newRow("server") << QByteArray("[Config]\nBackend=PostgreSQL\nhost= db1 \nport=6432\ndbname=hewu\n")
                                << true << "db1:6432/hewu";
        QTest::newRow("service only") << QByteArray("[config]\nbackend=postgresql\nservice=hewu\n") << true
                                      << "localhost (service=hewu)";
        QTest::newRow("sqlite again") << QByteArray("[config]\nbackend=sqlite\nhost=db1\n") << false << "";
    }
    void serverKeysAreRead()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, server);
        QFETCH(QString, address);
        TestEnv env(false);
        writeIni(env, ini);
        const Db::Target t = Db::configuredTarget(ConfigIni(env.dir() + "config.ini"));
        QCOMPARE(t.server, server);
        if (server)
            QCOMPARE(t.settings.address(), address);
        else
            QCOMPARE(t.path, env.dbPath());
    }

    void connectionStrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("key value") << "host=db1 port=5433 dbname=hewu user=desk" << true << "db1:5433/hewu" << "desk"
                                   << QStringList();
        QTest::newRow("quoted, other keys") << "host = '/run/my sock' dbname='it\\'s' sslmode=require" << true
                                            << "/run/my sock/it's" << "" << QStringList{"sslmode=require"};
        QTest::newRow("uri") << "postgresql://desk@db1:5433/hewu?sslmode=disable" << true << "db1:5433/hewu"
                             << "desk" << QStringList{"sslmode=disable"};
        QTest::newRow("open quote") << "host='db1" << false << "" << "" << QStringList();
        QTest::newRow("no value sign") << "host=db1 dbname" << false << "" << "" << QStringList();
    }
    void connectionStrings()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QVERIFY(Db::isConnectionString(text));
        bool parsed = false;
        const Db::ServerSettings s = Db::parseConnectionString(text, &parsed);
        QCOMPARE(parsed, ok);
        if (!ok)
            return;
        QTEST(s.address(), "address");
        QTEST(s.user, "user");
        QTEST(s.options, "options");
        QVERIFY(!Db::isConnectionString("/srv/data/zeVadEviD.mdb"));
    }

    // The user learns which server could not be reached and libpq's reason, and chooses.
    void unreachableServerSaysWhyAndOffersChoices()
    {
        TestEnv env(false);
        writeIni(env, unreachableServerIni(env));
        env.prompts.choiceAnswers << Retry << Quit;
        TfrmSplash* splash = nullptr;
        QVERIFY(!Startup::connectDatabase(&splash));
        QVERIFY(!splash);
        QVERIFY(!Db::isOpen());
        QCOMPARE(Startup::attempts(), 2); // the retry tried again
        QCOMPARE(env.prompts.choiceButtons.size(), 2);
        QCOMPARE(env.prompts.choiceButtons[0], (QStringList{"重试", "选择数据库文件…", "连接数据库服务器…", "退出"}));
        const ScriptedPrompts::Message m = env.prompts.messages.first();
        QCOMPARE(m.kind, 3);
        QVERIFY2(m.text.startsWith(QString("无法连接数据库服务器“%1nosocket:5999/hewu”！").arg(env.dir())), qPrintable(m.text));
        // libpq's own words about the socket that is not there
        QVERIFY2(m.text.contains("原因：") && m.text.contains("nosocket/.s.PGSQL.5999"), qPrintable(m.text));
        QVERIFY(env.prompts.fileDialogDirs.isEmpty());
    }

    // "选择数据库文件…" goes back to the file: it is remembered and the server keys stay for later.
    void unreachableServerThenFile()
    {
        TestEnv env(false);
        writeIni(env, unreachableServerIni(env));
        env.prompts.choiceAnswers << ChooseFile;
        env.prompts.fileAnswers << env.dbPath();
        TfrmSplash* splash = nullptr;
        QVERIFY(Startup::connectDatabase(&splash));
        delete splash;
        QVERIFY(!Db::isServer());
        QCOMPARE(Db::path(), env.dbPath());
        QCOMPARE(Startup::attempts(), 2);
        const ConfigIni ini(env.dir() + "config.ini");
        QCOMPARE(ini.readString("config", "backend"), QString("sqlite"));
        QCOMPARE(ini.readString("config", "ds"), env.dbPath());
        QCOMPARE(ini.readString("config", "dbname"), QString("hewu"));
    }

    // From the file's failure path to a server: the entry in the open-file dialog opens the
    // server dialog, which writes config.ini; the server is tried next. Cancelling the dialog
    // goes back to the file dialog.
    void fileFailureToServerEntry()
    {
        TestEnv env(false);
        QFile::remove(env.dbPath());
        const Db::ServerSettings wanted{env.dir() + "nosocket", 6001, "hewu", "desk", "", {}};
        env.prompts.fileAnswers << ScriptedPrompts::kServerEntry << ScriptedPrompts::kServerEntry;
        whenShown<TDlgServerConnect>([&](TDlgServerConnect* d) {
            clickButton(d, "bbCancel");
            answerServerDialog(wanted); // the second time
        });
        env.prompts.choiceAnswers << Quit;
        TfrmSplash* splash = nullptr;
        QVERIFY(!Startup::connectDatabase(&splash));
        QCOMPARE(Startup::attempts(), 2); // the file, then the server
        QCOMPARE(env.prompts.fileDialogDirs.size(), 2);
        const Db::Target t = Db::configuredTarget(ConfigIni(env.dir() + "config.ini"));
        QVERIFY(t.server);
        QCOMPARE(t.settings, wanted);
        QVERIFY(env.prompts.messages.last().text.contains(wanted.address()));
    }

    void dialogNeedsDatabaseOrService()
    {
        TestEnv env(false);
        TDlgServerConnect d(Db::ServerSettings{});
        QCOMPARE(d.objectName(), QString("DlgServerConnect"));
        d.edtHost->setText("db1");
        clickButton(&d, "bbOK");
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(env.prompts.has("请输入数据库名称（或服务名）！"));
        d.edtService->setText("hewu");
        clickButton(&d, "bbOK");
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.settings().host, QString("db1"));
        QCOMPARE(d.settings().service, QString("hewu"));
    }

    // On the server run: config.ini names the test's server database and start-up opens it; a
    // server database without this system's tables is refused with its own message.
    void serverFromConfigOpens()
    {
        if (!TestEnv::onServer())
            QSKIP("needs the test server (the PostgreSQL run of scripts/test)");
        TestEnv env;
        Db::close();
        TfrmSplash* splash = nullptr;
        QVERIFY(Startup::connectDatabase(&splash));
        delete splash;
        QVERIFY(Db::isServer());
        QCOMPARE(Startup::attempts(), 1);
        QCOMPARE(env.count("OperList", "F_Name = ?", {"ADMIN"}), 1); // case-insensitive text

        ConfigIni ini(env.dir() + "config.ini");
        ini.writeString("config", "dbname", "postgres");
        env.prompts.choiceAnswers << Quit;
        QVERIFY(!Startup::connectDatabase(&splash));
        QVERIFY(env.prompts.messages.last().text.contains("不是本系统的数据库"));
    }
};
HEWU_TEST(TestServerStartup)
#include "test_serverstartup.moc"
