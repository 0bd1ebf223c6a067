// hewu-samples <folder>: writes the import's sample spreadsheets into the program folder.
#include "admin/importsamples.h"
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: hewu-samples <program folder>\n");
        return 2;
    }
    QString error;
    if (!WriteImportSamples(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "hewu-samples: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
