// The inputs kept from fuzzing the spreadsheet readers (tests/fuzz/corpus: inputs that reach
// new code; tests/fuzz/crashes: inputs that once crashed a reader), read as the import reads a
// chosen file: each gives its sheets or a reason, never a crash.
#include "admin/services/sheetreader.h"
#include "testenv.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestFuzzInputs : public QObject {
    Q_OBJECT
private slots:
    void inputsAreReadOrRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        const QDir root(QStringLiteral(HEWU_SOURCE_DIR "/tests/fuzz"));
        int rows = 0;
        for (const char* set : {"corpus", "crashes"}) {
            for (const QString kind : {"csv", "xlsx", "xls"}) {
                const QDir dir(root.filePath(QString("%1/%2").arg(set, kind)));
                for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
                    QTest::newRow(qPrintable(QString("%1/%2/%3").arg(set, kind, name))) << kind << dir.filePath(name);
                    ++rows;
                }
            }
        }
        if (rows == 0)
            QTest::newRow("no inputs kept") << QString() << QString();
    }
    void inputsAreReadOrRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QVERIFY2(!kind.isEmpty(), "tests/fuzz holds no inputs");
        QTemporaryDir dir;
        // The import picks the reader by what a file holds, and takes text files by their name.
        const QString path = dir.filePath("input." + kind);
        QVERIFY(QFile::copy(file, path));
        QString error;
        const std::unique_ptr<SheetReader> reader = SheetReader::open(path, &error);
        if (!reader) {
            QVERIFY(!error.isEmpty());
            return;
        }
        const QStringList names = reader->sheetNames();
        for (int i = 0; i < names.size(); ++i) {
            SheetTable table;
            QString reason;
            if (!reader->read(i, &table, &reason)) {
                QVERIFY2(!reason.isEmpty(), qPrintable(names[i]));
                continue;
            }
            for (const QStringList& row : table.rows)
                QCOMPARE(row.size(), table.headings.size());
        }
    }
};
HEWU_TEST(TestFuzzInputs)
#include "test_fuzzinputs.moc"
