#include "testenv.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// The database builder as scripts/run uses it.
class TestMkdb : public QObject {
    Q_OBJECT
private slots:
    // A demo run killed while it fills the data leaves no file at the target, so the next run
    // (scripts/run --demo writes one only when none is there) builds a full demo database.
    void killedDemoRunLeavesNoFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("data/zeVadEviD.mdb");
        QVERIFY(QDir(dir.path()).mkpath("data"));
        QProcess run;
        run.start(HEWU_MKDB, {"--demo", "--months", "24", "--orders-per-day", "80", target});
        QVERIFY(run.waitForStarted());
        // Wait until the empty database has been written and the demo data is being added.
        const QStringList built{target, target + ".demo"};
        while (run.state() == QProcess::Running
               && !std::any_of(built.begin(), built.end(), [](const QString& f) { return QFile::exists(f); }))
            QThread::msleep(5);
        QThread::msleep(100);
        const bool killed = run.state() == QProcess::Running;
        run.kill();
        QVERIFY(run.waitForFinished());
        if (killed)
            QVERIFY2(!QFile::exists(target), "a half-built demo database is left at the target");

        QFile::remove(target); // the run may have finished before the kill
        QProcess again;
        again.start(HEWU_MKDB, {"--demo", "--months", "1", target});
        QVERIFY(again.waitForFinished(300000));
        QCOMPARE(again.exitCode(), 0);
        QVERIFY(rowsIn(target, "t_Goods") > 0);
        QVERIFY(rowsIn(target, "t_kaiDanDold") > 0);
        QCOMPARE(QDir(dir.filePath("data")).entryList(QDir::Files | QDir::Hidden), QStringList{"zeVadEviD.mdb"});
    }
};

HEWU_TEST(TestMkdb)
#include "test_mkdb.moc"
