// Times letting go of the scroll bar at 1/6, 2/6 .. 5/6 of the unfiltered item details
// (商品销售明细表) on demo databases of one and five years: the jump and the painting of the rows
// shown there. First right after the query (the query takes the marks with its first page, on
// its worker), then in the result's own order once any marks left are taken in the background
// (how long that took, with the largest event-loop gap meanwhile), then sorted by an indexed
// and by an unindexed column.
//
//   bench_jumps [--dir <folder>] [--years 1,5] [--rounds N (3)] [--sorted F_KDcode,F_goodName]
//
// The demo databases are shared with bench_reports (<folder>, default /tmp/hewu-bench).
#include "data/apppaths.h"
#include "data/database.h"
#include "data/session.h"
#include "data/sqlpagemodel.h"
#include "demodb.h"
#include "loopgap.h"
#include "widgets/prompts.h"
#include "reports/gooddetailtj.h"
#include "widgets/datagrid.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <cstdio>

namespace {

double best(const QList<double>& v) { return v.isEmpty() ? 0 : *std::min_element(v.begin(), v.end()); }

// One jump: the scroll bar set to at/6 of its range (and `rows` further on) and the rows
// there painted.
double jumpMs(TfrmGoodDetailTJ& screen, int at, int rows = 0)
{
    QScrollBar* bar = screen.DBGridEh1->verticalScrollBar();
    QElapsedTimer t;
    t.start();
    bar->setValue(std::min(bar->maximum(), int(qint64(bar->maximum()) * at / 6) + rows));
    screen.DBGridEh1->viewport()->repaint();
    return t.nsecsElapsed() / 1e6;
}

void printJumps(const char* what, const QList<double>& ms)
{
    QStringList parts;
    for (double v : ms)
        parts << QString::number(v, 'f', 1);
    std::printf("  %-44s %s ms (largest %.1f)\n", what, qPrintable(parts.join(" / ")),
                ms.isEmpty() ? 0.0 : *std::max_element(ms.begin(), ms.end()));
    std::fflush(stdout);
}

// Lets the grid take in the rows it shows in steps after a reset (millions of rows come into
// the view half a million at a time); returns how long that took.
double waitForRows(QApplication& app, TfrmGoodDetailTJ& screen)
{
    QElapsedTimer t;
    t.start();
    DataGrid* grid = screen.DBGridEh1;
    while (grid->gridModel()->rowCount() < grid->recordCount())
        app.processEvents(QEventLoop::AllEvents, 5);
    return t.nsecsElapsed() / 1e6;
}

// Runs the query and waits for the marks; returns how long they took to take.
double queryAndMark(QApplication& app, TfrmGoodDetailTJ& screen, double* gapMs)
{
    screen.tbQuery->click();
    screen.DBGridEh1->viewport()->repaint();
    const LoopGap::Figures f = LoopGap::measure([&] {
        while (!screen.model()->marksComplete()
               || screen.DBGridEh1->gridModel()->rowCount() < screen.DBGridEh1->recordCount())
            app.processEvents(QEventLoop::AllEvents, 5);
    });
    *gapMs = f.largestGapMs;
    return f.wallMs;
}

// Jumps to 1/6 .. 5/6, the best of `rounds` rounds for each.
QList<double> jumps(TfrmGoodDetailTJ& screen, int rounds)
{
    QList<QList<double>> each(5);
    for (int round = 0; round < rounds; ++round) {
        // each round lands 5,000 rows further on: no page of an earlier round is still kept
        for (int i = 1; i <= 5; ++i)
            each[i - 1] << jumpMs(screen, i, round * 5000);
    }
    QList<double> out;
    for (const QList<double>& v : each)
        out << best(v);
    return out;
}

int sectionOf(TfrmGoodDetailTJ& screen, const QString& field)
{
    const auto& columns = screen.DBGridEh1->gridModel()->columns();
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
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
    const int rounds = std::max(1, option("--rounds", "3").toInt());
    const QList<int> years = bench.years();
    const QStringList sorted = option("--sorted", "F_KDcode,F_goodName").split(',', Qt::SkipEmptyParts);

    for (int y : years) {
        if (!DemoDb::open(dir, y))
            return 1;
        TfrmGoodDetailTJ screen;
        screen.resize(1100, 700);
        screen.show();
        app.processEvents();

        // right after the query: a mark the query did not take, the jump takes itself
        screen.tbQuery->click();
        screen.DBGridEh1->viewport()->repaint();
        std::printf("\n%d year(s): item details, unfiltered, %lld rows\n", y, qlonglong(screen.model()->rowCount()));
        std::printf("  all rows in the view %.0f ms after the first screenful\n", waitForRows(app, screen));
        QList<double> cold;
        for (int i : {3, 5, 1, 4, 2})
            cold << jumpMs(screen, i);
        printJumps("at 3/6, 5/6, 1/6, 4/6, 2/6 after 查询:", cold);

        double gap = 0;
        const double markMs = queryAndMark(app, screen, &gap);
        std::printf("  marks left taken while idle in %.0f ms; largest event-loop gap meanwhile %.1f ms\n", markMs, gap);
        printJumps("at 1/6 .. 5/6 in the own order:", jumps(screen, rounds));

        for (const QString& field : sorted) {
            const int section = sectionOf(screen, field);
            if (section < 0)
                continue;
            for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                QElapsedTimer t;
                t.start();
                // as a click on the title sorts: the first record becomes the current one
                screen.DBGridEh1->gridModel()->sort(section, order);
                screen.DBGridEh1->setCurrentRecord(0);
                screen.DBGridEh1->viewport()->repaint();
                const double sortMs = t.nsecsElapsed() / 1e6;
                waitForRows(app, screen);
                QList<double> ms;
                for (int i = 1; i <= 5; ++i)
                    ms << jumpMs(screen, i);
                const QString what = QString("sorted by %1 %2 (sort %3 ms):")
                                         .arg(field, order == Qt::AscendingOrder ? "asc" : "desc")
                                         .arg(sortMs, 0, 'f', 0);
                printJumps(qPrintable(what), ms);
                // once marked, the same jumps again
                ms.clear();
                for (int i = 1; i <= 5; ++i)
                    ms << jumpMs(screen, i);
                printJumps("  the same jumps again:", ms);
            }
        }
        screen.close();
        Db::close();
    }
    Prompts::install(nullptr);
    return 0;
}
