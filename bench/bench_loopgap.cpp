// The longest time the window's event loop was blocked during each long operation, on demo
// databases of one and five years: a timer stamps every 10 ms while the operation runs as a
// menu command would run it, and the largest gap between stamps is printed beside the time.
// A gap over 100 ms is marked OVER. The operations: the eight reports' 查询 over every day, a
// sort of the item details by a column, the print of a report over a month and over two days
// and the exports of a grid of two days, backup, restore, clearing the archived years (on the backup, opened in place of
// the demo file) and compaction. Compaction through its progress dialog is also set beside
// the same integrity check and VACUUM run bare on the file.
//
//   bench_loopgap [--dir <folder>] [--years 1,5] [--only <part of a name> | compaction]
//   (--only keeps the operations whose name holds the text: those that need a screen opened
//   by an earlier one, the exports and the grid print, only beside it)
//
// To measure another operation, add an LoopGap::Operation to the list in operationsFor().
// The demo databases are shared with bench_reports (<folder>, default /tmp/hewu-bench);
// compaction rewrites them in place, with the same rows.
#include "data/apppaths.h"
#include "data/database.h"
#include "data/helperlib.h"
#include "data/session.h"
#include "admin/backup.h"
#include "admin/services/dataclearing.h"
#include "data/clock.h"
#include "data/sqlpagemodel.h"
#include "demodb.h"
#include "output/gridexport.h"
#include "quietprompts.h"
#include "reports/canzhuodetailtj.h"
#include "reports/canzhuototaltj.h"
#include "reports/fwempdetailtj.h"
#include "reports/fwemptotaltj.h"
#include "reports/gooddetailtj.h"
#include "reports/goodtotaltj.h"
#include "reports/yingyedetailtj.h"
#include "reports/yingyetotaltj.h"
#include "widgets/datagrid.h"
#include "widgets/datecheckedit.h"
#include "widgets/prompts.h"
#include "loopgap.h"
#include "widgets/longwork.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

// The work compaction does, with nothing around it: integrity check, then VACUUM.
double bareCompactionMs(const QString& path)
{
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK)
        sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return t.nsecsElapsed() / 1e6;
}

// Prints into a PDF file instead of the preview window; saves exports where it is told.
class BenchPrompts : public QuietPrompts {
public:
    QString folder;
    void printPreview(QWidget*, const QString&, const std::function<void(QPrinter*)>& paint) override
    {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder + "/print.pdf");
        paint(&printer);
    }
    QString saveFileName(QWidget*, const QString&, const QString& proposed, const QStringList&, int*) override
    {
        return folder + "/" + proposed;
    }
};

using ScreenMaker = std::function<StatScreen*()>;

// One report screen for the operations that need it, queried before the timer starts.
struct Screen {
    std::unique_ptr<StatScreen> screen;
    void open(const ScreenMaker& make, QWidget* window, int days)
    {
        screen.reset(make());
        screen->setParent(window, Qt::Window);
        screen->show();
        if (days > 0) {
            screen->dtpFromDate->setDate(Clock::today().addDays(-days));
            screen->dtpToDate->setDate(Clock::today());
        }
        screen->dtpFromDate->setChecked(days > 0);
        screen->dtpToDate->setChecked(days > 0);
    }
};

QList<LoopGap::Operation> operationsFor(QWidget* window, const QString& dir, int years, const QString& scratch)
{
    const QString path = DemoDb::path(dir, years);
    const QString backup = scratch + "/backup.mdb";
    QList<LoopGap::Operation> ops;
    auto screen = std::make_shared<Screen>();
    const QList<QPair<const char*, ScreenMaker>> reports = {
        {"日营业额汇总统计", [] { return new TfrmYingYeTotalTJ; }},
        {"日营业额明细统计", [] { return new TfrmYingYeDetailTJ; }},
        {"餐桌营业额汇总统计", [] { return new TfrmCanZhuoTotalTJ; }},
        {"餐桌营业明细统计表", [] { return new TfrmCanZhuoDetailTJ; }},
        {"商品销售汇总统计", [] { return new TfrmGoodTotalTJ; }},
        {"商品销售明细统计", [] { return new TfrmGoodDetailTJ; }},
        {"服务人员收款汇总统计", [] { return new TfrmFWempTotalTJ; }},
        {"服务人员收款明细统计", [] { return new TfrmFWempDetailTJ; }},
    };
    for (const auto& [caption, make] : reports)
        ops << LoopGap::Operation{QStringLiteral("查询 %1, every day").arg(QString::fromUtf8(caption)),
                                  [screen] { screen->screen->runQuery(); },
                                  [screen, make, window] { screen->open(make, window, 0); }};
    ops << LoopGap::Operation{
        "sort 商品销售明细统计 by 单号 desc",
        [screen] {
            SqlPageModel* model = screen->screen->model();
            model->sort(model->fieldIndex("F_KDcode"), Qt::DescendingOrder);
            screen->screen->DBGridEh1->viewport()->repaint();
        },
        [screen, window] {
            screen->open([] { return new TfrmGoodDetailTJ; }, window, 0);
            screen->screen->runQuery();
        }};
    ops << LoopGap::Operation{"sort 商品销售明细统计 by 金额 asc (order read on a worker)", [screen] {
                                  DataGrid* grid = screen->screen->DBGridEh1;
                                  const auto& columns = grid->gridModel()->columns();
                                  for (int i = 0; i < columns.size(); ++i)
                                      if (columns[i].field.compare("F_totalprice", Qt::CaseInsensitive) == 0)
                                          grid->gridModel()->sort(i, Qt::AscendingOrder);
                                  grid->viewport()->repaint();
                              }};
    ops << LoopGap::Operation{
        "sort 服务人员收款明细统计 by 应收 desc (scratch table, order read in steps)",
        [screen] {
            DataGrid* grid = screen->screen->DBGridEh1;
            const auto& columns = grid->gridModel()->columns();
            for (int i = 0; i < columns.size(); ++i)
                if (columns[i].field.compare("F_YSprice", Qt::CaseInsensitive) == 0)
                    grid->gridModel()->sort(i, Qt::DescendingOrder);
            screen->screen->DBGridEh1->viewport()->repaint();
        },
        [screen, window] {
            screen->open([] { return new TfrmFWempDetailTJ; }, window, 0);
            screen->screen->runQuery();
        }};
    ops << LoopGap::Operation{"print 餐桌营业明细统计表, a month", [screen] { screen->screen->printFormat1(); },
                              [screen, window] {
                                  screen->open([] { return new TfrmCanZhuoDetailTJ; }, window, 30);
                                  screen->screen->runQuery();
                              }};
    ops << LoopGap::Operation{"print 餐桌营业明细统计表, two days", [screen] { screen->screen->printFormat1(); },
                              [screen, window] {
                                  screen->open([] { return new TfrmCanZhuoDetailTJ; }, window, 2);
                                  screen->screen->runQuery();
                              }};
    ops << LoopGap::Operation{"export the same to Excel",
                              [screen] { ExportToExcel(screen->screen->DBGridEh1, "bench", false); }};
    ops << LoopGap::Operation{"export the same to a csv file",
                              [screen] { ExportToFile(screen->screen->DBGridEh1, "bench", 5); }};
    ops << LoopGap::Operation{"print the same grid",
                              [screen] { PrintGrid(screen->screen->DBGridEh1, "bench", 1, "", ""); },
                              [screen] {}};
    ops << LoopGap::Operation{"backup", [window, backup] {
                                  bool damaged = false;
                                  RunBackup(window, backup, &damaged);
                              },
                              [screen] { screen->screen.reset(); }};
    ops << LoopGap::Operation{"restore", [window, backup, path] {
                                  Db::close();
                                  RunRestore(window, backup, path);
                                  Db::openAgain(path);
                              }};
    ops << LoopGap::Operation{"clearing the archive up to half a year ago (on the backup)",
                              [window] {
                                  const QDateTime cutOff = Clock::now().addMonths(-6);
                                  RunDatabaseWork(window, QStringLiteral("正在清除数据，请稍候…"), [&](WorkProgress& p) {
                                      return bool(DataClearing::clear({DataClearing::History}, cutOff, &p));
                                  });
                              },
                              [backup] {
                                  Db::close();
                                  Db::openAgain(backup);
                              }};
    // 压缩修复数据 as the main window runs it: the connection closed, the work on a worker
    // thread behind the progress dialog, the connection opened again.
    ops << LoopGap::Operation{
        "compaction (progress dialog)",
        [window, path] {
            Db::close();
            RunLongWork(window, QStringLiteral("正在压缩修复数据库，请稍候…"),
                        [&path](WorkProgress& progress) { return CompactDatabase(path, QString(), &progress); });
            Db::openAgain(path);
        },
        [path, backup] {
            Db::close();
            QFile::remove(backup);
            Db::openAgain(path);
        }};
    return ops;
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
    const QList<int> years = bench.years();
    // --only <text>: the operations whose name holds the text (compaction: that alone)
    const QString only = option("--only", QString());
    const bool compactionOnly = only == QLatin1String("compaction");

    // the window shows Chinese text before anything is measured, as the main window does, so
    // that loading the font is not counted against the first dialog
    QLabel window(QStringLiteral("禾梧餐饮娱乐管理软件：营业统计、数据备份与恢复"));
    window.resize(1000, 700);
    window.show();
    app.processEvents();
    BenchPrompts prompts;
    QTemporaryDir scratch(dir + "/loopgap-XXXXXX");
    prompts.folder = scratch.path();
    for (int y : years) {
        Prompts::install(&prompts);
        if (!DemoDb::open(dir, y))
            return 1;
        std::printf("\n%d year(s): %s\n", y, qPrintable(DemoDb::path(dir, y)));
        if (!compactionOnly) {
            QList<LoopGap::Operation> ops = operationsFor(&window, dir, y, scratch.path());
            ops.removeLast(); // compaction is measured below, beside the bare run
            if (!only.isEmpty())
                ops.removeIf([&](const LoopGap::Operation& op) { return !op.name.contains(only); });
            LoopGap::measureAll(ops);
            Db::close();
            QFile::remove(scratch.path() + "/backup.mdb");
            Db::openAgain(DemoDb::path(dir, y));
        }
        if (!only.isEmpty() && !QStringLiteral("compaction").contains(only)) {
            Db::close();
            continue;
        }
        // compaction bare and with the dialog, twice each in turn; the faster of each
        const QList<LoopGap::Operation> ops{operationsFor(&window, dir, y, scratch.path()).last()};
        QList<double> bare, dialog;
        for (int round = 0; round < 2; ++round) {
            Db::close();
            bare << bareCompactionMs(DemoDb::path(dir, y));
            Db::openAgain(DemoDb::path(dir, y));
            dialog << LoopGap::measureAll(ops).first().wallMs;
        }
        const double b = *std::min_element(bare.begin(), bare.end());
        const double d = *std::min_element(dialog.begin(), dialog.end());
        std::printf("  compaction bare (integrity_check + VACUUM): %.1f ms; with its dialog %.1f ms = %.2fx\n", b, d,
                    b > 0 ? d / b : 0);
        Db::close();
    }
    Prompts::install(nullptr);
    return 0;
}
