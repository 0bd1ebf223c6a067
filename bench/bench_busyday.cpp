// One busy day on a demo restaurant with a month of history: 2,000 guests served through the
// front desk's services (orders opened, lines saved in two rounds, checkouts in cash and from
// member cards), a card topped up after every tenth guest, four shift handovers, then every
// statistics report over the day. Prints the time taken, the database's size and whether the
// takings agree wherever they are read.
//   bench_busyday [orders] [folder]     (runs headless; the folder defaults to /tmp)
#include "data/apppaths.h"
#include "data/clock.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/sql.h"
#include "frontdesk/services/handovers.h"
#include "deskdriver.h"
#include "tools/demodata.h"
#include "quietprompts.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {
void die(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}
qint64 sizeOf(const QString& path)
{
    qint64 n = 0;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        n += QFileInfo(path + suffix).size();
    return n;
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    HewuInitResources();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // [--moves] [orders] [folder]: with --moves some parties change tables, merge bills or
    // pay in two bills (换台, 并台, 拆单).
    QStringList args = app.arguments().mid(1);
    const bool tableMoves = args.removeAll("--moves") > 0;
    const int orders = args.size() > 0 ? args.at(0).toInt() : 2000;
    QTemporaryDir dir((args.size() > 1 ? args.at(1) : QString("/tmp")) + "/bench_busyday-XXXXXX");
    QuietPrompts prompts;
    Prompts::install(&prompts);
    Login().OperName = "admin";

    const QString path = dir.filePath("busy.mdb");
    QString error;
    if (!openDemoMonth(path, &error))
        die(error);
    // The day starts with no guest at table and a shift handed over the night before.
    const QDate day = Clock::today().addDays(1);
    for (const char* sql : {"delete from t_kaiDanDetail", "delete from t_kaiDanD",
                            "update t_czInfo set F_status = 0 where F_status = 2"})
        if (!Sql::exec(sql))
            die(sql);
    Handover night;
    night.fromDate = QDateTime(day.addDays(-1), QTime(10, 0));
    night.toDate = QDateTime(day, QTime(1, 0));
    night.banCI = QStringLiteral("夜班");
    night.jbEmp = "admin";
    if (!Handovers::save(Handovers::Chain::PerOperator, night))
        die("handover failed");
    const qint64 before = sizeOf(path);

    DeskDriver desk(20240305);
    desk.useTableMoves(tableMoves);
    if (!desk.load(&error))
        die(error);
    BusyDay figures;
    if (!runBusyDay(desk, day, orders, 4, &figures, &error))
        die(error);
    const qint64 afterDay = sizeOf(path);
    Db::close(); // the last connection's close writes the log back into the file
    const qint64 closed = sizeOf(path);

    std::printf("%d orders served in %.1f s (%.2f ms an order, every step a durable commit), %d handovers\n",
                figures.orders, figures.serveMs / 1000.0, double(figures.serveMs) / figures.orders, figures.handovers);
    std::printf("every report over the day: %.2f s\n", figures.reportMs / 1000.0);
    std::printf("database: %.1f MB before the day, %.1f MB after it (with its log), %.1f MB once closed\n",
                before / 1e6, afterDay / 1e6, closed / 1e6);
    bool agree = qAbs(figures.shiftTakings - figures.settlements) < 0.00005;
    std::printf("settlements %.4f, shift takings %.4f, consumption %.4f\n", figures.settlements,
                figures.shiftTakings, figures.consumption);
    for (const auto& [sum, value] : figures.reportSums) {
        if (sum.endsWith(".F_amount"))
            continue;
        const double expected = sum.startsWith("Item") ? figures.consumption : figures.settlements;
        const bool same = qAbs(value - expected) < 0.00005;
        agree = agree && same;
        std::printf("  %-26s %14.4f %s\n", qPrintable(sum), value, same ? "agrees" : "DIFFERS");
    }
    if (tableMoves)
        std::printf("%d table changes, %d merges, %d splits\n", desk.tablesChanged(), desk.merges(), desk.splits());
    // Each split-off bill is a settled order of its own.
    const int settled = orders + desk.splits();
    std::printf("table details: %d rows; totals %s\n", figures.tableDetailRows,
                agree && figures.tableDetailRows == settled ? "reconcile" : "DO NOT reconcile");
    Prompts::install(nullptr);
    return agree ? 0 : 1;
}
