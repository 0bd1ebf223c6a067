#include "admin/services/backupfiles.h"
#include "data/database.h"
#include "data/helperlib.h"
#include "testenv.h"
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <sqlite3.h>

namespace {
// Runs statements on a connection of its own, as another program would.
bool execOn(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Leaves the file as a crash right after some commits leaves it under the write-ahead log: the
// committed deletions of every t_code row sit only in <file>-wal (with its -shm), not yet
// written back into the file.
void crashWithCommitsInLog(const QString& path)
{
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK);
    // Closed as a crash closes it: nothing written back, the log left behind.
    QVERIFY(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) == SQLITE_OK);
    QVERIFY(execOn(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; delete from t_code;"));
    sqlite3_close(db);
    QVERIFY(QFileInfo(path + "-wal").size() > 0);
}

int journalModeByte(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.read(19).at(18) : -1; // 1 rollback journal, 2 write-ahead log
}
}

// The database file under the write-ahead log is more than one file while it is used: backup,
// restore and compaction must take the log into account.
class TestDatabaseFiles : public QObject {
    Q_OBJECT
private slots:
    void init() { SKIP_ON_SERVER("about the SQLite file and its write-ahead log"); }

    void openedUnderWriteAheadLog()
    {
        TestEnv env;
        QCOMPARE(env.value("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
        QCOMPARE(env.value("PRAGMA synchronous").toInt(), 2); // FULL
        QVERIFY(env.exec("insert into LogRec(F_EmpName,F_OperType,F_OperDate) values('t','x','2024-01-01')"));
        QVERIFY(QFile::exists(env.dbPath() + "-wal"));
        Db::close();
        QVERIFY(!QFile::exists(env.dbPath() + "-wal")); // written back at the close
        QVERIFY(!QFile::exists(env.dbPath() + "-shm"));
    }

    // A file in the log's mode whose log or index cannot be made beside it (a folder that takes
    // no new file, here a link into a missing folder) is reported as read-only at opening, not
    // at the first save; the program then asks for another file.
    void unusableLogIsReadOnly_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("log") << "-wal";
        QTest::newRow("index") << "-shm";
    }
    void unusableLogIsReadOnly()
    {
        QFETCH(QString, suffix);
        TestEnv env;
        Db::close(); // the file stays in the log's mode
        QCOMPARE(journalModeByte(env.dbPath()), 2);
        QVERIFY(QFile::link(env.dir() + "no-such-folder/x", env.dbPath() + suffix));
        QString error;
        QCOMPARE(Db::openFile(env.dbPath(), &error), Db::OpenResult::ReadOnly);
        QVERIFY(!Db::isOpen());
    }

    // Commits a crash left in the log are in the file when it is opened again, and in a backup
    // taken from the closed file; the backup is one file readable on its own.
    void commitsInTheLogSurviveAndAreBackedUp()
    {
        TestEnv env;
        QVERIFY(env.count("t_code") > 0);
        Db::close();
        crashWithCommitsInLog(env.dbPath());
        const QString backup = env.dir() + "after-crash.back";
        QVERIFY(BackupDatabaseTo(backup)); // the connection is closed: copied from the file
        QCOMPARE(rowsIn(backup, "t_code"), 0);
        QCOMPARE(journalModeByte(backup), 1);
        QVERIFY(!QFile::exists(backup + "-wal"));
        QVERIFY(Db::open(env.dbPath()));
        QCOMPARE(env.count("t_code"), 0);
        QCOMPARE(env.value("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    }

    // A backup taken while the program works holds the commits still in the log.
    void backupOfTheOpenDatabaseHoldsTheLog()
    {
        TestEnv env;
        QVERIFY(env.exec("delete from t_code"));
        QVERIFY(QFileInfo(env.dbPath() + "-wal").size() > 0);
        const QString backup = env.dir() + "open.back";
        QVERIFY(BackupDatabaseTo(backup));
        QCOMPARE(rowsIn(backup, "t_code"), 0);
        QCOMPARE(journalModeByte(backup), 1);
    }

    // A restore over a file whose log still holds commits: the log goes with the content it
    // belongs to, and the file opens with the backup's rows, undamaged.
    void restoreOverAFileWithALog()
    {
        TestEnv env;
        const int codes = env.count("t_code");
        const QString backup = env.dir() + "before.back";
        QVERIFY(BackupDatabaseTo(backup));
        Db::close();
        crashWithCommitsInLog(env.dbPath());
        QCOMPARE(RestoreDatabaseFile(backup, env.dbPath()), RestoreResult::Restored);
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            QVERIFY2(!QFile::exists(env.dbPath() + suffix), suffix);
        QCOMPARE(Db::openFile(env.dbPath()), Db::OpenResult::Opened);
        QCOMPARE(env.count("t_code"), codes);
        QCOMPARE(env.value("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    }

    // Compaction leaves the file itself small, no log beside it, and the rows intact.
    void compactionWritesTheLogBack()
    {
        TestEnv env;
        for (int i = 0; i < 2000; ++i)
            QVERIFY(env.exec("insert into LogRec(F_EmpName,F_OperType,F_OperDate) values('t',?, '2024-01-01')",
                             {QString(200, QChar('x'))}));
        QVERIFY(env.exec("delete from LogRec where F_EmpName = 't'"));
        const int codes = env.count("t_code");
        Db::close();
        crashWithCommitsInLog(env.dbPath()); // and some commits still in the log
        const qint64 before = QFileInfo(env.dbPath()).size();
        QVERIFY(CompactDatabase(env.dbPath(), QString()));
        QVERIFY(QFileInfo(env.dbPath()).size() < before);
        QVERIFY(!QFile::exists(env.dbPath() + "-wal"));
        QVERIFY(Db::open(env.dbPath()));
        QCOMPARE(env.count("t_code"), 0);
        QVERIFY(codes > 0);
        QCOMPARE(env.value("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    }

    // A damaged file is not rebuilt: compaction fails and leaves it as it was.
    void compactionLeavesADamagedFile()
    {
        TestEnv env;
        Db::close();
        QFile f(env.dbPath());
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        QVERIFY(f.seek(size / 2));
        f.write(QByteArray(4096 * 4, 'Z'));
        f.close();
        QFile::copy(env.dbPath(), env.dir() + "damaged.copy");
        QVERIFY(!CompactDatabase(env.dbPath(), QString()));
        QFile a(env.dbPath()), b(env.dir() + "damaged.copy");
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY(a.readAll() == b.readAll());
    }
};
HEWU_TEST(TestDatabaseFiles)
#include "test_databasefiles.moc"
