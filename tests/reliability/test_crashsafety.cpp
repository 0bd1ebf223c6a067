#include "data/database.h"
#include "data/session.h"
#include "data/sql.h"
#include "deskfixture.h"
#include "members/services/membercards.h"
#include "deskdriver.h"
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <cstdio>
#include <random>

namespace {
constexpr char kChildFlag[] = "--serve-until-killed";

// The child: opens the file as the program does, switches the journal when told to, says
// "ready" and then serves guests from opening to checkout, topping cards up now and then, until
// it is killed. Every settlement and top-up is announced only after its commit returned.
int serveUntilKilled(const QStringList& args)
{
    if (args.size() != 3)
        return 2;
    QString error;
    if (!Db::open(args[0], &error)) {
        std::fprintf(stderr, "open: %s\n", qPrintable(error));
        return 3;
    }
    if (args[1] != QLatin1String("default")
        && Sql::text("PRAGMA journal_mode=" + args[1]).valueOr({}).compare(args[1], Qt::CaseInsensitive) != 0) {
        std::fprintf(stderr, "journal mode %s refused\n", qPrintable(args[1]));
        return 4;
    }
    Login().OperName = "admin";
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

int number(const QString& sql, const QVariantList& params = {})
{
    return Sql::integer(sql, params).valueOr(-1);
}

// What must hold after any crash; each broken rule with what breaks it.
QStringList brokenRules(const QStringList& announced, int announcedTopUps, int topUpsBefore)
{
    QStringList broken;
    const QString integrity = Sql::text("PRAGMA integrity_check").valueOr("unreadable");
    if (integrity != QLatin1String("ok"))
        broken << "integrity_check: " + integrity;
    const QList<std::pair<const char*, const char*>> rules{
        {"archived order without its settlement",
         "select count(*) from t_kaiDanDold o where not exists (select 1 from t_jieZ j where j.F_KDcode = o.F_KDcode)"},
        {"settlement without its archived order",
         "select count(*) from t_jieZ j where not exists (select 1 from t_kaiDanDold o where o.F_KDcode = j.F_KDcode)"},
        {"archived order without archived lines",
         "select count(*) from t_kaiDanDold o where not exists "
         "(select 1 from t_kaiDanDetailold d where d.F_KDcode = o.F_KDcode)"},
        {"archived order still live", "select count(*) from t_kaiDanD where F_KDcode in (select F_KDcode from t_kaiDanDold)"},
        {"archived order's lines still live",
         "select count(*) from t_kaiDanDetail where F_KDcode in (select F_KDcode from t_kaiDanDold)"},
        {"live order marked settled", "select count(*) from t_kaiDanD where F_status <> 0"},
        {"archived order not marked settled", "select count(*) from t_kaiDanDold where F_status <> 1 or F_JZcode is null"},
        {"occupied table without a live order",
         "select count(*) from t_czInfo c where F_status = 2 and not exists "
         "(select 1 from t_kaiDanD k where k.F_CZcode = c.F_CZcode and k.F_status = 0)"},
        {"live order on a table not occupied",
         "select count(*) from t_kaiDanD k join t_czInfo c on c.F_CZcode = k.F_CZcode where c.F_status <> 2"},
    };
    for (const auto& [rule, sql] : rules)
        if (const int n = number(sql); n != 0)
            broken << QString("%1: %2").arg(rule).arg(n);
    QSqlQuery members;
    Sql::run(members, "select F_hycode, F_beginJE from t_member where F_hycode <> ''");
    while (members.next()) {
        const QString card = members.value(0).toString();
        const double byRule = MemberCards::balanceOf(card).valueOr(-1e9);
        if (qAbs(members.value(1).toDouble() - byRule) > 0.00005)
            broken << QString("balance of %1 is %2, the rule gives %3").arg(card).arg(members.value(1).toDouble()).arg(byRule);
    }
    for (const QString& kd : announced)
        if (number("select count(*) from t_kaiDanDold where F_KDcode = ?", {kd}) != 1)
            broken << "committed settlement lost: " + kd;
    if (number("select count(*) from t_xuFeiRec") < topUpsBefore + announcedTopUps)
        broken << "committed top-up lost";
    return broken;
}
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
            const QStringList broken = brokenRules(announced, topUps, topUpsBefore);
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
