/*
 * Creates a database for the application, either as a local SQLite file or as tables in an empty
 * PostgreSQL server database, and with --demo also fills it with generated rows sized by the
 * number options. Arguments are parsed first: the number options may appear in any order, and
 * exactly one other argument names the target. A connection string takes the server path, where
 * the demo rows are added through a callback run by the schema builder. A file target is written
 * in place, or, with --demo, under a temporary name that is renamed at the end. The exit code is 2
 * for usage errors, 1 for failures and 0 for success.
 */
#include "data/apppaths.h"
#include "data/database.h"
#include "tools/demodata.h"
#include "data/schema.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTextStream>

// hewu-mkdb [--demo [--halls N --tables N --months N --orders-per-day N --members N
//            --employees N --goods N]] <file | connection string>
// Writes the delivered database; with --demo also fills it with a busy restaurant's data.
// Given a libpq connection string ("host=db1 dbname=hewu user=hewu") or URI
// ("postgresql://hewu@db1/hewu") it creates the tables and rows in that server database,
// which must be empty.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    HewuInitResources();
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    QTextStream out(stdout);
    const QString usage = "usage: hewu-mkdb [--demo [--halls N] [--tables N (per hall)] [--months N]\n"
                          "                 [--orders-per-day N] [--members N] [--employees N] [--goods N]]\n"
                          "                 <database file | connection string>\n"
                          "A connection string (\"host=db1 dbname=hewu user=hewu\" or postgresql://...) names\n"
                          "an empty database on a PostgreSQL server; the password comes from ~/.pgpass.\n";
    bool demo = false;
    DemoSize size;
    // Each option overwrites the DemoSize field it points at, and fields not given keep their
    // defaults. The options are accepted without --demo, but size is then never read.
    const QList<QPair<QString, int*>> numbers = {
        {"--halls", &size.halls},         {"--tables", &size.tablesPerHall},
        {"--months", &size.months},       {"--orders-per-day", &size.ordersPerDay},
        {"--members", &size.members},     {"--employees", &size.employees},
        {"--goods", &size.goods},
    };
    QString path;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--demo") {
            demo = true;
            continue;
        }
        bool matched = false;
        for (const auto& [name, target] : numbers) {
            if (a != name)
                continue;
            bool ok = false;
            // An option given last has no value, so ok stays false and the run exits with 2. Zero
            // is accepted, so "--months 0" sets months to 0, while "--months -1" is refused.
            const int v = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
            if (!ok || v < 0) {
                err << "bad value for " << name << "\n" << usage;
                return 2;
            }
            *target = v;
            // Skips the consumed value so it is not taken as the path.
            ++i;
            matched = true;
        }
        if (matched)
            continue;
        // An unknown option or a second positional argument is a usage error, so the path is set
        // at most once.
        if (a.startsWith("--") || !path.isEmpty()) {
            err << usage;
            return 2;
        }
        path = a;
    }
    if (path.isEmpty()) {
        err << usage;
        return 2;
    }
    QString error;
    if (Db::isConnectionString(path)) {
        bool parsed = false;
        const Db::ServerSettings server = Db::parseConnectionString(path, &parsed);
        if (!parsed) {
            err << "cannot read the connection string: " << path << "\n";
            return 2;
        }
        QElapsedTimer timer;
        timer.start();
        bool ok = false;
        const bool connected = Db::connectServer(server, "mkdb-server", &error);
        if (connected) {
            QSqlDatabase db = QSqlDatabase::database("mkdb-server", false);
            // The callback gets the same connection as the schema builder. Without --demo it
            // returns true, so only the schema is created.
            ok = Schema::buildServerDatabase(db, &error, [&](QSqlDatabase& d, QString* e) {
                return !demo || DemoData::fillRows(d, size, e);
            });
            db.close();
        }
        // The QSqlDatabase handle went out of scope above, so the connection can be removed
        // without Qt warning that it is still in use. This happens before either error return.
        QSqlDatabase::removeDatabase("mkdb-server");
        if (!connected) {
            err << "cannot connect to the server " << server.address() << ": " << error << "\n";
            return 1;
        }
        if (!ok) {
            err << "cannot create the database on " << server.address() << ": " << error << "\n";
            return 1;
        }
        out << (demo ? "database with demo data created on " : "database created on ") << server.address() << " in "
            << timer.elapsed() << " ms\n";
        return 0;
    }
    if (!demo) {
        if (!Schema::buildDatabaseFile(path, &error)) {
            err << "cannot write " << path << ": " << error << "\n";
            return 1;
        }
        return 0;
    }
    // An existing target is refused before any temporary file is touched.
    if (QFileInfo::exists(path)) {
        err << "cannot write " << path << ": file exists: " << path << "\n";
        return 1;
    }
    // The whole demo database, data included, is built under a temporary name and renamed into
    // place last: a run killed on the way leaves no file at the target, and the next run starts
    // afresh.
    const QString temp = path + ".demo";
    // Clears the temporary file and its SQLite journal left by an earlier run that was killed.
    for (const QString& leftover : {temp + "-journal", temp})
        QFile::remove(leftover);
    if (!Schema::buildDatabaseFile(temp, &error)) {
        err << "cannot write " << temp << ": " << error << "\n";
        return 1;
    }
    bool ok = false;
    QElapsedTimer timer;
    timer.start();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "mkdb-demo");
        db.setDatabaseName(temp);
        // If open fails, the fill is skipped by the short-circuit and the next line supplies the
        // message.
        ok = db.open() && DemoData::fill(db, size, &error);
        if (!db.isOpen())
            error = "cannot open the new file";
        db.close();
    }
    QSqlDatabase::removeDatabase("mkdb-demo");
    // QFile::rename does not overwrite, so a file that appeared at path during the fill makes this
    // fail.
    if (ok && !QFile::rename(temp, path)) {
        ok = false;
        error = "cannot rename " + temp + " to " + path;
    }
    if (!ok) {
        // Any failure removes the temporary file, so no partial demo database remains.
        QFile::remove(temp);
        err << "cannot fill " << path << " with the demo data: " << error << "\n";
        return 1;
    }
    // The time covers the fill and rename, but not the schema build done earlier.
    out << "demo data written to " << path << " in " << timer.elapsed() << " ms\n";
    return 0;
}
