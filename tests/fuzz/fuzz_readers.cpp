// libFuzzer entry for one spreadsheet reader (chosen at build time): the input is a whole file,
// every sheet of it is read. Any crash, sanitizer report or hang is a fault of the reader.
#include "admin/services/csvreader.h"
#include "admin/services/xlsbook.h"
#include "admin/services/xlsxreader.h"
#include <QFile>
#include <QString>
#include <cstdint>
#include <unistd.h>

namespace {
// Small limits keep each run short; the checks against them are part of what is fuzzed.
SheetLimits limits()
{
    SheetLimits l;
    l.maxFileBytes = 1 << 20;
    l.maxUnpackedBytes = 16 << 20;
    l.maxRows = 5000;
    l.maxColumns = 256;
    l.maxCells = 100000;
    l.maxTextLength = 4096;
    return l;
}

void readAll(SheetReader* reader)
{
    if (!reader)
        return;
    const QStringList names = reader->sheetNames();
    for (int i = 0; i < names.size(); ++i) {
        SheetTable table;
        QString error;
        reader->read(i, &table, &error);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
#if defined(FUZZ_KIND_csv)
    readAll(CsvReader::fromData(bytes, QStringLiteral("sheet"), &error, limits()).get());
#elif defined(FUZZ_KIND_xlsx)
    readAll(XlsxReader::fromData(bytes, &error, limits()).get());
#else
    // The code the .xls helper runs, FreeXL included; FreeXL reads files only: the input goes
    // to a file of this process in memory.
    static const QString path = QStringLiteral("/dev/shm/hewu-fuzz-%1.xls").arg(::getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    readAll(XlsBook::open(path, &error, limits()).get());
#endif
    return 0;
}
