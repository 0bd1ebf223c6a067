// Times the eight statistics reports on demo databases of one and five years (2,000 tables in
// 10 halls, about 274 orders a day) against the plain SQLite statements that give the same
// numbers (the floor), and the first screenful of the unfiltered item details on the screen.
//
//   bench_reports [--dir <folder>] [--years 1,5] [--rounds N (5)] [--shots <folder>]
//
// The demo databases are kept in <folder> (default /tmp/hewu-bench) as demo-<n>y.mdb and built
// when missing. With --shots, a screenshot of each report on the one-year database is written.
#include "data/apppaths.h"
#include "data/clock.h"
#include "data/database.h"
#include "widgets/datagrid.h"
#include "widgets/datecheckedit.h"
#include "tools/demodata.h"
#include "output/gridexport.h"
#include "output/reportlayer.h"
#include "widgets/prompts.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/sqlpagemodel.h"
#include "demodb.h"
#include "reports/canzhuodetailtj.h"
#include "reports/canzhuototaltj.h"
#include "reports/fwempdetailtj.h"
#include "reports/fwemptotaltj.h"
#include "reports/gooddetailtj.h"
#include "reports/goodtotaltj.h"
#include "reports/services/statreports.h"
#include "reports/yingyedetailtj.h"
#include "reports/yingyetotaltj.h"
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QScrollBar>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <time.h>

using StatReports::Filters;
using StatReports::Report;

namespace {

// Rows a details report shows at once; measure() reads this many rows of a details report, and
// floorOf() steps this many for its plain equivalent.
constexpr int kScreenful = 30;

// Looks the label up by the report's integer value: 0 gives "daily totals", 7 gives "staff
// details".
const char* nameOf(Report r)
{
    static const char* names[] = {"daily totals", "daily details", "table totals", "table details",
                                  "item totals",  "item details",  "staff totals", "staff details"};
    return names[int(r)];
}

// The machine is shared: the fastest round is the one least disturbed by others.
double best(const QList<double>& v) { return v.isEmpty() ? 0 : *std::min_element(v.begin(), v.end()); }

// Resident memory of this process in kB, read from the Linux /proc status file; 0 when the file
// cannot be opened or has no VmRSS line.
long rssKb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmRSS:   123456 kB" loses its first 6 characters, is trimmed to "123456 kB",
    // and the part before the first space, 123456, is returned.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// What a plain statement gave: rows stepped and the sum of one column over them.
struct Native {
    qint64 rows = 0;
    double sum = 0;
    double count = -1; // a count column's value, when the statement returns one
};

// Runs a statement through the SQLite library itself, stepping up to maxRows rows.
Native runNative(const QString& sql, const QStringList& params, int sumColumn, int maxRows = -1)
{
    Native out;
    sqlite3_stmt* st = nullptr;
    // On a statement that does not prepare, the error goes to stderr and an empty result comes
    // back: 0 rows, so the comparison in measure() prints NO.
    if (sqlite3_prepare_v2(Db::nativeHandle(), sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "floor: %s\n  %s\n", sqlite3_errmsg(Db::nativeHandle()), qPrintable(sql));
        return out;
    }
    // Each parameter binds as text to ?1, ?2, … in list order; SQLITE_TRANSIENT makes SQLite copy
    // the bytes, since v is gone after each pass of the loop.
    for (int i = 0; i < params.size(); ++i) {
        const QByteArray v = params[i].toUtf8();
        sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    // A negative maxRows steps every row; the limit is tested before stepping, so at most maxRows
    // rows are ever fetched.
    while ((maxRows < 0 || out.rows < maxRows) && sqlite3_step(st) == SQLITE_ROW) {
        ++out.rows;
        // A negative sumColumn only counts rows.
        if (sumColumn >= 0)
            out.sum += sqlite3_column_double(st, sumColumn);
    }
    sqlite3_finalize(st);
    return out;
}

// The floor: the plain statements that give what the screen shows after "查询" (every row of
// a totals or merged-details report; count, sums and the first screenful of a direct one).
struct Floor {
    qint64 rows = 0;
    double sum = 0;
};
// Returns the rows and the sum the screen should show, so measure() can time it and check that
// both agree.
Floor floorOf(Report r, bool month, const QDate& from, const QDate& to)
{
    // Each report filters on its own time column: item reports on F_date, table and staff details
    // on F_KDtime, the rest on F_JZtime.
    const QString col = r == Report::ItemTotals || r == Report::ItemDetails ? "F_date"
        : r == Report::TableDetails || r == Report::StaffDetails             ? "F_KDtime"
                                                                             : "F_JZtime";
    // The upper bound is the day after the last day, exclusive, so text stamps such as "yyyy-MM-dd
    // hh:mm" on the last day still fall inside.
    QString where = month ? QString(" where %1 >= ? and %1 < ?").arg(col) : QString();
    if (r == Report::TableDetails)
        where = month ? where + " and F_JZcode <> ''" : " where F_JZcode <> ''";
    QStringList p = month ? QStringList{from.toString("yyyy-MM-dd"), to.addDays(1).toString("yyyy-MM-dd")} : QStringList{};
    // The same filter appears in both arms of the union, so the two bounds are bound twice: four
    // parameters for a month, none for all.
    const QStringList p2 = p + p;
    const bool lines = r == Report::ItemTotals || r == Report::ItemDetails;
    // Joins the archived table and the current one, each with the same filter:
    // arms("F_JZtime,F_YSprice") for a month gives two selects over t_kaiDanDold and t_kaiDanD,
    // each with "where F_JZtime >= ? and F_JZtime < ?".
    auto arms = [&](const QString& cols) {
        const QString a = lines ? "t_kaiDanDetailold" : "t_kaiDanDold", l = lines ? "t_kaiDanDetail" : "t_kaiDanD";
        return QString("select %1 from %2%3 union all select %1 from %4%3").arg(cols, a, where, l);
    };
    const QString detail = "F_JZcode,F_JZtime,F_CZcode,F_KDcode,F_KHname,F_KHphone,F_SKtype,F_SKemp";
    Floor f;
    switch (r) {
    case Report::DailyTotals: {
        // Groups by the first 10 characters of F_JZtime, the day; drops days whose total is 0;
        // sums column 1 over the kept days.
        const Native n = runNative("select substr(F_JZtime,1,10) as d, sum(F_YSprice) from (" + arms("F_JZtime,F_YSprice")
                                       + ") group by d having total(F_YSprice) <> 0 order by d",
                                   p2, 1);
        return {n.rows, n.sum};
    }
    case Report::TableTotals:
    case Report::StaffTotals: {
        const QString key = r == Report::TableTotals ? "F_CZcode" : "F_SKemp";
        const Native n = runNative("select " + key + ", sum(F_YSprice) from (" + arms(key + ",F_YSprice") + ") group by "
                                       + key + " having total(F_YSprice) <> 0 order by " + key,
                                   p2, 1);
        return {n.rows, n.sum};
    }
    case Report::DailyDetails:
    case Report::StaffDetails: {
        // The eight detail columns take indices 0 to 7, so sum(F_YSprice) is column 8; groups
        // whose sum is null are kept as well as those with a non-zero sum.
        const Native n = runNative("select " + detail + ",sum(F_YSprice),F_HYcode from (" + arms(detail + ",F_YSprice,F_HYcode")
                                       + ") group by " + detail + ",F_YSprice,F_HYcode"
                                       + " having sum(F_YSprice) <> 0 or sum(F_YSprice) is null order by F_JZtime",
                                   p2, 8);
        return {n.rows, n.sum};
    }
    case Report::ItemTotals: {
        const QString items = "F_goodCode,F_goodName,F_unit";
        where += " group by " + items;
        const Native n = runNative("select " + items + ",sum(a),sum(t) from ("
                                       + arms(items + ",sum(F_amount) as a,sum(F_totalPrice) as t") + ") group by "
                                       + items + " order by F_goodCode",
                                   p2, 4);
        return {n.rows, n.sum};
    }
    case Report::TableDetails:
    case Report::ItemDetails: {
        // One row of totals over both arms; total() yields 0.0 rather than NULL on no rows. Table
        // details put 0 in the sum column.
        const QString sql = lines ? "select total(c), total(s), total(a) from ("
                + arms("count(*) as c, total(F_totalprice) as s, total(F_amount) as a") + ")"
                                  : "select total(c), 0 from (" + arms("count(*) as c") + ")";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(Db::nativeHandle(), sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            for (int i = 0; i < p2.size(); ++i) {
                const QByteArray v = p2[i].toUtf8();
                sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
            }
            if (sqlite3_step(st) == SQLITE_ROW) {
                f.rows = sqlite3_column_int64(st, 0);
                f.sum = sqlite3_column_double(st, 1);
            }
        }
        sqlite3_finalize(st);
        // Then steps the first screenful in the screen's order; only its time counts, and the rows
        // are discarded.
        runNative(arms("*") + (lines ? " order by F_date, F_ID" : " order by F_KDtime, F_ID"), p2, -1, kScreenful);
        return f;
    }
    }
    // Reached only by a report value the switch does not name.
    return f;
}

// Processor time of the whole process in ms: 2 s and 500,000,000 ns give 2500.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Measure {
    double reportMs = 0, floorMs = 0;       // wall clock
    double reportCpu = 0, floorCpu = 0;     // processor time of this process
    qint64 rows = 0;
    bool same = false;
};

// Runs rounds + 1 times and keeps the best of rounds 1 to rounds for each of the four times. Row
// count and sums come from the last round.
Measure measure(Report r, bool month, const QDate& from, const QDate& to, int rounds)
{
    Filters f;
    // Both bounds checked; with month false no period is set, and the report covers everything.
    if (month)
        f.period = {true, from, true, to};
    const bool totals = r == Report::DailyTotals || r == Report::TableTotals || r == Report::StaffTotals
        || r == Report::ItemTotals;
    // The footer field compared with the floor's sum: F_totalPrice for item totals, F_totalprice
    // for item details, F_XFtotal for the other totals, F_YSprice for the other details.
    const QString sumField = r == Report::ItemTotals ? "F_totalPrice"
        : r == Report::ItemDetails                   ? "F_totalprice"
        : totals                                     ? "F_XFtotal"
                                                     : "F_YSprice";
    Measure m;
    QList<double> report, floor, reportCpu, floorCpu;
    Floor fl;
    double shownSum = 0;
    for (int round = 0; round <= rounds; ++round) { // round 0 warms the caches
        QElapsedTimer t;
        t.start();
        const double cpu0 = cpuMs();
        SqlPageModel model;
        QString error;
        if (StatReports::open(r, f, &model, &error) != StatReports::Outcome::Shown) {
            std::fprintf(stderr, "%s: %s\n", nameOf(r), qPrintable(error));
            // A report that is not shown ends the measurement with zero times, zero rows and same
            // false.
            return m;
        }
        // what the screen reads at once: every row of a totals report (grid and chart), the
        // first screenful of a details report, and the footer sums
        const int shown = totals ? model.rowCount() : std::min(model.rowCount(), kScreenful);
        for (int row = 0; row < shown; ++row)
            for (int c = 0; c < model.columnCount(); ++c)
                model.value(row, c);
        // the footer's sums (the table details have none)
        for (const QString& s : StatReports::sumFieldsOf(r))
            model.sum(s);
        // 0 for a report with no footer sums, or when the sum has no value.
        shownSum = StatReports::sumFieldsOf(r).isEmpty() ? 0 : model.sum(sumField).value_or(0);
        const double ms = t.nsecsElapsed() / 1e6, cpu = cpuMs() - cpu0;
        m.rows = model.rowCount();
        t.restart();
        const double cpu1 = cpuMs();
        fl = floorOf(r, month, from, to);
        const double floorMs = t.nsecsElapsed() / 1e6, floorCpuMs = cpuMs() - cpu1;
        // The table details show no sums, so only their row counts are compared.
        if (r == Report::TableDetails)
            fl.sum = 0;
        if (round > 0) {
            report << ms;
            floor << floorMs;
            reportCpu << cpu;
            floorCpu << floorCpuMs;
        }
    }
    m.reportMs = best(report);
    m.floorMs = best(floor);
    m.reportCpu = best(reportCpu);
    m.floorCpu = best(floorCpu);
    // Rows must match exactly and sums within 0.5% of the floor's, never tighter than 0.005: a
    // floor sum of 20,000 allows a difference of up to 100.
    m.same = fl.rows == m.rows && std::abs(fl.sum - shownSum) < 0.005 * std::max(1.0, std::abs(fl.sum));
    return m;
}

// Row count of the named table as text; an empty string when the query yields no row.
QString count(const char* table)
{
    QSqlQuery q(Db::connection());
    q.exec(QString("select count(*) from %1").arg(table));
    return q.next() ? q.value(0).toString() : QString();
}

// Clicks "查询" on the unfiltered item details and paints the grid: the first screenful.
void firstScreenful(QApplication& app)
{
    // Shown and given its first events before timing, so that laying out the window is not counted
    // in the first click.
    TfrmGoodDetailTJ screen;
    screen.resize(1100, 700);
    screen.show();
    app.processEvents();
    const long before = rssKb();
    QElapsedTimer t;
    QList<double> wall, cpu;
    // Three clicks on 查询, each followed by a forced paint; the best of the three is reported.
    for (int round = 0; round < 3; ++round) {
        t.start();
        const double cpu0 = cpuMs();
        screen.tbQuery->click();
        screen.DBGridEh1->viewport()->repaint();
        wall << t.nsecsElapsed() / 1e6;
        cpu << cpuMs() - cpu0;
    }
    const double firstMs = best(wall), firstCpu = best(cpu);
    const long afterQuery = rssKb();
    t.restart();
    screen.tbLast->click();
    screen.DBGridEh1->viewport()->repaint();
    const double lastMs = t.nsecsElapsed() / 1e6;
    QScrollBar* bar = screen.DBGridEh1->verticalScrollBar();
    QList<double> jumps;
    for (int i : {1, 2, 3, 4, 5}) { // the scroll bar let go at a sixth, a third, ... of the list
        t.restart();
        // qint64 keeps maximum × 5 from overflowing int on a long list; i/6 places the handle at
        // 1/6 to 5/6 of the range.
        bar->setValue(int(qint64(bar->maximum()) * i / 6));
        screen.DBGridEh1->viewport()->repaint();
        jumps << t.nsecsElapsed() / 1e6;
    }
    t.restart();
    // Starts where the last jump left the handle (5/6) and steps one page 100 times; the average
    // per page is reported.
    for (int i = 0; i < 100; ++i) { // then Page Down through the grid
        bar->setValue(bar->value() + bar->pageStep());
        screen.DBGridEh1->viewport()->repaint();
    }
    const double pageMs = t.nsecsElapsed() / 1e6 / 100;
    std::printf("item details on the screen, unfiltered: %s rows\n", qPrintable(screen.panelText(2)));
    std::printf("  click 查询 to first screenful painted: %8.1f ms (processor %.1f ms; best of 3)\n", firstMs,
                firstCpu);
    std::printf("  末项 (last row) painted:               %8.1f ms\n", lastMs);
    std::printf("  scroll bar let go at 1/6 .. 5/6:        %s ms\n",
                qPrintable(QString("%1 / %2 / %3 / %4 / %5").arg(jumps[0], 0, 'f', 0).arg(jumps[1], 0, 'f', 0)
                               .arg(jumps[2], 0, 'f', 0).arg(jumps[3], 0, 'f', 0).arg(jumps[4], 0, 'f', 0)));
    std::printf("  a screenful further on, each:          %8.1f ms\n", pageMs);
    // Memory is shown in MB, from kB divided by 1024 and rounded down.
    std::printf("  memory: %ld MB before, %ld MB after the query, %ld MB after scrolling (%d pages kept)\n",
                before / 1024, afterQuery / 1024, rssKb() / 1024, screen.model()->cachedPages());
}

void shots(QApplication& app, const QString& folder)
{
    QDir().mkpath(folder);
    const QDate today = Clock::today();
    // The whole previous month: in the third month of a year, from is the first day of the second
    // month and to is that month's last day.
    const QDate from = QDate(today.year(), today.month(), 1).addMonths(-1);
    const QDate to = from.addMonths(1).addDays(-1);
    const QList<std::function<StatScreen*()>> makers = {
        [] { return new TfrmYingYeTotalTJ; }, [] { return new TfrmYingYeDetailTJ; },
        [] { return new TfrmCanZhuoTotalTJ; }, [] { return new TfrmCanZhuoDetailTJ; },
        [] { return new TfrmGoodTotalTJ; }, [] { return new TfrmGoodDetailTJ; },
        [] { return new TfrmFWempTotalTJ; }, [] { return new TfrmFWempDetailTJ; },
    };
    for (const auto& make : makers) {
        std::unique_ptr<StatScreen> s(make());
        s->show();
        s->dtpFromDate->setDate(from);
        s->dtpToDate->setDate(to);
        s->dtpFromDate->setChecked(true);
        s->dtpToDate->setChecked(true);
        // a few tables keep the table chart's amount labels readable
        if (s->spec().report == Report::TableTotals)
            s->findChild<QLineEdit*>("edtCZcode")->setText("A00");
        s->runQuery();
        app.processEvents();
        const QString file = folder + '/' + s->objectName() + ".png";
        s->grab().save(file);
        std::printf("  %s\n", qPrintable(file));
        // Only the daily totals go on to the whole-period shot and the two print pages, so
        // print1.png and print2.png are written once.
        if (s->spec().report != Report::DailyTotals)
            continue;
        // the whole year as well: the days' axis by month
        s->dtpFromDate->setChecked(false);
        s->dtpToDate->setChecked(false);
        s->runQuery();
        app.processEvents();
        s->grab().save(folder + '/' + s->objectName() + "-all.png");
        // the first page of both print formats, as they go to the printer
        QImage page(1240, 1754, QImage::Format_RGB32); // A4 at 150 dpi
        page.fill(Qt::white);
        {
            QTextDocument doc;
            SetupReportDocument(&doc, RenderReportHtml(ShippedReportTemplate(s->spec().templateName), s->model(),
                                                       s->reportVariables()));
            QPainter p(&page);
            p.scale(1.5, 1.5);
            doc.setTextWidth(page.width() / 1.5);
            doc.drawContents(&p, QRectF(0, 0, page.width() / 1.5, page.height() / 1.5));
        }
        page.save(folder + "/print1.png");
        page.fill(Qt::white);
        {
            const GridPrintContent content =
                BuildGridPrint(s->DBGridEh1, s->spec().caption, 0, QStringLiteral("date"), s->periodText());
            // The grid print is laid out inside 60-pixel margins on every side of the page image.
            GridPrintLayout layout(content, &page, QRectF(60, 60, page.width() - 120, page.height() - 120));
            QPainter p(&page);
            layout.paintPage(p, 0);
        }
        page.save(folder + "/print2.png");
        std::printf("  %s/print1.png, print2.png\n", qPrintable(folder));
    }
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const DemoDb::Bench bench(app.arguments());
    const QString dir = bench.dir();
    auto option = [&bench](const char* name, const QString& fallback) { return bench.option(name, fallback); };
    const int rounds = option("--rounds", "5").toInt();
    const QList<int> years = bench.years();
    const QString shotFolder = option("--shots", QString());

    // The same previous month that shots() uses, for the month rows of the table.
    const QDate today = Clock::today();
    const QDate from = QDate(today.year(), today.month(), 1).addMonths(-1);
    const QDate to = from.addMonths(1).addDays(-1);

    // With --shots, only the screenshots are made, on the one-year database, and nothing is timed.
    if (!shotFolder.isEmpty()) {
        if (!DemoDb::open(dir, 1))
            return 1;
        std::printf("screenshots on one year, period %s .. %s:\n", qPrintable(from.toString("yyyy-MM-dd")),
                    qPrintable(to.toString("yyyy-MM-dd")));
        shots(app, shotFolder);
        Db::close();
        return 0;
    }

    // Keyed by years and report value: "5:3" is table details on five years. Only the month rows
    // are kept.
    QHash<QString, double> monthMs, monthCpu; // "<years>:<report>" -> report ms
    for (int y : years) {
        if (!DemoDb::open(dir, y))
            return 1;
        std::printf("\n%d year(s): %s orders, %s lines archived; one month = %s .. %s; best of %d rounds\n", y,
                    qPrintable(count("t_kaiDanDold")), qPrintable(count("t_kaiDanDetailold")),
                    qPrintable(from.toString("yyyy-MM-dd")), qPrintable(to.toString("yyyy-MM-dd")), rounds);
        std::printf("%-14s %-6s %8s | %9s %9s %5s | %9s %9s %5s | %s\n", "report", "period", "rows", "report",
                    "floor", "x", "report", "floor", "x", "same");
        std::printf("%-14s %-6s %8s | %25s | %25s |\n", "", "", "", "processor time, ms", "wall clock, ms");
        for (Report r : StatReports::kAllReports)
            for (bool month : {false, true}) {
                const Measure m = measure(r, month, from, to, rounds);
                std::printf("%-14s %-6s %8lld | %9.1f %9.1f %5.2f | %9.1f %9.1f %5.2f | %s\n", nameOf(r),
                            month ? "month" : "all", qlonglong(m.rows), m.reportCpu, m.floorCpu,
                            m.floorCpu > 0 ? m.reportCpu / m.floorCpu : 0, m.reportMs, m.floorMs,
                            m.floorMs > 0 ? m.reportMs / m.floorMs : 0, m.same ? "yes" : "NO");
                std::fflush(stdout);
                if (month) {
                    monthMs.insert(QString("%1:%2").arg(y).arg(int(r)), m.reportMs);
                    monthCpu.insert(QString("%1:%2").arg(y).arg(int(r)), m.reportCpu);
                }
            }
        // The screenful timings run once, on the last database listed.
        if (y == years.last())
            firstScreenful(app);
        Db::close();
    }
    // The ratio table needs the one-year run and at least one other; big is the last one listed.
    if (years.contains(1) && years.size() > 1) {
        const int big = years.last();
        std::printf("\none month on %d years against one month on 1 year (processor time; wall clock):\n", big);
        for (Report r : StatReports::kAllReports) {
            const QString k1 = QString("1:%1").arg(int(r)), kn = QString("%1:%2").arg(big).arg(int(r));
            // QHash::value gives 0 for a missing key, and a 0 divisor prints a ratio of 0.
            const double a = monthCpu.value(k1), b = monthCpu.value(kn);
            const double wa = monthMs.value(k1), wb = monthMs.value(kn);
            std::printf("  %-14s %7.1f / %7.1f ms = %5.2f;  %7.1f / %7.1f ms = %5.2f\n", nameOf(r), b, a,
                        a > 0 ? b / a : 0, wb, wa, wa > 0 ? wb / wa : 0);
        }
    }
    Prompts::install(nullptr);
    return 0;
}
