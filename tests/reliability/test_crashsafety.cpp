#include "data/database.h"
#include "data/session.h"
#include "data/sql.h"
#include "deskfixture.h"
#include "members/services/membercards.h"
#include "deskdriver.h"
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <cstdio>
#include <random>

namespace {
constexpr const char* kChildFlag = Desk::kServeFlag;

// The child: opens the file as the program does, switches the journal when told to, says
// "ready" and then serves guests from opening to checkout, topping cards up now and then, until
// it is killed. Every settlement and top-up is announced only after its commit returned. A
// fourth argument names the operator (admin by default).
int serveUntilKilled(const QStringList& args)
{
    if (args.size() != 3 && args.size() != 4)
        return 2;
    QString error;
    // A program folder is a test's database, a file one of its own.
    if (!(QFileInfo(args[0]).isDir() ? openTestDatabase(args[0], &error) : Db::open(args[0], &error))) {
        std::fprintf(stderr, "open: %s\n", qPrintable(error));
        return 3;
    }
    if (args[1] != QLatin1String("default")
        && Sql::text("PRAGMA journal_mode=" + args[1]).valueOr({}).compare(args[1], Qt::CaseInsensitive) != 0) {
        std::fprintf(stderr, "journal mode %s refused\n", qPrintable(args[1]));
        return 4;
    }
    Login().OperName = args.value(3, "admin");
    DeskDriver desk(args[2].toUInt());
    if (!desk.load(&error)) {
        std::fprintf(stderr, "load: %s\n", qPrintable(error));
        return 5;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (int i = 0;; ++i) {
        if (i % 4 == 3) {
            error.clear();
            const double added = desk.topUp(&error);
            if (!error.isEmpty()) {
                std::fprintf(stderr, "top-up: %s\n", qPrintable(error));
                return 6;
            }
            if (added > 0)
                std::printf("topup\n");
        }
        const QString kd = desk.serveOne(&error);
        if (kd.isEmpty()) {
            std::fprintf(stderr, "serve: %s\n", qPrintable(error));
            return 7;
        }
        std::printf("settled %s\n", qPrintable(kd));
        std::fflush(stdout);
    }
}
const int childRegistered = TestRegistry::addChild(kChildFlag, serveUntilKilled);

}

// Guests served from opening to checkout in a child process that is killed (SIGKILL) at random
// moments, again and again on one database file; after every kill the file is opened as the
// program opens it and every rule that ties orders, settlements, tables and balances together
// must hold. HEWU_CRASH_KILLS sets the number of kills (100 by default), HEWU_CRASH_SEED the
// random seed (printed), HEWU_CRASH_JOURNALS the journal modes tried ("default" is the one the
// program sets; "delete" the rollback journal).
class TestCrashSafety : public QObject {
    Q_OBJECT
private slots:
    void init() { SKIP_ON_SERVER("about the SQLite file's journal; terminals killed on the server: TestTerminals"); }

    void killedWhileSettling_data()
    {
        QTest::addColumn<QString>("journal");
        const QStringList modes =
            qEnvironmentVariable("HEWU_CRASH_JOURNALS", "default").split(',', Qt::SkipEmptyParts);
        for (const QString& m : modes)
            QTest::newRow(qPrintable(m)) << m;
    }

    void killedWhileSettling()
    {
        QFETCH(QString, journal);
        QVERIFY(childRegistered > 0);
        const int kills = qEnvironmentVariableIntValue("HEWU_CRASH_KILLS") > 0
            ? qEnvironmentVariableIntValue("HEWU_CRASH_KILLS")
            : 100;
        const quint32 seed = qEnvironmentVariableIsSet("HEWU_CRASH_SEED")
            ? quint32(qEnvironmentVariableIntValue("HEWU_CRASH_SEED"))
            : QRandomGenerator::global()->generate();
        std::mt19937 random(seed);
        auto uniform = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };

        TestEnv env;
        Desk::restaurant(env, 8);
        const int topUpsBefore = env.count("t_xuFeiRec");
        const QString path = env.dbPath();
        Db::close();

        QStringList announced;
        int topUps = 0, duringStart = 0;
        QElapsedTimer clock;
        clock.start();
        for (int kill = 0; kill < kills; ++kill) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {kChildFlag, path, journal, QString::number(random())});
            QVERIFY(child.waitForStarted());
            if (uniform(0, 9) == 0) {
                // Now and then while it opens the file.
                ++duringStart;
                child.waitForFinished(uniform(0, 150));
            } else {
                while (!child.canReadLine() && child.state() == QProcess::Running)
                    child.waitForReadyRead(30000);
                child.waitForFinished(uniform(0, 400));
            }
            QVERIFY2(child.state() == QProcess::Running,
                     qPrintable("the child stopped by itself: " + child.readAllStandardError()));
            child.kill();
            QVERIFY(child.waitForFinished());
            for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
                if (line.startsWith("settled "))
                    announced << QString::fromUtf8(line.mid(8));
                else if (line == "topup")
                    ++topUps;
            }

            QString error;
            QVERIFY2(Db::openFile(path, &error) == Db::OpenResult::Opened, qPrintable(error));
            const QStringList broken = Desk::brokenRules(announced, topUps, topUpsBefore);
            Db::close();
            QVERIFY2(broken.isEmpty(),
                     qPrintable(QString("after kill %1 (seed %2): %3").arg(kill + 1).arg(seed).arg(broken.join("; "))));
        }
        // The kills must have met the work, not only the start-up.
        QVERIFY2(announced.size() >= kills / 2, qPrintable(QString("only %1 settlements").arg(announced.size())));
        qInfo("journal %s: %d kills survived (%d during start-up), %lld settlements and %d top-ups committed, "
              "%.0f s, seed %u",
              qPrintable(journal), kills, duringStart, qlonglong(announced.size()), topUps, clock.elapsed() / 1000.0,
              seed);
    }
};
HEWU_TEST(TestCrashSafety)
#include "test_crashsafety.moc"
