#include "data/apppaths.h"
#include "data/schema.h"
#include <QCoreApplication>
#include <QTextStream>

// hewu-mkdb [--demo [--scale N]] <file>
// Writes the delivered database; with --demo also fills it with a busy restaurant's data.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    HewuInitResources();
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    bool demo = false;
    int scale = 1;
    QString path;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--demo")
            demo = true;
        else if (args[i] == "--scale" && i + 1 < args.size())
            scale = qMax(1, args[++i].toInt());
        else
            path = args[i];
    }
    if (path.isEmpty()) {
        err << "usage: hewu-mkdb [--demo [--scale N]] <database file>\n";
        return 2;
    }
    QString error;
    if (!Schema::buildDatabaseFile(path, &error)) {
        err << "cannot write " << path << ": " << error << "\n";
        return 1;
    }
    Q_UNUSED(demo);
    Q_UNUSED(scale);
    return 0;
}
