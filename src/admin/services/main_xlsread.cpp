// hewu-xlsread reads spreadsheet workbooks for the program, in a process of its own and under
// a cap on its memory: Excel 97-2003 workbooks (.xls) with FreeXL, Excel workbooks (.xlsx) with
// XlsxReader. Whatever a damaged or hostile file does to a reader (FreeXL reading past its
// buffers, a zip bomb's unpacked parts) ends here, and the program only sees frames it checks
// (XlsReader).
//   hewu-xlsread names <file> <limits>           the sheets' names
//   hewu-xlsread sheet <file> <limits> <index>   the cells of a sheet, row by row
// <limits> are the SheetLimits "fileBytes,unpackedBytes,sheets,rows,columns,cells,textLength".
// The frames (admin/services/xlsframes.h) go to standard output; the exit code is 0 after Done,
// 1 after Failed and 2 for wrong arguments.
#include "admin/services/xlsbook.h"
#include "admin/services/xlsframes.h"
#include "admin/services/xlsxreader.h"
#include <QFile>
#include <climits>
#include <cstdio>
#include <new>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
// FreeXL 1.0.6 loses a sheet's cell array when a file states the sheet's size twice; the memory
// is FreeXL's and goes with this short process. Leaks of any other code are still reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfreexl.so\n"; }
#endif

namespace {
QByteArray g_out;

void flush()
{
    std::fwrite(g_out.constData(), 1, size_t(g_out.size()), stdout);
    std::fflush(stdout);
    g_out.clear();
}

void put(XlsFrames::Type type, const QByteArray& payload = {})
{
    XlsFrames::append(g_out, type, payload);
    if (g_out.size() >= 64 * 1024 || type == XlsFrames::Percent)
        flush();
}

int failed(const QString& reason)
{
    put(XlsFrames::Failed, reason.left(200).toUtf8());
    flush();
    return 1;
}

int done()
{
    put(XlsFrames::Done);
    flush();
    return 0;
}

bool parseLimits(const QString& text, SheetLimits* limits)
{
    const QStringList parts = text.split(',');
    if (parts.size() != 7)
        return false;
    qint64 v[7];
    for (int i = 0; i < 7; ++i) {
        bool ok = false;
        v[i] = parts[i].toLongLong(&ok);
        if (!ok || v[i] <= 0 || (i >= 2 && i != 5 && v[i] > INT_MAX))
            return false;
    }
    limits->maxFileBytes = v[0];
    limits->maxUnpackedBytes = v[1];
    limits->maxSheets = int(v[2]);
    limits->maxRows = int(v[3]);
    limits->maxColumns = int(v[4]);
    limits->maxCells = v[5];
    limits->maxTextLength = int(v[6]);
    return true;
}

bool isXlsx(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
}

// The sheet as the reader gives it: the headings as row 1, then the rows.
int readXlsx(const QString& mode, const QString& path, const SheetLimits& limits, int index)
{
    QString error;
    const std::unique_ptr<XlsxReader> book = XlsxReader::open(path, &error, limits);
    if (!book)
        return failed(error);
    if (mode == "names") {
        for (const QString& name : book->sheetNames())
            put(XlsFrames::SheetName, name.toUtf8());
        return done();
    }
    SheetTable table;
    const bool read = book->read(index, &table, &error, [](int percent) {
        put(XlsFrames::Percent, QByteArray(1, char(qBound(0, percent, 100))));
        return true;
    });
    if (!read)
        return failed(error);
    auto putRow = [](const QStringList& row) {
        put(XlsFrames::Row);
        for (const QString& cell : row)
            put(XlsFrames::Cell, cell.toUtf8());
    };
    putRow(table.headings);
    for (const QStringList& row : std::as_const(table.rows))
        putRow(row);
    return done();
}
}

int main(int argc, char** argv)
{
    const QString mode = argc > 1 ? QString::fromUtf8(argv[1]) : QString();
    SheetLimits limits;
    bool ok = false;
    const int index = argc == 5 ? QByteArray(argv[4]).toInt(&ok) : -1;
    if (!((mode == "names" && argc == 4) || (mode == "sheet" && argc == 5 && ok && index >= 0))
        || !parseLimits(QString::fromUtf8(argv[3]), &limits)) {
        std::fputs("usage: hewu-xlsread names <file> <limits> | sheet <file> <limits> <index>\n", stderr);
        return 2;
    }
    // A damaged file may make a reader allocate without end (FreeXL, or an xlsx part that
    // unpacks to far more than it looks); it then fails to allocate instead of taking the
    // machine's memory. (AddressSanitizer reserves far more address space.)
#if !defined(__SANITIZE_ADDRESS__)
    const rlim_t cap = rlim_t(1) << 30;
    const rlimit limit{cap, cap};
    setrlimit(RLIMIT_AS, &limit);
#endif
    QString error;
    const QString path = QFile::decodeName(argv[2]);
    if (isXlsx(path)) {
        try {
            return readXlsx(mode, path, limits, index);
        } catch (const std::bad_alloc&) {
            // Unwinding gave the memory back: the program hears why instead of a crash.
            g_out.clear();
            return failed(QStringLiteral("the workbook needs more memory than the import may use"));
        }
    }
    const std::unique_ptr<XlsBook> book = XlsBook::open(
        path, &error, limits, mode == "names" ? XlsBook::Content::Names : XlsBook::Content::Cells);
    if (!book)
        return failed(error);
    if (mode == "names") {
        for (const QString& name : book->sheetNames())
            put(XlsFrames::SheetName, name.toUtf8());
        return done();
    }
    const bool read = book->readRows(
        index,
        [](const QStringList& row) {
            put(XlsFrames::Row);
            for (const QString& cell : row)
                put(XlsFrames::Cell, cell.toUtf8());
            return true;
        },
        &error,
        [](int percent) {
            put(XlsFrames::Percent, QByteArray(1, char(qBound(0, percent, 100))));
            return true;
        });
    return read ? done() : failed(error);
}
