/*
 * Tests how AppPaths places its files in two layouts: portable, where the program folder holds
 * everything, and installed, where a usr/bin program folder beside share/ and lib/ folders reads
 * its files there and keeps user data under the XDG data folder. Each test points AppPaths at a
 * temporary program folder with setProgramDir and overrides XDG_DATA_HOME through EnvGuard, which
 * restores the variable when the test ends. cleanup resets the program folder after every test so
 * no test sees a folder another test has deleted. The last test runs the start-up database
 * connection and checks that an installed program writes its database only into the data folder.
 */
#include "app/splash.h"
#include "app/startup.h"
#include "data/appinfo.h"
#include "data/apppaths.h"
#include "data/configini.h"
#include "data/database.h"
#include "testenv.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Creates an empty file, making its parent folders first; a failing QVERIFY here returns from the
// helper only, not from the calling test.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// An unpacked package: <root>/usr/bin beside <root>/usr/share/hewu and <root>/usr/lib/hewu.
QString makeInstalledTree(const QString& root)
{
    // The Qr folder under share/ holds the delivered report templates that layouts() looks up.
    for (const QString& dir : {"usr/bin", "usr/share/hewu/Qr", "usr/lib/hewu"})
        QDir(root).mkpath(dir);
    // The trailing slash lets callers append "bin" or "share/..." directly.
    return root + "/usr/";
}

// Sets an environment variable for the scope of one test.
class EnvGuard {
public:
    // The old value and whether the variable existed are recorded before it is overwritten.
    EnvGuard(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    // A variable that was unset is removed again rather than left set to an empty value.
    ~EnvGuard() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the guard; every caller passes a string
    // literal.
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};
}

class TestAppPaths : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function; the temporary folders a test used are gone by
    // then.
    void cleanup() { AppPaths::setProgramDir(QDir::tempPath()); }

    // A writable program folder keeps everything; an installed tree reads its files from
    // share/ and lib/ and keeps the data in the user's data folder.
    void layouts()
    {
        QTemporaryDir tmp, home;
        // The temporary home stands in for the user's data folder, so the installed layout writes
        // nothing into the real one.
        const EnvGuard xdg("XDG_DATA_HOME", home.path().toUtf8());
        const QString portable = tmp.path() + "/portable/";
        QDir().mkpath(portable);
        AppPaths::setProgramDir(portable);
        QCOMPARE(AppPaths::mode(), AppPaths::Mode::Portable);
        QCOMPARE(AppPaths::dataDir(), portable);
        QCOMPARE(AppPaths::shareDir(), portable);
        QCOMPARE(AppPaths::configIniPath(), portable + "config.ini");
        // The default database lives in a data/ subfolder of the data folder, under a fixed file
        // name.
        QCOMPARE(AppPaths::defaultDatabasePath(), portable + "data/zeVadEviD.mdb");
        QCOMPARE(AppPaths::helperProgram("hewu-xlsread"), portable + "hewu-xlsread");
        QCOMPARE(AppPaths::reportTemplatePath("frGoodList"), portable + "Qr/frGoodList.fr3");

        const QString usr = makeInstalledTree(tmp.path());
        // A program folder named bin inside the tree built above is what makes the mode Installed.
        AppPaths::setProgramDir(usr + "bin");
        const QString data = home.path() + "/hewu/";
        QCOMPARE(AppPaths::mode(), AppPaths::Mode::Installed);
        QCOMPARE(AppPaths::dataDir(), data);
        QCOMPARE(AppPaths::shareDir(), usr + "share/hewu/");
        QCOMPARE(AppPaths::configIniPath(), data + "config.ini");
        QCOMPARE(AppPaths::defaultDatabasePath(), data + "data/zeVadEviD.mdb");
        // Helper programs come from lib/, not from the program folder.
        QCOMPARE(AppPaths::helperProgram("hewu-xlsread"), usr + "lib/hewu/hewu-xlsread");
        QCOMPARE(AppInfo::helpFilePath(), QStringLiteral("help.html")); // none shipped in this tree
        touch(usr + "share/hewu/help.html");
        // Once a help file is shipped, its full path replaces the bare name.
        QCOMPARE(AppInfo::helpFilePath(), usr + "share/hewu/help.html");
        // The delivered template until the designer saved the user's own copy.
        QCOMPARE(AppPaths::reportTemplatePath("frGoodList"), usr + "share/hewu/Qr/frGoodList.fr3");
        // The user's copy is always placed in the data folder, whether or not it exists yet.
        QCOMPARE(AppPaths::userReportTemplatePath("frGoodList"), data + "Qr/frGoodList.fr3");
        touch(data + "Qr/frGoodList.fr3");
        // An existing user copy takes precedence over the delivered template.
        QCOMPARE(AppPaths::reportTemplatePath("frGoodList"), data + "Qr/frGoodList.fr3");
    }

    void dataFolderFollowsXdg_data()
    {
        QTest::addColumn<QByteArray>("xdg");
        QTest::addColumn<bool>("used");
        QTest::newRow("absolute") << QByteArray("/srv/desk/share") << true;
        // As the XDG Base Directory specification requires, a relative value is ignored just as an
        // empty one is, and the fallback is ~/.local/share.
        QTest::newRow("relative is ignored") << QByteArray("share") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void dataFolderFollowsXdg()
    {
        QFETCH(QByteArray, xdg);
        QFETCH(bool, used);
        QTemporaryDir tmp;
        const EnvGuard env("XDG_DATA_HOME", xdg);
        AppPaths::setProgramDir(makeInstalledTree(tmp.path()) + "bin");
        QCOMPARE(AppPaths::dataDir(), used ? QString::fromUtf8(xdg) + "/hewu/" : QDir::homePath() + "/.local/share/hewu/");
    }

    // Terminals of an installed program find the server in the data folder's config.ini, and
    // write no database of their own.
    void serverNamedInTheDataFolder()
    {
        QTemporaryDir tmp, home;
        const EnvGuard xdg("XDG_DATA_HOME", home.path().toUtf8());
        AppPaths::setProgramDir(makeInstalledTree(tmp.path()) + "bin");
        QDir().mkpath(home.path() + "/hewu");
        QFile ini(home.path() + "/hewu/config.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The ini file names a PostgreSQL backend and a host; configuredTarget must report a
        // server and that host.
        ini.write("[config]\nbackend=postgresql\nhost=db.restaurant.lan\ndbname=hewu\n");
        ini.close();
        // The path comes from AppPaths, so this also checks that an installed program looks for
        // config.ini in the data folder.
        const Db::Target target = Db::configuredTarget(ConfigIni(AppPaths::configIniPath()));
        QVERIFY(target.server);
        QCOMPARE(target.settings.host, QStringLiteral("db.restaurant.lan"));
    }

    // The first start of an installed program writes the delivered database into the user's
    // data folder, made for the owner only; later starts open the same file again.
    void firstStartWritesTheDatabase()
    {
        TestEnv env(false);
        QTemporaryDir tmp, home;
        const EnvGuard xdg("XDG_DATA_HOME", home.path().toUtf8());
        AppPaths::setProgramDir(makeInstalledTree(tmp.path()) + "bin");
        const QString db = home.path() + "/hewu/data/zeVadEviD.mdb";
        TfrmSplash* splash = nullptr;
        // Connecting with no database in the data folder yet must succeed without asking the user
        // for a file.
        QVERIFY(Startup::connectDatabase(&splash));
        QCOMPARE(Db::path(), db);
        QVERIFY(env.prompts.fileDialogDirs.isEmpty());
        // 0x0077 selects the group and others bits of QFileDevice::Permissions; all of them must
        // be clear, leaving the folder to its owner.
        QCOMPARE(QFileInfo(home.path() + "/hewu").permissions() & 0x0077, QFileDevice::Permissions());
        // The written database is the delivered one, which already holds the admin operator.
        QCOMPARE(env.value("select count(*) from OperList where F_Name = 'admin'").toInt(), 1);
        // A marker value written before closing shows, after the second connect, that the same
        // file was reopened and not replaced.
        QVERIFY(env.exec("update sysInfo set f_BakPath = 'kept'"));
        Db::close();
        QVERIFY(Startup::connectDatabase(&splash));
        QCOMPARE(env.value("select f_BakPath from sysInfo").toString(), QStringLiteral("kept"));
        // Nothing is written beside the program in the installed layout.
        QVERIFY(!QFile::exists(tmp.path() + "/usr/bin/config.ini"));
        QVERIFY(!QFileInfo::exists(tmp.path() + "/usr/bin/data"));
        Db::close();
    }
};

HEWU_TEST(TestAppPaths)
#include "test_apppaths.moc"
