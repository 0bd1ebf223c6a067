#include "data/database.h"
#include "data/notifications.h"
#include "data/schema.h"
#include "data/sql.h"
#include "testenv.h"
#include "widgets/dataservices.h"
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {
const char* const kOther = "other-terminal";

// Ends the shared connection's session on the server from a second connection, as a server
// restart does to every terminal.
void endSharedSession()
{
    const int pid = Sql::integer("select pg_backend_pid()").valueOr(0);
    QVERIFY(pid > 0);
    QSqlQuery q(QSqlDatabase::database(kOther, false));
    QVERIFY2(q.exec(QString("select pg_terminate_backend(%1, 5000)").arg(pid)), qPrintable(q.lastError().text()));
    QVERIFY(q.next() && q.value(0).toBool());
}

int logRows(const QString& who)
{
    QSqlQuery q(QSqlDatabase::database(kOther, false));
    q.prepare("select count(*) from LogRec where F_EmpName = ?");
    q.addBindValue(who);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}
}

// A server of the test's own (initdb in a temporary folder, listening only on a Unix socket
// there), so that stopping it disturbs no other test on the shared test server. The superuser
// runs it as "nobody", as initdb refuses root.
class OwnServer {
public:
    ~OwnServer()
    {
        QSqlDatabase::removeDatabase(kOther);
        if (QFileInfo::exists(m_dir.filePath("data/postmaster.pid")))
            ctl({"-m", "immediate", "stop"});
    }

    // Makes the cluster, starts it and creates database "hewu" with this system's tables.
    bool start(QString* error)
    {
        m_bin = binFolder();
        if (m_bin.isEmpty() || !m_dir.isValid()) {
            *error = "initdb and pg_ctl not found";
            return false;
        }
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        if (geteuid() == 0 && QProcess::execute("chown", {"nobody", m_dir.path()}) != 0) {
            *error = "chown failed";
            return false;
        }
        if (!runAsOwner(m_bin + "/initdb", {"-D", m_dir.filePath("data"), "-U", "hewu", "--auth=trust", "-E", "UTF8",
                                            "--locale=C.UTF-8"},
                        error)
            || !up(error))
            return false;
        Db::ServerSettings admin = settings();
        admin.dbname = "postgres";
        if (!Db::connectServer(admin, "own-admin", error))
            return false;
        bool ok = QSqlQuery(QSqlDatabase::database("own-admin", false)).exec("create database hewu");
        QSqlDatabase::removeDatabase("own-admin");
        if (!ok || !Db::connectServer(settings(), "own-build", error))
            return false;
        {
            QSqlDatabase db = QSqlDatabase::database("own-build", false);
            ok = Schema::buildServerDatabase(db, error);
            db.close();
        }
        QSqlDatabase::removeDatabase("own-build");
        return ok;
    }
    bool up(QString* error)
    {
        return ctl({"-l", m_dir.filePath("server.log"), "-w", "-t", "60", "-o",
                    "-c listen_addresses='' -k " + m_dir.path() + " -p 5432 -c fsync=off", "start"},
                   error);
    }
    // A fast shutdown, as when the server's machine is restarted: every session is ended.
    bool down(QString* error) { return ctl({"-m", "fast", "-w", "stop"}, error); }
    Db::ServerSettings settings() const
    {
        Db::ServerSettings s;
        s.host = m_dir.path();
        s.port = 5432;
        s.dbname = "hewu";
        s.user = "hewu";
        return s;
    }

private:
    static QString binFolder()
    {
        QDir lib("/usr/lib/postgresql");
        QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        for (auto it = versions.crbegin(); it != versions.crend(); ++it)
            if (QFileInfo(lib.filePath(*it + "/bin/pg_ctl")).isExecutable())
                return lib.filePath(*it + "/bin");
        return {};
    }
    bool ctl(const QStringList& args, QString* error = nullptr)
    {
        QString ignored;
        return runAsOwner(m_bin + "/pg_ctl", QStringList{"-D", m_dir.filePath("data")} + args, error ? error : &ignored);
    }
    bool runAsOwner(const QString& program, const QStringList& args, QString* error)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (geteuid() == 0)
            p.start("runuser", QStringList{"-u", "nobody", "--", program} + args);
        else
            p.start(program, args);
        const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok)
            *error = program + ": " + QString::fromLocal8Bit(p.readAll());
        return ok;
    }

    QTemporaryDir m_dir{"/tmp/hewu-own-XXXXXX"};
    QString m_bin;
};

class TestServerConnection : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (!TestEnv::onServer())
            QSKIP("a file has no connection that a server could end");
    }

    // The next action after the server ended the session fails with the program's message and
    // writes nothing; the one after it works on a new connection. The failed write is not run
    // again behind the user's back.
    void nextActionReportsThenWorks()
    {
        TestEnv env;
        QString error;
        QVERIFY2(Db::connectServer(Db::server(), kOther, &error), qPrintable(error));
        endSharedSession();
        const QString insert = "insert into LogRec(F_EmpName,F_OperType,F_OperDate) values(?,'x','2024-03-05 10:00:00')";
        QVERIFY(!Dm::ExecSql(insert, {"lost"}));
        QCOMPARE(env.prompts.texts(), QStringList{QString::fromUtf8(Dm::kDbFailed)});
        QCOMPARE(logRows("lost"), 0);
        QVERIFY(Dm::ExecSql(insert, {"again"}));
        QCOMPARE(env.prompts.messages.size(), 1);
        QCOMPARE(logRows("again"), 1);
        QCOMPARE(logRows("lost"), 0);
        // The new connection listens and is usable like the first one.
        QVERIFY(Db::isServer());
        QCOMPARE(Sql::integer("select count(*) from LogRec where F_EmpName = 'again'").valueOr(-1), 1);
        QSqlDatabase::removeDatabase(kOther);
    }

    // Lost inside a transaction: the transaction's later writes fail too rather than running
    // one by one on a new connection; nothing of it is written, and work goes on after it.
    void lostInsideTransaction()
    {
        TestEnv env;
        QString error;
        QVERIFY2(Db::connectServer(Db::server(), kOther, &error), qPrintable(error));
        const QString insert = "insert into LogRec(F_EmpName,F_OperType,F_OperDate) values(?,'x','2024-03-05 10:00:00')";
        {
            Transaction t;
            QVERIFY(t.active());
            QVERIFY(Sql::exec(insert, {"first"}));
            endSharedSession();
            QVERIFY(!Sql::exec(insert, {"second"}));
            QVERIFY(!Sql::exec(insert, {"third"}));
            QVERIFY(!t.commit());
        }
        for (const char* who : {"first", "second", "third"})
            QCOMPARE(logRows(who), 0);
        QVERIFY(Sql::exec(insert, {"after"}));
        QCOMPARE(logRows("after"), 1);
        {
            Transaction t;
            QVERIFY(Sql::exec(insert, {"together"}));
            QVERIFY(t.commit());
        }
        QCOMPARE(logRows("together"), 1);
        QSqlDatabase::removeDatabase(kOther);
    }

    // The server goes down while the terminal is connected: every action while it is down
    // shows the program's message and writes nothing (a transaction of several writes
    // included); once it is back, the next action works on a new connection, and the board's
    // notifications arrive again.
    void serverRestarted()
    {
        OwnServer server;
        TestEnv env;
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        QCOMPARE(Db::openServer(server.settings(), &error), Db::OpenResult::Opened);
        const QString insert = "insert into LogRec(F_EmpName,F_OperType,F_OperDate) values(?,'x','2024-03-05 10:00:00')";
        QVERIFY(Dm::ExecSql(insert, {"before"}));

        QVERIFY2(server.down(&error), qPrintable(error));
        QVERIFY(!Dm::ExecSql(insert, {"while down"}));
        {
            Transaction t;
            const bool written = t.active() && Sql::exec(insert, {"half"}) && Sql::exec(insert, {"other half"});
            QVERIFY(!Dm::Report(written ? t.finish({}) : SqlStatus::failure("down")));
        }
        QVERIFY(!Dm::ExecSql(insert, {"still down"}));
        QCOMPARE(env.prompts.texts(), QStringList(3, QString::fromUtf8(Dm::kDbFailed)));

        QVERIFY2(server.up(&error), qPrintable(error));
        QVERIFY(Dm::ExecSql(insert, {"after"}));
        QCOMPARE(env.prompts.messages.size(), 3);
        QVERIFY(Db::isServer());
        QVERIFY2(Db::connectServer(server.settings(), kOther, &error), qPrintable(error));
        for (const char* who : {"while down", "half", "other half", "still down"})
            QCOMPARE(logRows(who), 0);
        QCOMPARE(logRows("before"), 1);
        QCOMPARE(logRows("after"), 1);

        // The new connection listens again: another terminal's change of a table is heard.
        QSignalSpy changed(Db::notifier(), &Db::Notifier::tablesChanged);
        QSqlQuery other(QSqlDatabase::database(kOther, false));
        QVERIFY2(other.exec("update t_czInfo set F_status = F_status"), qPrintable(other.lastError().text()));
        QTRY_VERIFY_WITH_TIMEOUT(changed.count() >= 1, 2000);
    }
};

HEWU_TEST(TestServerConnection)
#include "test_serverconnection.moc"
