// Times durable commits under the two journal settings a till could use: the rollback journal
// (journal_mode=DELETE) and the write-ahead log (journal_mode=WAL), both with synchronous=FULL
// so that a committed transaction survives a power cut. For each it times a single one-row
// commit and a whole guest through the front desk's services (an order opened, lines saved
// twice, the checkout: four commits), on a small demo restaurant in a file on disk.
//   bench_commit [commits] [guests] [folder]     (runs headless; the folder defaults to /tmp)
#include "data/apppaths.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/sql.h"
#include "deskdriver.h"
#include "tools/demodata.h"
#include "quietprompts.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
struct Spread {
    double median = 0, p90 = 0;
};
Spread spread(QList<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.isEmpty())
        return {};
    return {v[v.size() / 2], v[std::min<qsizetype>(v.size() - 1, v.size() * 9 / 10)]};
}

void die(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

struct Result {
    Spread commit, guest;
};

Result measure(const QString& path, const QString& mode, int commits, int guests)
{
    QString error;
    if (!Db::open(path, &error))
        die(error);
    const QString set = Sql::text("PRAGMA journal_mode=" + mode).valueOr({});
    if (set.compare(mode, Qt::CaseInsensitive) != 0)
        die("journal mode " + mode + " refused");
    std::printf("%-6s journal_mode=%s synchronous=%s\n", qPrintable(mode), qPrintable(set),
                qPrintable(Sql::text("PRAGMA synchronous").valueOr({})));
    QList<double> commitMs, guestMs;
    for (int i = 0; i < commits; ++i) {
        QElapsedTimer t;
        t.start();
        Transaction tx;
        if (!tx.finish(Sql::exec("insert into LogRec(F_EmpName,F_OperType,F_OperDate) "
                                 "values('bench','commit','2000-01-01 00:00:00')")))
            die("commit failed");
        commitMs << t.nsecsElapsed() / 1e6;
    }
    DeskDriver desk(7);
    if (!desk.load(&error))
        die(error);
    for (int i = 0; i < guests; ++i) {
        QElapsedTimer t;
        t.start();
        if (desk.serveOne(&error).isEmpty())
            die(error);
        guestMs << t.nsecsElapsed() / 1e6;
    }
    Db::close();
    return {spread(commitMs), spread(guestMs)};
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    HewuInitResources();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int commits = argc > 1 ? QString(argv[1]).toInt() : 200;
    const int guests = argc > 2 ? QString(argv[2]).toInt() : 50;
    QTemporaryDir dir(QString(argc > 3 ? argv[3] : "/tmp") + "/bench_commit-XXXXXX");
    QuietPrompts prompts;
    Prompts::install(&prompts);
    Login().OperName = "admin";

    // One demo restaurant, copied for each mode so that both start from the same file.
    const QString seed = dir.filePath("seed.mdb");
    QString error;
    if (!openDemoMonth(seed, &error))
        die(error);
    // No guest at table yet: every guest timed is a whole one (four commits).
    for (const char* sql : {"delete from t_kaiDanDetail", "delete from t_kaiDanD",
                            "update t_czInfo set F_status = 0 where F_status = 2"})
        if (!Sql::exec(sql))
            die(sql);
    Db::close();
    QList<std::pair<QString, Result>> results;
    // The two modes take turns, so that both meet the same disk.
    for (int round = 0; round < 2; ++round)
        for (const QString mode : {QStringLiteral("delete"), QStringLiteral("wal")}) {
            const QString file = dir.filePath(QString("%1-%2.mdb").arg(mode).arg(round));
            if (!QFile::copy(seed, file))
                die("copy failed");
            results.append({mode, measure(file, mode, commits / 2, guests / 2)});
        }
    for (const QString mode : {QStringLiteral("delete"), QStringLiteral("wal")}) {
        QList<double> c, g;
        for (const auto& [m, r] : results)
            if (m == mode) {
                c << r.commit.median;
                g << r.guest.median;
            }
        std::printf("%-6s + synchronous=FULL: one-row commit median %6.2f ms (rounds %s), whole guest median %7.2f ms "
                    "(rounds %s)\n",
                    qPrintable(mode), (c[0] + c[1]) / 2,
                    qPrintable(QString("%1/%2").arg(c[0], 0, 'f', 2).arg(c[1], 0, 'f', 2)), (g[0] + g[1]) / 2,
                    qPrintable(QString("%1/%2").arg(g[0], 0, 'f', 2).arg(g[1], 0, 'f', 2)));
    }
    Prompts::install(nullptr);
    return 0;
}
