/*
 * Builds the demo databases the benchmarks share, opens them, and reads a benchmark's command
 * line. path names each file after the schema, and open builds that file when it is missing. It
 * creates the tables and fills them over a private connection, then opens the finished file as the
 * shared connection. Bench holds the arguments, and option, years and the folder all read from
 * them.
 */
#include "demodb.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/memory.h"
#include "data/session.h"
#include "quietprompts.h"
#include "data/schema.h"
#include "tools/demodata.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <cstdio>

namespace DemoDb {

QString path(const QString& dir, int years)
{
    // The file name carries the first 8 hex digits of a SHA-1 over every create statement joined
    // by ';'. Any change to a statement gives another name, so a file built for another schema is
    // left unused.
    const QByteArray schema = Schema::createStatements().join(';').toUtf8();
    const QString tag = QCryptographicHash::hash(schema, QCryptographicHash::Sha1).toHex().left(8);
    return QString("%1/demo-%2y-%3.mdb").arg(dir).arg(years).arg(tag);
}

bool open(const QString& dir, int years)
{
    const QString file = path(dir, years);
    // A file that already exists is reused as it is, and its contents are not checked.
    if (!QFileInfo::exists(file)) {
        std::printf("building %s (%d year(s) of demo data)...\n", qPrintable(file), years);
        std::fflush(stdout);
        QElapsedTimer t;
        t.start();
        QString error;
        if (!Schema::buildDatabaseFile(file, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        // With 10 halls of 200 tables there are 2,000 tables. months is 12 × years, so --years 5
        // gives 60 months of business.
        DemoSize size;
        size.halls = 10;
        size.tablesPerHall = 200;
        size.months = 12 * years;
        size.ordersPerDay = 274;
        size.members = 3000;
        size.employees = 60;
        size.goods = 200;
        {
            // The fill runs on its own named connection so the shared connection stays untouched
            // until Db::open below.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench-fill");
            db.setDatabaseName(file);
            const bool ok = db.open() && DemoData::fill(db, size, &error);
            db.close();
            if (!ok) {
                QSqlDatabase::removeDatabase("bench-fill");
                // A file that failed to fill is deleted, so the next run builds it again instead
                // of reusing a partial database.
                QFile::remove(file);
                std::fprintf(stderr, "demo data: %s\n", qPrintable(error));
                return false;
            }
        }
        QSqlDatabase::removeDatabase("bench-fill");
        std::printf("  built in %.1f s\n", t.elapsed() / 1000.0);
    }
    QString error;
    if (!Db::open(file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

Bench::Bench(const QStringList& arguments) : m_args(arguments)
{
    // the allocator as the program sets it
    SpreadMemoryReleases();
    HewuInitResources();
    // The object is static because Prompts::install keeps the pointer after the constructor
    // returns.
    static QuietPrompts prompts;
    Prompts::install(&prompts);
    Login().OperName = "admin";
    m_dir = option("--dir", QDir::tempPath() + "/hewu-bench");
    QDir().mkpath(m_dir);
    AppPaths::setProgramDir(QCoreApplication::applicationDirPath() + "/../bin");
}

QString Bench::option(const char* name, const QString& fallback) const
{
    const int i = m_args.indexOf(name);
    // The name is searched from index 0 but must be found past it, and a value must follow. A
    // trailing "--dir" with nothing after it falls back to the default.
    return i > 0 && i + 1 < m_args.size() ? m_args[i + 1] : fallback;
}

QList<int> Bench::years() const
{
    QList<int> years;
    // "1,5" gives [1, 5]. A piece that is not a number becomes 0.
    for (const QString& y : option("--years", "1,5").split(','))
        years << y.toInt();
    return years;
}
}
