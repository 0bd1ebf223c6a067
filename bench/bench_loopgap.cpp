// The longest time the window's event loop was blocked during each long operation, on demo
// databases of one and five years: a timer stamps every 10 ms while the operation runs as a
// menu command would run it, and the largest gap between stamps is printed beside the time.
// A gap over 100 ms is marked OVER. Compaction through its progress dialog is also set beside
// the same integrity check and VACUUM run bare on the file.
//
//   bench_loopgap [--dir <folder>] [--years 1,5]
//
// To measure another operation, add an LoopGap::Operation to the list in operationsFor().
// The demo databases are shared with bench_reports (<folder>, default /tmp/hewu-bench);
// compaction rewrites them in place, with the same rows.
#include "data/apppaths.h"
#include "data/database.h"
#include "data/helperlib.h"
#include "data/session.h"
#include "demodb.h"
#include "widgets/prompts.h"
#include "loopgap.h"
#include "widgets/longwork.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWidget>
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

QList<LoopGap::Operation> operationsFor(QWidget* window, const QString& dir, int years)
{
    const QString path = DemoDb::path(dir, years);
    QList<LoopGap::Operation> ops;
    // 压缩修复数据 as the main window runs it: the connection closed, the work on a worker
    // thread behind the progress dialog, the connection opened again.
    ops << LoopGap::Operation{
        "compaction (progress dialog)",
        [window, path] {
            Db::close();
            RunLongWork(window, QStringLiteral("正在压缩修复数据库，请稍候…"),
                        [&path](WorkProgress& progress) { return CompactDatabase(path, QString(), &progress); });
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

    QWidget window;
    window.resize(1000, 700);
    window.show();
    app.processEvents();
    for (int y : years) {
        if (!DemoDb::open(dir, y))
            return 1;
        std::printf("\n%d year(s): %s\n", y, qPrintable(DemoDb::path(dir, y)));
        // bare and with the dialog, twice each in turn; the faster of each
        const QList<LoopGap::Operation> ops = operationsFor(&window, dir, y);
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
