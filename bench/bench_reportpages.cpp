// Lays out the print of 餐桌营业明细统计表 (the table details, one row per order) over the last
// week and the last month of the one-year demo database, in parts of 200 rows as the print does
// and as one document, and prints the time and the page count of each. One document's table
// layout grows faster than its rows; the parts grow with them. One document is left out above
// --whole-up-to rows (10,000 by default): it takes many minutes.
//
//   bench_reportpages [--dir <folder>] [--days 7,30] [--whole-up-to <rows>]
#include "data/clock.h"
#include "demodb.h"
#include "output/reportlayer.h"
#include "reports/canzhuodetailtj.h"
#include "widgets/datecheckedit.h"
#include <QApplication>
#include <QElapsedTimer>
#include <climits>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const DemoDb::Bench bench(app.arguments());
    if (!DemoDb::open(bench.dir(), 1))
        return 1;
    // an A4 landscape page at 10 mm margins, in layout pixels, less the page number's line
    const QSizeF page(1047, 696);
    const int wholeUpTo = bench.option("--whole-up-to", "10000").toInt();
    for (const QString& d : bench.option("--days", "7,30").split(',')) {
        TfrmCanZhuoDetailTJ screen;
        screen.dtpFromDate->setDate(Clock::today().addDays(-d.toInt()));
        screen.dtpToDate->setDate(Clock::today());
        screen.dtpFromDate->setChecked(true);
        screen.dtpToDate->setChecked(true);
        screen.runQuery();
        const QString html = RenderReportForPrint(screen.spec().templateName,
                                                  {{QString::fromLatin1(kReportDataset), screen.model()}},
                                                  screen.reportVariables());
        std::printf("%s days, %d rows:\n", qPrintable(d), screen.model()->rowCount());
        for (int part : {200, INT_MAX}) {
            if (part == INT_MAX && screen.model()->rowCount() > wholeUpTo)
                continue;
            QElapsedTimer t;
            t.start();
            ReportPages pages;
            LayOutReportPages(html, page, &pages, nullptr, part);
            std::printf("  %-16s %8.0f ms, %d pages\n", part == INT_MAX ? "one document" : "parts of 200",
                        t.nsecsElapsed() / 1e6, pages.pageCount());
            std::fflush(stdout);
        }
    }
    return 0;
}
