#include "admin/backup.h"
#include "admin/databack.h"
#include "admin/dlgselectpath.h"
#include "admin/services/backupfiles.h"
#include "data/clock.h"
#include "data/configini.h"
#include "data/database.h"
#include "data/serverdump.h"
#include "data/sql.h"
#include "testenv.h"
#include "widgets/radiogroup.h"
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTest>
#include <QProgressDialog>
#include <QTimer>
#include <QToolButton>

namespace {
void addLog(const TestEnv& env, const QString& who)
{
    env.exec("insert into LogRec(F_EmpName,F_OperType,F_OperDate) values(?,'x','2024-03-05 10:00:00')", {who});
}
}

// The works the progress dialog named (its first line) while it was shown.
struct LongWorkTitles {
    QStringList seen;
    QTimer look;
    LongWorkTitles()
    {
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->objectName() == "dlgLongWork" && d->isVisible()) {
                    const QString title = d->labelText().section('\n', 0, 0);
                    if (!seen.contains(title))
                        seen << title;
                }
        });
        look.start();
    }
};

class TestDataBack : public QObject {
    Q_OBJECT
private slots:
    // The settings: a missing folder (blanks and Chinese in its name) is created after the
    // question, the folder and ibak are stored, the main window is told.
    void saveSettings()
    {
        TestEnv env;
        env.loginAs("admin");
        TFrmDataBack w(0);
        QCOMPARE(w.RadioGroup1->itemIndex(), 0);
        QSignalSpy changed(&w, &TFrmDataBack::backupOnCloseChanged);
        const QString folder = env.dir() + QStringLiteral("备份 目录/每日 备份");
        w.edtBackPath->setText(folder);
        w.RadioGroup1->setItemIndex(2);
        w.Button1->click();
        QCOMPARE(env.prompts.texts(), (QStringList{QStringLiteral("当前目录") + folder + QStringLiteral(" 不存在，是否创建！"),
                                                  QStringLiteral("数据保存成功！")}));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(env.value("select F_BakPath from SysInfo").toString(), folder);
        QCOMPARE(ConfigIni(env.dir() + "config.ini").readInteger("config", "ibak"), 2);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toInt(), 2);

        TFrmDataBack again(2);
        QCOMPARE(again.edtBackPath->text(), folder);
        QCOMPARE(again.RadioGroup1->itemIndex(), 2);
    }

    // The folder chooser opens on the typed folder and hands back the one picked.
    void chooseFolder()
    {
        TestEnv env;
        env.loginAs("admin");
        const QString start = env.dir() + QStringLiteral("旧 目录");
        const QString picked = env.dir() + QStringLiteral("新 目录");
        QDir().mkpath(start);
        QDir().mkpath(picked);
        TFrmDataBack w(0);
        w.edtBackPath->setText("  " + start + " ");
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<TDlgSelectPath*>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            QCOMPARE(chooser->path(), QDir::toNativeSeparators(start));
            chooser->setPath(picked);
            chooser->btnOk->click();
        });
        w.SpeedButton1->click();
        QCOMPARE(w.edtBackPath->text(), picked);
    }

    // Two backups on one day: the second asks, and declining keeps the first.
    void backupTwiceADay()
    {
        TestEnv env;
        env.loginAs("admin");
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
        const QString folder = env.dir() + QStringLiteral("备份 文件");
        TFrmDataBack w(0);
        w.edtBackPath->setText(folder + "/");
        env.prompts.answers << 1 << 2; // create the folder; no compaction
        w.BackData->click();
        const QString file = folder + "/dp20240305.back";
        QVERIFY(QFile::exists(file));
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("数据备份成功！"));
        const QByteArray first = [&] {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();

        addLog(env, "later");
        env.prompts.messages.clear();
        env.prompts.answers << 2; // do not replace
        w.BackData->click();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("备份文件 \"") + folder + "//dp20240305.back"
                                                  + QStringLiteral("\" 已经存在，") + "\n" + QStringLiteral("真的要复盖当前备份吗？")});
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), first);

        // replacing, then compacting, each on a worker behind the progress dialog
        env.prompts.messages.clear();
        env.prompts.answers << 1 << 1;
        LongWorkTitles titles;
        w.BackData->click();
        QCOMPARE(titles.seen, (QStringList{QStringLiteral("正在备份数据，请稍候…"), QStringLiteral("正在压缩修复数据库，请稍候…")}));
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("数据备份成功！"));
        QVERIFY(Db::isOpen());
        QCOMPARE(env.count("LogRec", "F_EmpName = 'later'"), 1);
        // On a server the backup is a dump pg_restore reads, and compaction is VACUUM (ANALYZE).
        if (TestEnv::onServer()) {
            QVERIFY(Db::isServer());
            QVERIFY(ServerDump::isSystemDump(file));
            QVERIFY(env.value("select last_vacuum is not null and last_analyze is not null from pg_stat_user_tables "
                              "where relname = 'logrec'").toBool());
        }
    }

    // On a server: a dump of another database is refused before anything is replaced.
    void restoreRefusesForeignDump()
    {
        if (!TestEnv::onServer())
            QSKIP("dumps of a server database belong to the server; the file's refusals are tested above");
        TestEnv env;
        env.loginAs("admin");
        addLog(env, "current");
        Db::ServerSettings other = Db::server();
        other.dbname = "postgres";
        const QString foreign = env.dir() + QStringLiteral("别的 库.back");
        QString error;
        QVERIFY2(ServerDump::dumpTo(other, foreign, &error), qPrintable(error));
        TFrmDataBack w(0);
        env.prompts.textAnswers << "482957";
        env.prompts.fileAnswers << foreign;
        env.prompts.answers << 1;
        w.RecoverData->click();
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("所选文件不是本系统的数据库备份，当前数据没有改动！"));
        QVERIFY(Db::isServer());
        QCOMPARE(env.count("LogRec", "F_EmpName = 'current'"), 1);
    }

    // The backup of a database whose index no longer matches its table is made, but the
    // compaction after it is refused and said so; the file is left as it was.
    void compactionAfterBackupRefusesDamagedFile()
    {
        SKIP_ON_SERVER("the damage made here is to an SQLite file's schema");
        TestEnv env;
        env.loginAs("admin");
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
        env.exec("create table t(a,b)");
        env.exec("create index ti on t(a)");
        env.exec("insert into t values(1,'x'),(2,'y'),(3,'z')");
        env.exec("PRAGMA writable_schema=ON");
        env.exec("update sqlite_master set sql='CREATE INDEX ti ON t(b)' where name='ti'");
        env.exec("PRAGMA writable_schema=OFF");
        Db::close();
        QVERIFY(Db::open(env.dbPath()));
        QVERIFY(env.value("PRAGMA integrity_check").toString() != "ok");
        TFrmDataBack w(0);
        w.edtBackPath->setText(env.dir());
        env.prompts.answers << 1; // compact
        w.BackData->click();
        QVERIFY(QFile::exists(env.dir() + "dp20240305.back"));
        QCOMPARE(env.prompts.texts(), (QStringList{QStringLiteral("是否需要压缩当前数据库！"),
                                                   QStringLiteral("压缩数据库失败！"), QStringLiteral("数据备份成功！")}));
        QCOMPARE(env.prompts.kindOf(QStringLiteral("压缩数据库失败！")), 3);
        QVERIFY(Db::isOpen());
    }

    // A database with damaged pages is not backed up: the copy fails the check before it
    // replaces anything, so the day's sound backup stays, and the user learns why. The same at
    // the automatic backup, which then leaves no file.
    void backupOfDamagedDatabaseIsRefused()
    {
        SKIP_ON_SERVER("the damage made here is to the SQLite file's pages");
        TestEnv env;
        env.loginAs("admin");
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
        env.exec("update SysInfo set F_BakPath = ?", {env.dir()});
        TFrmDataBack w(0);
        w.edtBackPath->setText(env.dir());
        env.prompts.answers << 2; // no compaction
        w.BackData->click();
        const QString file = env.dir() + "dp20240305.back";
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("数据备份成功！"));
        QFile sound(file);
        QVERIFY(sound.open(QIODevice::ReadOnly));
        const QByteArray first = sound.readAll();
        sound.close();

        Db::close();
        QVERIFY(damageTablePage(env.dbPath(), "t_code"));
        QVERIFY(Db::open(env.dbPath()));
        env.prompts.messages.clear();
        env.prompts.answers << 1; // replace the day's backup
        w.BackData->click();
        QCOMPARE(env.prompts.texts().size(), 2);
        const QString refusal = env.prompts.texts().last();
        QVERIFY2(refusal.startsWith(QStringLiteral("数据备份失败！")) && refusal.contains(env.dbPath())
                     && refusal.contains(QStringLiteral("已损坏")),
                 qPrintable(refusal));
        QCOMPARE(env.prompts.kindOf(refusal), 3);
        QVERIFY(sound.open(QIODevice::ReadOnly));
        QCOMPARE(sound.readAll(), first);
        sound.close();
        QVERIFY(QDir(env.dir()).entryList({"*.tmp*"}, QDir::Files | QDir::Hidden).isEmpty());

        Clock::setFixed(QDateTime(QDate(2024, 3, 6), QTime(18, 0)));
        env.prompts.messages.clear();
        QVERIFY(!AutoBackup());
        QCOMPARE(env.prompts.texts(), QStringList{refusal});
        QVERIFY(!QFile::exists(env.dir() + "dp20240306.back"));
    }

    // A backup cut short (a copy that stopped) is refused as incomplete or damaged, not as a
    // file of another system; the data stays.
    void restoreOfCutShortBackup()
    {
        SKIP_ON_SERVER("the backup cut here is an SQLite file");
        TestEnv env;
        env.loginAs("admin");
        addLog(env, "current");
        const QString backup = env.dir() + "dp20240305.back";
        QVERIFY(BackupDatabaseTo(backup));
        QFile f(backup);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(f.size() / 2 + 100));
        f.close();
        TFrmDataBack w(0);
        env.prompts.textAnswers << "482957";
        env.prompts.fileAnswers << backup;
        env.prompts.answers << 1;
        w.RecoverData->click();
        QCOMPARE(env.prompts.texts().last(),
                 QStringLiteral("所选备份文件不完整或已损坏（例如备份中途停止），不能用来恢复，当前数据没有改动！"));
        QCOMPARE(env.prompts.messages.last().kind, 3);
        QVERIFY(Db::isOpen());
        QCOMPARE(env.count("LogRec", "F_EmpName = 'current'"), 1);
    }

    void restoreRefused_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong") << "123456";
        QTest::newRow("empty") << "";
        QTest::newRow("with a blank") << "482957 ";
    }

    void restoreRefused()
    {
        QFETCH(QString, password);
        TestEnv env;
        env.loginAs("admin");
        TFrmDataBack w(0);
        env.prompts.textAnswers << password;
        w.RecoverData->click();
        QCOMPARE(env.prompts.maskedTextLabels, QStringList{QStringLiteral("请输入恢复密码")});
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("对不起,恢复密码错误，你没有恢复数据的权限！")});
        QCOMPARE(env.prompts.messages.first().kind, 3);
        QVERIFY(env.prompts.fileDialogDirs.isEmpty());
        QVERIFY(w.RecoverData->isEnabled());
        QVERIFY(Db::isOpen());
    }

    // Restore, then decline the restart: the data read afterwards is the restored data.
    void restoreWithoutRestart()
    {
        TestEnv env;
        env.loginAs("admin");
        const QString folder = env.dir() + QStringLiteral("备份 目录");
        QDir().mkpath(folder);
        const QString backup = folder + "/dp20240305.back";
        addLog(env, "in the backup");
        QVERIFY(BackupDatabaseTo(backup));
        addLog(env, "after the backup");
        TFrmDataBack w(0);
        w.edtBackPath->setText(folder);
        QSignalSpy restored(&w, &TFrmDataBack::databaseRestored);
        QSignalSpy restart(&w, &TFrmDataBack::restartRequested);
        env.prompts.textAnswers << "482957";
        env.prompts.fileAnswers << backup;
        env.prompts.answers << 1 << 2; // continue; no restart
        // The restore runs on a worker behind the progress dialog: the window's timers keep ticking.
        int ticks = 0;
        QTimer clock;
        connect(&clock, &QTimer::timeout, [&] { ++ticks; });
        clock.start(10);
        LongWorkTitles titles;
        w.RecoverData->click();
        clock.stop();
        QVERIFY(ticks > 0);
        QCOMPARE(titles.seen, QStringList{QStringLiteral("正在恢复数据，请稍候…")});
        QCOMPARE(env.prompts.fileDialogDirs, QStringList{folder});
        QCOMPARE(env.prompts.texts(), (QStringList{QStringLiteral("此操作将使上次备份以来的所有数据丢失，是否继续？"),
                                                  QStringLiteral("数据恢复成功,重新启动当前程序吗？")}));
        QCOMPARE(restored.count(), 1);
        QCOMPARE(restart.count(), 0);
        QVERIFY(Db::isOpen());
        QCOMPARE(env.count("LogRec", "F_EmpName = 'in the backup'"), 1);
        QCOMPARE(env.count("LogRec", "F_EmpName = 'after the backup'"), 0);
        QVERIFY(w.RecoverData->isEnabled());
        QCOMPARE(w.windowTitle(), QStringLiteral("数据备份及恢复"));

        // and confirming the restart asks the program to end
        env.prompts.textAnswers << "482957";
        env.prompts.fileAnswers << backup;
        env.prompts.answers << 1 << 1;
        w.RecoverData->click();
        QCOMPARE(restart.count(), 1);
    }

    // On a server other terminals still connected would lose their work: the restore is
    // refused with the program's message, and the data stays.
    void restoreRefusedWhileOtherTerminalsWork()
    {
        if (!TestEnv::onServer())
            QSKIP("a file in use is refused by its lock (TestBackupFiles::restoreRefusedWhileInUse)");
        TestEnv env;
        env.loginAs("admin"); // restoring is the administrator's
        const QString backup = env.dir() + "dp20240305.back";
        QVERIFY(BackupDatabaseTo(backup));
        addLog(env, "after the backup");
        QString error;
        QVERIFY2(Db::connectServer(Db::server(), "other-terminal", &error), qPrintable(error));
        {
            TFrmDataBack w(0);
            env.prompts.textAnswers << "482957";
            env.prompts.fileAnswers << backup;
            env.prompts.answers << 1;
            w.RecoverData->click();
            QCOMPARE(env.prompts.texts(), (QStringList{QStringLiteral("此操作将使上次备份以来的所有数据丢失，是否继续？"),
                                                      QStringLiteral("数据库正在被使用！请确定已关闭其它使用该数据库程序！"),
                                                      QStringLiteral("恢复失败！")}));
            QCOMPARE(env.prompts.messages[1].kind, 2);
            QCOMPARE(env.prompts.messages[2].kind, 3);
            QVERIFY(Db::isOpen());
            QCOMPARE(env.count("LogRec", "F_EmpName = 'after the backup'"), 1);
        }
        QSqlDatabase::removeDatabase("other-terminal");
    }

    // The note under the path: on a server pg_dump runs on this machine and writes the file here.
    void noteSaysWhereTheFileIsWritten()
    {
        TestEnv env;
        TFrmDataBack w(0);
        QCOMPARE(w.findChild<QLabel*>("Label1")->text(),
                 TestEnv::onServer() ? QStringLiteral("注意：使用数据库服务器时，备份由本机写出，路径指的是本机上的目录")
                                     : QStringLiteral("注意：路径指的是数据库所在机器上的目录"));
    }

    // A file that is not a database of this system: nothing replaced, the data stays.
    void restoreOfNonDatabase()
    {
        TestEnv env;
        env.loginAs("admin");
        addLog(env, "current");
        const QString junk = env.dir() + QStringLiteral("不是 备份.back");
        {
            QFile f(junk);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4000, 'x'));
        }
        TFrmDataBack w(0);
        env.prompts.textAnswers << "482957";
        env.prompts.fileAnswers << junk;
        env.prompts.answers << 1;
        w.RecoverData->click();
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("所选文件不是本系统的数据库备份，当前数据没有改动！"));
        QVERIFY(Db::isOpen());
        QCOMPARE(env.count("LogRec", "F_EmpName = 'current'"), 1);
    }

    // No file chosen: the restore button stays off until the screen is opened again.
    void restoreCancelled()
    {
        TestEnv env;
        env.loginAs("admin");
        TFrmDataBack w(0);
        env.prompts.textAnswers << "482957";
        w.RecoverData->click();
        QVERIFY(!w.RecoverData->isEnabled());
        QCOMPARE(w.windowTitle(), QStringLiteral("数据备份及恢复"));
        QVERIFY(env.prompts.messages.isEmpty());
        QVERIFY(Sql::connection().isOpen()); // opened again on the next access
    }
};

HEWU_TEST(TestDataBack)
#include "test_databack.moc"
