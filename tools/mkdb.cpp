#include "data/apppaths.h"
#include "tools/demodata.h"
#include "data/schema.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QTextStream>

// hewu-mkdb [--demo [--halls N --tables N --months N --orders-per-day N --members N
//            --employees N --goods N]] <file>
// Writes the delivered database; with --demo also fills it with a busy restaurant's data.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    HewuInitResources();
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    QTextStream out(stdout);
    const QString usage = "usage: hewu-mkdb [--demo [--halls N] [--tables N (per hall)] [--months N]\n"
                          "                 [--orders-per-day N] [--members N] [--employees N] [--goods N]]\n"
                          "                 <database file>\n";
    bool demo = false;
    DemoSize size;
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
            const int v = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
            if (!ok || v < 0) {
                err << "bad value for " << name << "\n" << usage;
                return 2;
            }
            *target = v;
            ++i;
            matched = true;
        }
        if (matched)
            continue;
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
    if (!Schema::buildDatabaseFile(path, &error)) {
        err << "cannot write " << path << ": " << error << "\n";
        return 1;
    }
    if (!demo)
        return 0;
    bool ok = false;
    QElapsedTimer timer;
    timer.start();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "mkdb-demo");
        db.setDatabaseName(path);
        ok = db.open() && DemoData::fill(db, size, &error);
        if (!db.isOpen())
            error = "cannot open the new file";
        db.close();
    }
    QSqlDatabase::removeDatabase("mkdb-demo");
    if (!ok) {
        QFile::remove(path);
        err << "cannot fill " << path << " with the demo data: " << error << "\n";
        return 1;
    }
    out << "demo data written to " << path << " in " << timer.elapsed() << " ms\n";
    return 0;
}
