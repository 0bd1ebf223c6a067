/*
 * Exercises RunLongWork and WorkProgress by handing RunLongWork short work functions and watching
 * the progress dialog from timers on the GUI thread while the work runs. Watcher samples the
 * dialog's label and value to show that the event loop keeps turning and the steps appear.
 * One-shot timers press 取消, or send Esc and close, in the middle of the work. The last test drives
 * CompactDatabase with a bare WorkProgress and reads its final snapshot. The dialog is found by
 * object name among visible top-level widgets, and each test checks it is gone afterwards.
 */
#include "data/helperlib.h"
#include "testenv.h"
#include "widgets/longwork.h"
#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {
// Returns the visible top-level widget named dlgLongWork as a QProgressDialog, or null when none
// is shown; a hidden one does not count, which lets tests assert the dialog has gone.
QProgressDialog* progressDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("dlgLongWork") && w->isVisible())
            return qobject_cast<QProgressDialog*>(w);
    return nullptr;
}

// What the window showed while the work ran, sampled every 10 ms by the window's own timer.
struct Watcher {
    // Counts timer firings, which only happen while the GUI thread handles events, so the count
    // measures how long the window stayed responsive during the work.
    int ticks = 0;
    // Distinct label texts, in the order first seen.
    QStringList labels;
    // Highest progress value sampled; stays -1 until a dialog is seen.
    int maxValue = -1;
    QTimer timer;
    Watcher()
    {
        timer.setInterval(10);
        // Each firing samples whatever dialog is visible at that moment; ticks also count firings
        // when no dialog is shown.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            ++ticks;
            if (QProgressDialog* d = progressDialog()) {
                // The label text holds the title and the step lines joined by newlines, which is
                // the form the assertions below match.
                const QString text = d->findChild<QLabel*>()->text();
                if (!labels.contains(text))
                    labels << text;
                maxValue = std::max(maxValue, d->value());
                // When HEWU_SHOT names a directory, the picture is rewritten on every sample past
                // 500, so the last such sample wins.
                if (d->value() > 500 && !qEnvironmentVariableIsEmpty("HEWU_SHOT"))
                    d->grab().save(qEnvironmentVariable("HEWU_SHOT") + "/longwork.png");
            }
        });
        timer.start();
    }
};
}

class TestLongWork : public QObject {
    Q_OBJECT
private slots:
    // The window keeps running while the work goes through its steps, and the dialog names
    // each step and how far it has gone.
    void showsStepsWhileTheWindowRuns()
    {
        // Built before RunLongWork so the timer already runs when the dialog appears.
        Watcher watch;
        // The work lasts about 10 × 30 ms + 150 ms = 450 ms, so a 10 ms timer should fire well
        // over 20 times if events keep flowing.
        const bool ok = RunLongWork(nullptr, QStringLiteral("正在导出"), [](WorkProgress& p) {
            p.beginStep(1, 2, QStringLiteral("正在读取数据…"));
            // After setTotal the first step's line gains a progress part on a further line, hence
            // the startsWith with a trailing newline below; step 2 never sets a total and is
            // matched exactly.
            p.setTotal(10);
            for (int i = 1; i <= 10; ++i) {
                QThread::msleep(30);
                p.setDone(i);
            }
            p.beginStep(2, 2, QStringLiteral("正在写入文件…"));
            QThread::msleep(150);
            return true;
        });
        QVERIFY(ok);
        QVERIFY2(watch.ticks >= 20, qPrintable(QString::number(watch.ticks)));
        QVERIFY2(watch.labels.contains(QStringLiteral("正在导出\n正在写入文件…（第 2 步，共 2 步）")),
                 qPrintable(watch.labels.join(" | ")));
        QVERIFY(std::any_of(watch.labels.begin(), watch.labels.end(), [](const QString& l) {
            return l.startsWith(QStringLiteral("正在导出\n正在读取数据…（第 1 步，共 2 步）\n"));
        }));
        QVERIFY(watch.maxValue > 0);
        // Once RunLongWork returns, neither the dialog nor a busy cursor may remain.
        QVERIFY(!progressDialog());
        QVERIFY(!QApplication::overrideCursor());
    }

    // 取消 stops work that may stop; the result says it did not finish.
    void cancelStopsTheWork()
    {
        bool sawCancel = false;
        // QVERIFY inside the lambda records a failure and only leaves the lambda, not the test.
        QTimer::singleShot(100, [] {
            QProgressDialog* d = progressDialog();
            QVERIFY(d);
            auto* cancel = d->findChild<QPushButton*>("btnCancel");
            QVERIFY(cancel);
            QCOMPARE(cancel->text(), QStringLiteral("取消"));
            cancel->click();
        });
        const bool ok = RunLongWork(
            nullptr, QStringLiteral("正在打印"),
            [&sawCancel](WorkProgress& p) {
                // Polls every 10 ms for at most 500 rounds, about 5 s; the work itself returns
                // true, so the false result must come from the cancel.
                for (int i = 0; i < 500 && !p.cancelled(); ++i)
                    QThread::msleep(10);
                sawCancel = p.cancelled();
                return true;
            },
            LongWorkCancel::Yes);
        QVERIFY(!ok);
        QVERIFY(sawCancel);
    }

    // Work that must not stop halfway has no 取消, and neither Esc nor closing the dialog
    // interrupts it.
    void uncancellableWorkRunsToTheEnd()
    {
        bool tried = false;
        // At 60 ms the 250 ms of work is still running, so Esc and close reach the dialog
        // mid-work.
        QTimer::singleShot(60, [&tried] {
            QProgressDialog* d = progressDialog();
            QVERIFY(d);
            QVERIFY(!d->findChild<QPushButton*>());
            QTest::keyClick(d, Qt::Key_Escape);
            d->close();
            tried = true;
        });
        // Set only at the very end of the work, so 1 proves it ran to completion.
        int finished = 0;
        const bool ok = RunLongWork(nullptr, QStringLiteral("正在压缩修复数据库，请稍候…"), [&finished](WorkProgress&) {
            QThread::msleep(250);
            finished = 1;
            return true;
        });
        QVERIFY(tried);
        QVERIFY(ok);
        QCOMPARE(finished, 1);
    }

    // Compaction names its steps as it goes, through to writing the file back.
    void compactionReportsItsSteps()
    {
        SKIP_ON_SERVER("compaction works on the SQLite file");
        TestEnv env(false);
        // Used without any dialog; after CompactDatabase returns, the snapshot holds the last step
        // reported.
        WorkProgress progress;
        QVERIFY(CompactDatabase(env.dbPath(), QString(), &progress));
        const WorkProgress::Snapshot s = progress.snapshot();
        QCOMPARE(s.steps, 3);
        QCOMPARE(s.step, 3);
        QCOMPARE(s.text, QStringLiteral("正在写回数据库文件…"));
    }
};

HEWU_TEST(TestLongWork)
#include "test_longwork.moc"
