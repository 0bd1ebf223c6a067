#include "admin/services/xlsbook.h"
#include "admin/services/xlsreader.h"
#include "output/biffwriter.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <sys/resource.h>

namespace {
// Processor time of this process and its finished children, in milliseconds.
qint64 cpuMs()
{
    qint64 ms = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u{};
        getrusage(who, &u);
        ms += (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
    }
    return ms;
}
}

// bench_xlsread [rows [file]]
// Writes a workbook of <rows> rows (default 65,000) by 10 columns, half text and half numbers,
// (to <file> when given, to be kept)
// and times listing its sheets and reading the sheet two ways: with FreeXL in this process
// (XlsBook) and through the hewu-xlsread helper as the import reads (XlsReader). Best of 3.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    XlsReader::setHelper(QStringLiteral(HEWU_XLSREAD));
    QTextStream out(stdout);
    const int rows = argc > 1 ? qBound(2, atoi(argv[1]), BiffWriter::kMaxRows) : 65000;
    QTemporaryDir dir;
    const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath("bench.xls");
    {
        BiffWriter w;
        const int s = w.addSheet("data");
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 10; ++c) {
                if (c % 2)
                    w.setNumber(s, r, c, r * 10.5 + c);
                else
                    w.setText(s, r, c, QStringLiteral("文本 %1-%2").arg(r).arg(c));
            }
        if (!w.save(path))
            return 1;
    }
    out << "workbook: " << rows << " rows x 10 columns, " << QFileInfo(path).size() / 1024 << " kB\n";
    auto time = [&](const char* what, auto open) {
        qint64 best = -1;
        qint64 bestCpu = -1;
        qsizetype cells = 0;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            const qint64 cpu = cpuMs();
            QString error;
            SheetTable table;
            auto reader = open(&error);
            if (!reader || !reader->read(0, &table, &error)) {
                out << what << ": " << error << "\n";
                return;
            }
            const qint64 ms = t.elapsed();
            best = best < 0 ? ms : qMin(best, ms);
            bestCpu = bestCpu < 0 ? cpuMs() - cpu : qMin(bestCpu, cpuMs() - cpu);
            cells = (table.rows.size() + 1) * table.headings.size();
        }
        out << what << ": " << best << " ms, processor " << bestCpu << " ms (" << cells << " cells)\n";
    };
    time("FreeXL in process", [&](QString* e) { return XlsBook::open(path, e); });
    time("through the helper", [&](QString* e) { return XlsReader::open(path, e); });
    return 0;
}
