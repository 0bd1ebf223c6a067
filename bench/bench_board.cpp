// Times the table status board on a large restaurant made by the demo generator: 2,000 tables
// in 10 halls, an open order on every occupied table and a year of settled orders in the archives.
//   bench_board [rounds]      (runs headless; QT_QPA_PLATFORM defaults to offscreen)
#include "data/apppaths.h"
#include "data/database.h"
#include "quietprompts.h"
#include "tools/demodata.h"
#include "widgets/prompts.h"
#include "data/schema.h"
#include "data/session.h"
#include "frontdesk/canzhuostatus.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Looks one value up on the shared connection.
QString firstText(const QString& sql)
{
    // Runs on Db::connection() and gives the first column of the first row, or an empty QString
    // when the statement fails or returns no row, so a later printf shows a blank instead of
    // stopping.
    QSqlQuery q(Db::connection());
    return q.exec(sql) && q.next() ? q.value(0).toString() : QString();
}

// The smallest, middle and largest of one list of samples, all in milliseconds.
struct Stats {
    double min, median, max;
};
// The list comes by value, so sorting it leaves the caller's samples in their order. For an even
// count the median is the upper middle: for the samples 4, 1, 3, 2, sorted to 1, 2, 3, 4, index 2
// gives 3.
Stats stats(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.first(), v[v.size() / 2], v.last()};
}
void print(const char* what, const QList<double>& samples)
{
    const Stats s = stats(samples);
    // The label is padded to 52 columns so that the figures of every line stand in the same
    // columns.
    std::printf("%-52s n=%3lld  min %7.2f ms  median %7.2f ms  max %7.2f ms\n", what, qlonglong(samples.size()), s.min,
                s.median, s.max);
}

// Prefixes SQLite's "explain query plan", binds the parameters by position in list order, and
// gathers column 3, the detail text of each plan row, into one line joined by " ; ".
void explain(const QString& sql, const QVariantList& params)
{
    QSqlQuery q(Db::connection());
    q.prepare("explain query plan " + sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    q.exec();
    QStringList plan;
    while (q.next())
        plan << q.value(3).toString();
    std::printf("  %s\n    -> %s\n", qPrintable(sql), qPrintable(plan.join(" ; ")));
}
}

int main(int argc, char** argv)
{
    // Offscreen is set only when the variable is unset or empty, so a platform given in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    HewuInitResources();
    // Five rounds unless the first argument gives a number.
    const int rounds = argc > 1 ? QString(argv[1]).toInt() : 5;
    QuietPrompts prompts;
    // Routes the application's prompts through QuietPrompts for the whole run. The handler is
    // removed again before `prompts` goes out of scope.
    Prompts::install(&prompts);

    // The database file lives in a temporary directory, which is removed when `dir` is destroyed
    // at the end of main.
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.mdb");
    QString error;
    // The file is opened only once the schema has been built. Either failure leaves its message in
    // `error`.
    if (!Schema::buildDatabaseFile(path, &error) || !Db::open(path, &error)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(error));
        return 1;
    }
    Login().OperName = "admin";
    QElapsedTimer fillTime;
    fillTime.start();
    // 10 halls × 200 tables give 2,000 tables. 12 months at 274 orders a day is about 365 × 274 =
    // 100,010 archived orders.
    DemoSize size;
    size.halls = 10;
    size.tablesPerHall = 200;
    size.months = 12;
    size.ordersPerDay = 274;
    size.members = 3000;
    size.employees = 60;
    size.goods = 200;
    QSqlDatabase db = Db::connection();
    if (!DemoData::fill(db, size, &error)) {
        std::fprintf(stderr, "demo data: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("filled in %.1f s\n", fillTime.elapsed() / 1000.0);

    std::printf("query plans:\n");
    // The hall at offset 3 in F_ID order supplies the parameter of the plans below. So does the
    // first table with F_status 2 and the first with F_status 1. Each comes back empty when no row
    // matches.
    const QString hall = firstText("select F_name from t_ctInfo order by F_ID limit 1 offset 3");
    const QString occupied = firstText("select F_CZcode from t_czInfo where F_status = 2 limit 1");
    const QString reserved = firstText("select F_CZcode from t_czInfo where F_status = 1 limit 1");
    std::printf("tables %s, orders in the archive %s, lines in the archive %s\n",
                qPrintable(firstText("select count(*) from t_czInfo")),
                qPrintable(firstText("select count(*) from t_kaiDanDold")),
                qPrintable(firstText("select count(*) from t_kaiDanDetailold")));
    explain("select F_CZcode, F_status from t_czInfo where (1=1) and (F_status in (0,1,2,3,5)) and F_CTname = ? "
            "order by F_CZcode", {hall});
    explain("select count(*) from t_czInfo where F_status = 2 and F_CTname = ?", {hall});
    explain("select F_KDcode from t_kaiDanD where F_CZcode = ? order by F_KDcode desc limit 1", {occupied});
    explain("select * from t_kaiDanDetail where F_czCode = ? and F_KDcode = ? order by F_ID", {occupied, "x"});
    explain("select * from t_YuDingD where F_CZcode = ? order by F_ID", {reserved});

    TfrmCanZhuoStatus board;
    board.resize(1010, 640);
    QElapsedTimer openTime;
    openTime.start();
    // The opening time covers show() and one processEvents() pass, which delivers the pending
    // layout and paint events.
    board.show();
    app.processEvents();
    std::printf("board opened and painted in %.2f ms\n", openTime.nsecsElapsed() / 1e6);

    // These children are found by their object names.
    auto* tabs = board.findChild<QTabBar*>("TCroom");
    auto* list = board.findChild<QListWidget*>("lvRoom");
    auto* allHalls = board.findChild<QCheckBox*>("cbTotal");

    // Each round visits every tab once. With i running from 1 to count and taking i % count, the
    // last step returns to index 0: with 3 tabs the order is 1, 2, 0. "load" is read straight
    // after setCurrentIndex, while "painted" is read after a forced repaint and a drained event
    // queue.
    auto timeTabs = [&](const char* what) {
        QList<double> load, painted;
        for (int r = 0; r < rounds; ++r)
            for (int i = 1; i <= tabs->count(); ++i) {
                QElapsedTimer t;
                t.start();
                tabs->setCurrentIndex(i % tabs->count());
                load << t.nsecsElapsed() / 1e6;
                board.repaint();
                app.processEvents();
                painted << t.nsecsElapsed() / 1e6;
            }
        std::printf("%s\n", what);
        print("  tab change: load tables + counts", load);
        print("  tab change: ... + layout and paint", painted);
    };
    timeTabs("counts over all halls (所有餐厅 ticked):");
    // With cbTotal unticked the second series is timed against the shown hall's counts.
    allHalls->setChecked(false);
    timeTabs("counts of the shown hall:");

    QList<double> select, selectPainted;
    for (int r = 0; r < rounds; ++r)
        for (int h = 0; h < tabs->count(); ++h) {
            tabs->setCurrentIndex(h);
            // Lets the list fill with the new hall's tables before its items are read.
            app.processEvents();
            for (int i = 0; i < list->count(); ++i) {
                // Only occupied items whose index matches the round modulo 5 are selected, so
                // successive rounds take different fifths. In round 2, for example, only the
                // occupied items among 2, 7, 12 and so on are taken.
                if (!list->item(i)->text().endsWith(QStringLiteral("占用")) || i % 5 != r % 5)
                    continue;
                QElapsedTimer t;
                t.start();
                list->setCurrentItem(list->item(i));
                select << t.nsecsElapsed() / 1e6;
                board.repaint();
                app.processEvents();
                selectPainted << t.nsecsElapsed() / 1e6;
            }
        }
    std::printf("selecting an occupied table:\n");
    print("  select: details + consumption", select);
    print("  select: ... + layout and paint", selectPainted);

    Prompts::install(nullptr);
    return 0;
}
