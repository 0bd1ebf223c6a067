#include "admin/services/backupfiles.h"
#include "data/database.h"
#include "data/serverdump.h"
#include "testenv.h"
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {
QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void addLogRows(const TestEnv& env, int n, const QString& text, int size = 10)
{
    for (int i = 0; i < n; ++i)
        env.exec("insert into LogRec(F_EmpName,F_OperType,F_OperDate) values(?,?,'2024-03-05 10:00:00')",
                 {text, QString(size, QChar('x'))});
}

QStringList sideFiles(const QString& file)
{
    QStringList out;
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (QFile::exists(file + suffix))
            out << file + suffix;
    return out;
}
}

class TestBackupFiles : public QObject {
    Q_OBJECT
private slots:
    // Leftovers of interrupted backups are removed before the next one; other files stay.
    void backupRemovesLeftovers()
    {
        TestEnv env;
        const QString folder = env.dir() + QStringLiteral("备份 文件夹/");
        QVERIFY(QDir().mkpath(folder));
        const QStringList leftovers = {".dp20240301.back.0123456789ab.tmp", ".dp20240301.back.0123456789ab.tmp-journal",
                                       ".dp20240304.back.abcdef012345.tmp-wal"};
        const QStringList kept = {"notes.txt", ".other.back.0123456789ab.tmp", "dp20240301.back"};
        for (const QString& name : leftovers + kept)
            writeFile(folder + name, "left");
        QVERIFY(BackupDatabaseTo(folder + "dp20240305.back"));
        QStringList expected = kept + QStringList{"dp20240305.back"};
        expected.sort();
        QStringList present = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        present.sort();
        QCOMPARE(present, expected);
        const QString made = folder + "dp20240305.back";
        QVERIFY(TestEnv::onServer() ? ServerDump::isSystemDump(made) : Db::isSystemDatabase(made));
    }

    // While the copy runs, the temporary file has no journal beside it, so a copy killed at
    // any moment leaves only that one file.
    void copyRunsWithoutJournal()
    {
        SKIP_ON_SERVER("pg_dump writes the server's backup; no journal of a file is involved");
        TestEnv env;
        addLogRows(env, 300, "big", 8000); // several steps of the copy
        const QString folder = env.dir() + "bak/";
        QVERIFY(QDir().mkpath(folder));
        int steps = 0;
        QStringList seen;
        QVERIFY(BackupDatabaseTo(folder + "dp20240305.back", [&](int, int) {
            ++steps;
            seen << QDir(folder).entryList(QDir::Files | QDir::Hidden);
        }));
        QVERIFY(steps > 1);
        QVERIFY(!seen.isEmpty());
        for (const QString& name : seen)
            QVERIFY2(name.endsWith(".tmp"), qPrintable(name));
        QCOMPARE(rowsIn(folder + "dp20240305.back", "LogRec"), env.count("LogRec"));
    }

    // A database in WAL mode is copied with what its WAL holds, into a plain single file.
    void backupOfWalDatabase()
    {
        SKIP_ON_SERVER("the write-ahead log read here is the file's");
        TestEnv env;
        QSqlQuery q(Db::connection());
        QVERIFY(q.exec("PRAGMA journal_mode=WAL"));
        QVERIFY(q.exec("PRAGMA wal_autocheckpoint=0"));
        addLogRows(env, 5, "wal");
        QVERIFY(QFile::exists(env.dbPath() + "-wal"));
        const QString file = env.dir() + "dp20240305.back";
        QVERIFY(BackupDatabaseTo(file));
        QCOMPARE(bytesOf(file).mid(18, 2), QByteArray("\x01\x01", 2)); // rollback-journal mode
        QCOMPARE(rowsIn(file, "LogRec where F_EmpName = 'wal'"), 5);
        QVERIFY(sideFiles(file).isEmpty());
    }

    // A backup is readable by its owner only, whatever the umask (on the server too: pg_dump
    // writes into the file made for it).
    void backupIsPrivate()
    {
        TestEnv env;
        const mode_t umaskBefore = ::umask(022);
        const bool made = BackupDatabaseTo(env.dir() + "dp20240305.back");
        ::umask(umaskBefore);
        QVERIFY(made);
        QCOMPARE(fileMode(env.dir() + "dp20240305.back"), 0600);
    }

    void restoreKeepsMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("private") << 0600;
        QTest::newRow("shared with the group") << 0660;
    }

    // The restored database has the mode of the file it replaced.
    void restoreKeepsMode()
    {
        SKIP_ON_SERVER("the server's database is no file of ours");
        QFETCH(int, mode);
        TestEnv env;
        const QString backup = env.dir() + "dp20240305.back";
        QVERIFY(BackupDatabaseTo(backup));
        QVERIFY(::chmod(QFile::encodeName(backup).constData(), 0644) == 0);
        QVERIFY(::chmod(QFile::encodeName(env.dbPath()).constData(), mode_t(mode)) == 0);
        QCOMPARE(RestoreDatabaseFile(backup, env.dbPath()), RestoreResult::Restored);
        QCOMPARE(fileMode(env.dbPath()), mode);
    }

    void restore_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("result");
        // The server's database is no file: the file of the program folder is just another
        // file that is not a dump.
        const RestoreResult self = TestEnv::onServer() ? RestoreResult::NotADatabase : RestoreResult::Failed;
        QTest::newRow("backup") << "backup" << int(RestoreResult::Restored);
        QTest::newRow("text file") << "text" << int(RestoreResult::NotADatabase);
        QTest::newRow("truncated backup") << "truncated" << int(RestoreResult::Damaged);
        QTest::newRow("backup missing its last byte") << "byte" << int(RestoreResult::Damaged);
        QTest::newRow("noise after the header") << "noise" << int(RestoreResult::Damaged);
        QTest::newRow("empty file") << "empty" << int(RestoreResult::NotADatabase);
        QTest::newRow("foreign database") << "foreign" << int(RestoreResult::NotADatabase);
        QTest::newRow("folder") << "folder" << int(RestoreResult::NotADatabase);
        QTest::newRow("the database itself") << "self" << int(self);
    }

    // A restore replaces the database only with a sound database of this system; otherwise the
    // database file stays byte for byte as it was, and the server's rows as they were.
    void restore()
    {
        QFETCH(QString, source);
        QFETCH(int, result);
        TestEnv env;
        const QString folder = env.dir() + QStringLiteral("备份 目录/");
        QVERIFY(QDir().mkpath(folder));
        const QString backup = folder + "dp20240305.back";
        QVERIFY(BackupDatabaseTo(backup));
        addLogRows(env, 7, "after the backup");
        const int codes = env.count("t_code");

        QString chosen = backup;
        if (source == "text") {
            chosen = folder + "notes.back";
            writeFile(chosen, QByteArray("this is not a database file at all, just some text.").repeated(100));
        } else if (source == "truncated") {
            chosen = folder + "half.back";
            const QByteArray whole = bytesOf(backup);
            writeFile(chosen, whole.left(whole.size() / 2));
        } else if (source == "byte" || source == "noise") {
            chosen = folder + "damaged.back";
            QByteArray bytes = bytesOf(backup);
            if (source == "byte")
                bytes.chop(1);
            else
                for (qsizetype i = 100; i < bytes.size(); i += 3)
                    bytes[i] = char(bytes[i] ^ 0xA5);
            writeFile(chosen, bytes);
        } else if (source == "empty") {
            chosen = folder + "empty.back";
            writeFile(chosen, {});
        } else if (source == "foreign") {
            chosen = folder + "other.back";
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(chosen).constData(), &db);
            sqlite3_exec(db, "create table t(a); insert into t values(1);", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        } else if (source == "folder") {
            chosen = folder;
        } else if (source == "self") {
            chosen = env.dbPath();
        }
        Db::close();
        const QByteArray before = bytesOf(env.dbPath());
        // The server's restore tells no damaged dump from a file that is none.
        if (TestEnv::onServer() && result == int(RestoreResult::Damaged))
            result = int(RestoreResult::NotADatabase);
        QCOMPARE(int(RestoreDatabaseFile(chosen, env.dbPath())), result);
        QVERIFY(sideFiles(env.dbPath()).isEmpty());
        QVERIFY(QDir(env.dir() + "data").entryList({"*.tmp*"}, QDir::Files | QDir::Hidden).isEmpty());
        if (result != int(RestoreResult::Restored))
            QCOMPARE(bytesOf(env.dbPath()), before);
        QVERIFY(TestEnv::onServer() ? Db::reopen() : Db::open(env.dbPath()));
        QCOMPARE(Db::isServer(), TestEnv::onServer());
        QCOMPARE(env.count("LogRec", "F_EmpName = 'after the backup'"),
                 result == int(RestoreResult::Restored) ? 0 : 7);
        QCOMPARE(env.count("t_code"), codes);
    }

    // The WAL a killed program left beside the database belongs to the old file: it is settled
    // into the old file before the backup replaces it, never applied to the restored one.
    void restoreOverStaleWal()
    {
        SKIP_ON_SERVER("a write-ahead log beside a file is the file's");
        TestEnv env;
        const QString backup = env.dir() + "dp20240305.back";
        addLogRows(env, 3, "in the backup");
        QVERIFY(BackupDatabaseTo(backup));
        QSqlQuery q(Db::connection());
        QVERIFY(q.exec("PRAGMA journal_mode=WAL"));
        QVERIFY(q.exec("PRAGMA wal_autocheckpoint=0"));
        env.exec("delete from LogRec");
        addLogRows(env, 9, "only in the wal", 3000);
        // the state a killed program leaves: the file and its WAL, no connection
        const QString crashed = env.dir() + "data/crashed.mdb";
        QVERIFY(QFile::copy(env.dbPath(), crashed));
        QVERIFY(QFile::copy(env.dbPath() + "-wal", crashed + "-wal"));
        Db::close();

        QCOMPARE(RestoreDatabaseFile(backup, crashed), RestoreResult::Restored);
        QVERIFY(sideFiles(crashed).isEmpty());
        QVERIFY(Db::open(crashed));
        QCOMPARE(env.count("LogRec", "F_EmpName = 'in the backup'"), 3);
        QCOMPARE(env.count("LogRec", "F_EmpName = 'only in the wal'"), 0);
        QCOMPARE(env.value("PRAGMA integrity_check").toString(), QString("ok"));
    }

    // A backup left with a hot journal by a crash is restored with its committed rows.
    void restoreOfACrashedBackup()
    {
        SKIP_ON_SERVER("a backup with a journal is a file's");
        TestEnv env(false);
        const QString source = env.dir() + "crashed.back";
        QVERIFY(QFile::copy(env.dbPath(), source));
        const int committed = rowsIn(source, "LogRec");
        QVERIFY(crashInTransaction(source));
        QCOMPARE(RestoreDatabaseFile(source, env.dir() + "copy.mdb"), RestoreResult::Restored);
        QCOMPARE(rowsIn(env.dir() + "copy.mdb", "LogRec"), committed);
    }

    // Another program holding the database in WAL mode: nothing is replaced.
    void restoreRefusedWhileInUse()
    {
        SKIP_ON_SERVER("the lock another program holds here is the file's");
        TestEnv env;
        const QString backup = env.dir() + "dp20240305.back";
        QVERIFY(BackupDatabaseTo(backup));
        Db::close();
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(env.dbPath()).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "PRAGMA journal_mode=WAL; insert into t_code(F_type,F_name) values('x','y');",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QCOMPARE(RestoreDatabaseFile(backup, env.dbPath()), RestoreResult::InUse);
        sqlite3_close(other);
        QVERIFY(Db::open(env.dbPath()));
        QCOMPARE(env.count("t_code", "F_type = 'x'"), 1);
    }

    // A lock another session holds (its transaction left open) holds a restore up only for the
    // restore's lock timeout: it then fails and changes nothing, rather than waiting until that
    // session ends (the dump's script sets no lock timeout of its own).
    void restoreWaitsForALockOnlySoLong()
    {
        if (!TestEnv::onServer())
            QSKIP("a file has no lock of another session to wait for");
        TestEnv env;
        const QString backup = env.dir() + "dp20240305.back";
        QVERIFY(BackupDatabaseTo(backup));
        addLogRows(env, 2, "after the backup");
        QString error;
        QVERIFY2(Db::connectServer(Db::server(), "holder", &error), qPrintable(error));
        {
            QSqlQuery holder(QSqlDatabase::database("holder", false));
            // Ended by the server after 8 s at the latest, so that a restore without a lock
            // timeout ends too (restored, which is what the test must not see).
            QVERIFY(holder.exec("set idle_in_transaction_session_timeout = '8s'"));
            QVERIFY(holder.exec("begin"));
            QVERIFY(holder.exec("select count(*) from t_czInfo"));
            Db::close();
            QElapsedTimer clock;
            clock.start();
            QCOMPARE(ServerDump::replaceFrom(Db::server(), backup, 1000, &error), ServerDump::Restore::Failed);
            QVERIFY2(clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
            QVERIFY2(error.contains("lock timeout"), qPrintable(error));
            holder.exec("rollback");
        }
        QSqlDatabase::removeDatabase("holder");
        QVERIFY(Db::reopen());
        QCOMPARE(env.count("LogRec", "F_EmpName = 'after the backup'"), 2);
    }

    // The restore's commit notifies the boards' channel: terminals listening then read the
    // restored tables (the trigger that notifies on every change is made again only after the
    // tables are filled, so the filling itself announces nothing).
    void restoreNotifiesTheBoards()
    {
        if (!TestEnv::onServer())
            QSKIP("only a server has other terminals listening");
        TestEnv env;
        const QString backup = env.dir() + "dp20240305.back";
        QVERIFY(BackupDatabaseTo(backup));
        QString error;
        QVERIFY2(Db::connectServer(Db::server(), "listener", &error), qPrintable(error));
        {
            QSqlDriver* listener = QSqlDatabase::database("listener", false).driver();
            QVERIFY(listener->subscribeToNotification("hewu_tables"));
            QSignalSpy heard(listener, &QSqlDriver::notification);
            Db::close();
            QCOMPARE(ServerDump::replaceFrom(Db::server(), backup, ServerDump::kRestoreLockTimeoutMs, &error),
                     ServerDump::Restore::Restored);
            QTRY_VERIFY_WITH_TIMEOUT(heard.count() >= 1, 3000);
            QCOMPARE(heard.first().first().toString(), QString("hewu_tables"));
        }
        QSqlDatabase::removeDatabase("listener");
    }
};

HEWU_TEST(TestBackupFiles)
#include "test_backupfiles.moc"
