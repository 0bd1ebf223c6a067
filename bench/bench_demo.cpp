#include "data/apppaths.h"
#include "data/clock.h"
#include "tools/demodata.h"
#include "data/schema.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

// bench_demo [--keep <file>]
// Builds a fresh database, fills it with the demo data at the benchmark size (2,000 tables in
// 10 halls, a year of business at about 274 orders a day, some 100,000 orders) and prints the time
// DemoData::fill took and the row counts. With --keep the database is written to <file>.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    HewuInitResources();
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    QTemporaryDir dir;
    QString path = dir.path() + "/bench.mdb";
    const int keep = args.indexOf("--keep");
    if (keep > 0 && keep + 1 < args.size())
        path = args[keep + 1];

    DemoSize size;
    size.halls = 10;
    size.tablesPerHall = 200;
    size.months = 12;
    size.ordersPerDay = 274;
    size.members = 3000;
    size.employees = 60;
    size.goods = 200;

    QString error;
    QElapsedTimer build;
    build.start();
    if (!Schema::buildDatabaseFile(path, &error)) {
        out << "cannot build " << path << ": " << error << "\n";
        return 1;
    }
    const qint64 buildMs = build.elapsed();

    qint64 fillMs = 0;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench");
        db.setDatabaseName(path);
        if (!db.open()) {
            out << "cannot open " << path << "\n";
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        ok = DemoData::fill(db, size, &error);
        fillMs = timer.elapsed();
        if (ok) {
            out << "rows:";
            for (const char* t : {"t_czInfo", "t_Goods", "t_member", "t_kaiDanDold", "t_kaiDanDetailold", "t_jieZ",
                                  "t_kaiDanD", "t_kaiDanDetail", "t_YuDingD", "t_YuDingDold", "t_xuFeiRec",
                                  "JiaoBanR", "LogRec", "T_goodJHrec"}) {
                QSqlQuery q(db);
                q.exec(QString("select count(*) from %1").arg(t));
                q.next();
                out << " " << t << "=" << q.value(0).toLongLong();
            }
            out << "\n";
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("bench");
    if (!ok) {
        out << "fill failed: " << error << "\n";
        return 1;
    }
    out << "schema build: " << buildMs << " ms\n";
    out << "DemoData::fill (10 halls x 200 tables, 12 months x 274 orders/day): " << fillMs << " ms\n";
    out << "file size: " << QFileInfo(path).size() / (1024 * 1024) << " MB\n";
    return 0;
}
