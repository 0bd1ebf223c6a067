#include "data/database.h"
#include "data/notifications.h"
#include "data/schema.h"
#include "data/sql.h"
#include "ownserver.h"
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
        QVERIFY(!DmShow::ExecSql(insert, {"lost"}));
        QCOMPARE(env.prompts.texts(), QStringList{QString::fromUtf8(DmShow::kDbFailed)});
        QCOMPARE(logRows("lost"), 0);
        QVERIFY(DmShow::ExecSql(insert, {"again"}));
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
        QVERIFY(DmShow::ExecSql(insert, {"before"}));

        QVERIFY2(server.down(&error), qPrintable(error));
        QVERIFY(!DmShow::ExecSql(insert, {"while down"}));
        {
            Transaction t;
            const bool written = t.active() && Sql::exec(insert, {"half"}) && Sql::exec(insert, {"other half"});
            QVERIFY(!DmShow::Report(written ? t.finish({}) : SqlStatus::failure("down")));
        }
        QVERIFY(!DmShow::ExecSql(insert, {"still down"}));
        QCOMPARE(env.prompts.texts(), QStringList(3, QString::fromUtf8(DmShow::kDbFailed)));

        QVERIFY2(server.up(&error), qPrintable(error));
        QVERIFY(DmShow::ExecSql(insert, {"after"}));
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
        QSqlDatabase::removeDatabase(kOther);
    }
};

HEWU_TEST(TestServerConnection)
#include "test_serverconnection.moc"
