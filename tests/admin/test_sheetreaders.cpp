/*
 * Tests SheetReader and its CSV, xls and xlsx back ends on files built in temporary directories.
 * xlsx packages are zipped from XML parts held in constants, xls files come from the project's
 * BiffWriter, and CSV text is encoded several ways. The tests check sheet names, headings, how
 * cells turn into text (shared strings, dates, booleans, formulas), progress callbacks that can
 * cancel, SheetLimits, and that damaged or hostile files fail with a non-empty reason.
 * Helper-process tests swap XlsReader's helper for small /bin/sh scripts and restore the previous
 * helper and timeout with a scope guard, so later slots see the originals.
 */
#include "admin/services/csvreader.h"
#include "admin/services/sheetreader.h"
#include "admin/services/xlsbook.h"
#include "admin/services/xlsreader.h"
#include "admin/services/xlsxreader.h"
#include "output/biffwriter.h"
#include "testenv.h"
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <zip.h>

namespace {
using Parts = QList<QPair<QString, QByteArray>>;

// Writes a zip archive of the parts (compressed as spreadsheet programs do).
bool writeZip(const QString& path, const Parts& parts)
{
    // APPEND_STATUS_CREATE makes a new archive at the path; a null handle means it could not be
    // created.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    // Because of the && chain, writing stops at the first failed entry, but the archive is still
    // closed below.
    for (const auto& [name, data] : parts) {
        // Each entry is deflated at the default level, and the trailing 1 lets minizip write zip64
        // records.
        ok = ok && zipOpenNewFileInZip64(zip, name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                         Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1) == ZIP_OK
            && zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK
            && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // Closes the archive even after a failed entry, so the handle is released in every case; the
    // result is true only if everything succeeded.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// The root relationships point the package at xl/workbook.xml.
const QByteArray kRootRels =
    R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
// Lists two sheets, 员工 (rId1) and 第二页 (rId2), in the order sheetNames() must return them.
const QByteArray kWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr/><sheets><sheet name="员工" sheetId="1" r:id="rId1"/><sheet name="第二页" sheetId="2" r:id="rId2"/></sheets></workbook>)";
// rId1's target is relative to xl/, while rId2's is an absolute package path. The reader must
// resolve both forms to reach the two worksheets.
const QByteArray kWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)";
// Five strings. Index 2 is split into rich-text runs and has a phonetic rPh block that must not
// appear, giving "出生日期". Index 3 keeps its spaces, and index 4 unescapes to "a&b".
const QByteArray kShared =
    R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="5" uniqueCount="5"><si><t>员工编号</t></si><si><t>员工姓名</t></si><si><r><t>出生</t></r><r><rPr><b/></rPr><t>日期</t></r><rPh sb="0" eb="1"><t>しゅっせい</t></rPh></si><si><t xml:space="preserve"> 张三 </t></si><si><t>a&amp;b</t></si></sst>)";
// Style indexes 1 to 4 map to number formats 14 (date), 164 (a custom Chinese date), 22 (date and
// time) and 4 (number). In sheet1, for example, s="3" with 45356.5 becomes "2024-03-05 12:00:00",
// the .5 being noon.
const QByteArray kStyles =
    R"(<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/></numFmts><cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="22"/><xf numFmtId="4"/></cellXfs></styleSheet>)";

// Wraps row XML in a minimal worksheet, so a test can build a sheet from its rows alone.
QByteArray sheetXml(const QByteArray& rows)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        + rows + "</sheetData></worksheet>";
}

// Row 1 mixes shared and inline headings, and row 2 covers number, date, phone, boolean, date-time
// and currency cells. Row 3 is absent, so the reader yields an empty row for it. Row 4's cells
// have no r attribute and take columns A to D in order: the two inline runs join to "102", and the
// formula cell gives its cached "102x".
const QByteArray kSheet1 = sheetXml(
    R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1" t="inlineStr"><is><t>电话</t></is></c><c r="E1" t="inlineStr"><is><t>停用否</t></is></c><c r="F1" t="inlineStr"><is><t>登记时间</t></is></c><c r="G1" t="inlineStr"><is><t>金额</t></is></c></row>)"
    R"(<row r="2"><c r="A2"><v>101</v></c><c r="B2" t="s"><v>3</v></c><c r="C2" s="1"><v>32994</v></c><c r="D2"><v>13800138000</v></c><c r="E2" t="b"><v>0</v></c><c r="F2" s="3"><v>45356.5</v></c><c r="G2" s="4"><v>1234.5</v></c></row>)"
    R"(<row r="4"><c t="inlineStr"><is><r><t>10</t></r><r><t>2</t></r></is></c><c t="s"><v>4</v></c><c s="2"><v>45356</v></c><c t="str"><f>A4&amp;"x"</f><v>102x</v></c></row>)");
// The only cell is B1, so column A's heading is blank and gets the name "F1".
const QByteArray kSheet2 = sheetXml(R"(<row r="1"><c r="B1" t="inlineStr"><is><t>只有</t></is></c></row>)");

// Only sheet1 can be replaced, so the damage tests change one worksheet and keep the rest of the
// package valid.
Parts workbookParts(const QByteArray& sheet1 = kSheet1)
{
    return {{"_rels/.rels", kRootRels},
            {"xl/workbook.xml", kWorkbook},
            {"xl/_rels/workbook.xml.rels", kWorkbookRels},
            {"xl/sharedStrings.xml", kShared},
            {"xl/styles.xml", kStyles},
            {"xl/worksheets/sheet1.xml", sheet1},
            {"xl/worksheets/sheet2.xml", kSheet2}};
}

// QVERIFY in this void helper returns only from the helper on failure; the calling test carries on
// and fails later, when it reads the file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives an empty array when the file cannot be opened.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens the file and reads its first sheet; it is false if either step fails, with the reason in
// error.
bool readFirst(const QString& path, SheetTable* table, QString* error, const SheetLimits& limits = {})
{
    auto reader = SheetReader::open(path, error, limits);
    return reader && reader->read(0, table, error);
}
}

class TestSheetReaders : public QObject {
    Q_OBJECT
private slots:
    void xlsx()
    {
        QTemporaryDir dir;
        // The file name has a space and Chinese characters, so path handling is tested as well.
        const QString path = dir.filePath(QStringLiteral("员工 名单.xlsx"));
        QVERIFY(writeZip(path, workbookParts()));
        QString error;
        auto reader = SheetReader::open(path, &error);
        QVERIFY2(reader, qPrintable(error));
        QCOMPARE(reader->sheetNames(), (QStringList{QStringLiteral("员工"), QStringLiteral("第二页")}));
        SheetTable t;
        QVERIFY2(reader->read(0, &t, &error), qPrintable(error));
        QCOMPARE(t.headings, (QStringList{QStringLiteral("员工编号"), QStringLiteral("员工姓名"), QStringLiteral("出生日期"),
                                          QStringLiteral("电话"), QStringLiteral("停用否"), QStringLiteral("登记时间"),
                                          QStringLiteral("金额")}));
        QCOMPARE(t.rows.size(), 3); // rows 2, 3 (empty) and 4
        // The 11-digit phone comes back whole rather than in exponent form, and the boolean 0
        // becomes "FALSE".
        QCOMPARE(t.rows[0], (QStringList{"101", QStringLiteral(" 张三 "), "1990-05-01", "13800138000", "FALSE",
                                         "2024-03-05 12:00:00", "1234.5"}));
        QVERIFY(t.rows[1].join("").isEmpty());
        QCOMPARE(t.rows[2], (QStringList{"102", "a&b", "2024-03-05", "102x", "", "", ""}));
        // The lookup ignores the leading space in the name it is given.
        QCOMPARE(t.columnOf(QStringLiteral(" 出生日期")), 2);
        QVERIFY(reader->read(1, &t, &error));
        // The blank first heading is named F plus its 1-based column number.
        QCOMPARE(t.headings, (QStringList{"F1", QStringLiteral("只有")}));
        QVERIFY(t.rows.isEmpty());
    }

    // An xlsx file is read in the helper process, as an xls file is: without the helper it is
    // not read at all, and a helper that crashes gives a reason instead of taking the program.
    void xlsxIsReadInTheHelper_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << "missing" << "not a readable Excel workbook (the reader cannot be started)";
        QTest::newRow("crashing") << "crash" << "not a readable Excel workbook";
    }
    void xlsxIsReadInTheHelper()
    {
        QFETCH(QString, helper);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath("book.xlsx");
        QVERIFY(writeZip(path, workbookParts()));
        const QString program = dir.filePath("helper");
        writeFile(program, "#!/bin/sh\nkill -SEGV $$\n");
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        // Keeps the program's own helper path and puts it back when the slot ends, even if a check
        // fails first.
        const QString before = XlsReader::helper();
        const auto restore = qScopeGuard([&] { XlsReader::setHelper(before); });
        XlsReader::setHelper(helper == "missing" ? dir.filePath("missing") : program);
        QString reason;
        // The failure happens at open(), before any sheet is read.
        QVERIFY(!SheetReader::open(path, &reason));
        QCOMPARE(reason, error);
    }

    void csv_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("lastRow");
        QTest::addColumn<int>("rows");
        // The third field is quoted, with doubled quotes, a full-width comma and an embedded LF.
        // The row ends are CRLF.
        const QByteArray text = QStringLiteral("编号,姓名,备注\r\n1,张三,\"说\"\"好\"\"，\n第二行\"\r\n2, 李四 ,x\r\n").toUtf8();
        const QStringList heads = {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("备注")};
        // Spaces around 李四 are kept, so fields are not trimmed.
        const QStringList last = {"2", QStringLiteral(" 李四 "), "x"};
        QTest::newRow("utf-8") << text << heads << last << 2;
        // The UTF-8 BOM is stripped and does not show up in the first heading.
        QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF") + text << heads << last << 2;
        QStringEncoder gb("GB18030");
        // GB18030 bytes have no BOM, yet must decode to the same headings.
        QTest::newRow("gb18030") << QByteArray(gb.encode(QString::fromUtf8(text))) << heads << last << 2;
        QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        QTest::newRow("utf-16 with bom") << QByteArray(utf16.encode(QString::fromUtf8(text))) << heads << last << 2;
        // CR alone ends lines, and the final "3," with no line end still yields two fields, the
        // second empty.
        QTest::newRow("cr line ends, no last line end")
            << QByteArray("a,b\r1,2\r3,") << QStringList{"a", "b"} << QStringList{"3", ""} << 2;
        // Tabs are taken as the separator here, so the comma stays inside "2,5".
        QTest::newRow("tabs") << QByteArray("a\tb\n1\t2,5\n") << QStringList{"a", "b"} << QStringList{"1", "2,5"} << 1;
        // The blank heading becomes F2, the repeated "a" becomes "a1", and the data row's extra
        // fourth column gets the heading F4. The trailing blank lines add no rows.
        QTest::newRow("ragged and blank headings")
            << QByteArray("a,,a\n1,2,3,4\n\n\n") << QStringList{"a", "F2", "a1", "F4"} << QStringList{"1", "2", "3", "4"} << 1;
    }

    void csv()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, lastRow);
        QFETCH(int, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath("list.csv");
        writeFile(path, bytes);
        SheetTable t;
        QString error;
        QVERIFY2(readFirst(path, &t, &error), qPrintable(error));
        QCOMPARE(t.headings, headings);
        QCOMPARE(t.rows.size(), rows);
        QCOMPARE(t.rows.last(), lastRow);
        // Only the rows built from text, with three headings and two rows, check the quoted
        // multi-line field.
        if (rows == 2 && headings.size() == 3)
            QCOMPARE(t.rows[0][2], QStringLiteral("说\"好\"，\n第二行"));
    }

    // The project's own xls writer makes the file FreeXL reads.
    void xls()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("餐桌.xls"));
        BiffWriter w;
        const int s = w.addSheet(QStringLiteral("餐桌"));
        w.setText(s, 0, 0, QStringLiteral("餐桌编号"));
        w.setText(s, 0, 1, QStringLiteral("容纳人数"));
        w.setText(s, 0, 2, QStringLiteral("开台日期"));
        w.setText(s, 1, 0, "A01");
        w.setNumber(s, 1, 1, 6);
        // A number with a date format comes back as "2024-03-05".
        w.setNumber(s, 1, 2, 45356, "yyyy\\-mm\\-dd");
        w.setText(s, 2, 0, "A02");
        // The fractional count stays "2.5", and the unwritten third cell reads as "".
        w.setNumber(s, 2, 1, 2.5);
        w.addSheet("second");
        QVERIFY(w.save(path));
        QString error;
        auto reader = SheetReader::open(path, &error);
        QVERIFY2(reader, qPrintable(error));
        QCOMPARE(reader->sheetNames(), (QStringList{QStringLiteral("餐桌"), "second"}));
        SheetTable t;
        QVERIFY2(reader->read(0, &t, &error), qPrintable(error));
        QCOMPARE(t.headings, (QStringList{QStringLiteral("餐桌编号"), QStringLiteral("容纳人数"), QStringLiteral("开台日期")}));
        QCOMPARE(t.rows, (QList<QStringList>{{"A01", "6", "2024-03-05"}, {"A02", "2.5", ""}}));
        // Stopping ends the helper's run; the next read starts afresh.
        QVERIFY(!reader->read(0, &t, &error, [](int) { return false; }));
        QCOMPARE(error, QStringLiteral("cancelled"));
        // After the cancelled run, reading the other sheet and then sheet 0 again both succeed in
        // full.
        QVERIFY2(reader->read(1, &t, &error), qPrintable(error));
        QVERIFY(reader->read(0, &t, &error));
        QCOMPARE(t.rows.size(), 2);
    }

    // FreeXL scans the first directory sector's entries and converts each name with the byte
    // count the entry states; more than a name field holds is refused before FreeXL runs.
    void xlsDirectoryChecked_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("safe");
        QTest::newRow("as written") << "" << true;
        // 64 bytes is the size of a directory entry's name field, so 64 is accepted and 65 is one
        // too many.
        QTest::newRow("a name of 64 bytes") << "name 0 64" << true;
        QTest::newRow("a name of 65 bytes") << "name 0 65" << false;
        // With 128-byte entries, a 512-byte sector holds entries 0 to 3, so entry 3 is the last
        // one scanned.
        QTest::newRow("the last entry's name of 65535 bytes") << "name 3 65535" << false;
        QTest::newRow("directory beyond the end") << "start 4000" << false;
        // Sector 8388607 gives (8388607 + 1) * 512 = 2^32, an offset that no longer fits in 32
        // bits.
        QTest::newRow("directory at an offset past 32 bits") << "start 8388607" << false;
        // A sector shift of 10 is neither of the two values the format allows (9 and 12).
        QTest::newRow("sector size unknown") << "shift 10" << false;
        // Cutting at 300 leaves less than the 512-byte header.
        QTest::newRow("header cut short") << "cut 300" << false;
    }

    void xlsDirectoryChecked()
    {
        QFETCH(QString, damage);
        QFETCH(bool, safe);
        QTemporaryDir dir;
        const QString path = dir.filePath("book.xls");
        BiffWriter w;
        w.setText(w.addSheet("s"), 0, 0, "a");
        QVERIFY(w.save(path));
        QByteArray bytes = readAll(path);
        const QStringList words = damage.split(' ');
        // Header offset 48 holds the first directory sector. Sector n starts at (n + 1) * 512
        // because the header fills the first 512 bytes, so sector 1 starts at 1024.
        const quint32 directory = (qFromLittleEndian<quint32>(bytes.constData() + 48) + 1) * 512;
        QVERIFY(directory + 512 <= quint32(bytes.size()));
        if (words[0] == "name")
            qToLittleEndian<quint16>(words[2].toUShort(), bytes.data() + directory + words[1].toInt() * 128 + 64);
        else if (words[0] == "start")
            qToLittleEndian<quint32>(words[1].toUInt(), bytes.data() + 48);
        else if (words[0] == "shift")
            qToLittleEndian<quint16>(words[1].toUShort(), bytes.data() + 30);
        else if (words[0] == "cut")
            bytes.truncate(words[1].toInt());
        writeFile(path, bytes);
        // The check is made on the file alone; when it fails, both the low-level XlsBook and the
        // general SheetReader must refuse the file with a reason.
        QCOMPARE(XlsBook::directoryIsSafe(path), safe);
        QString error;
        if (!safe) {
            QVERIFY(!XlsBook::open(path, &error));
            QVERIFY(!SheetReader::open(path, &error));
            QVERIFY(!error.isEmpty());
        }
    }

    // The helper that reads .xls files for the program may crash, hang or write nonsense: the
    // reader then gives a reason, as for a damaged file. The script answers one run ("names"
    // lists the sheets, "sheet" reads one) as the row says and the other one correctly.
    void xlsHelperFaults_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error"); // how the reason starts; empty: the sheet is read
        const QString unreadable = QStringLiteral("not a readable Excel 97-2003 workbook");
        QTest::newRow("answers correctly") << "none" << QByteArray() << QString();
        QTest::newRow("crashes listing") << "names" << QByteArray("kill -SEGV $$") << unreadable;
        QTest::newRow("crashes reading") << "sheet" << QByteArray(R"(printf 'R\0\0\0\0'; kill -SEGV $$)") << unreadable;
        QTest::newRow("hangs") << "sheet" << QByteArray(R"(printf 'R\0\0\0\0'; exec sleep 20)")
                               << unreadable + " (the reader does not answer)";
        QTest::newRow("writes text") << "names" << QByteArray("echo Segmentation fault") << unreadable;
        QTest::newRow("ends early") << "names" << QByteArray(R"(printf 'S\0\0\0\1s')") << unreadable;
        QTest::newRow("finishes, exit code 3") << "names" << QByteArray(R"(printf 'S\0\0\0\1sZ\0\0\0\0'; exit 3)")
                                               << unreadable;
        QTest::newRow("frame after the end") << "names" << QByteArray(R"(printf 'S\0\0\0\1sZ\0\0\0\0S\0\0\0\1t')")
                                             << unreadable;
        QTest::newRow("no sheets") << "names" << QByteArray(R"(printf 'Z\0\0\0\0')") << unreadable;
        QTest::newRow("frame of 4 GB") << "sheet" << QByteArray(R"(printf 'R\0\0\0\0C\377\377\377\377')") << unreadable;
        QTest::newRow("cell before a row") << "sheet" << QByteArray(R"(printf 'C\0\0\0\1aZ\0\0\0\0')") << unreadable;
        QTest::newRow("row wider than the limit")
            << "sheet" << QByteArray(R"(printf 'R\0\0\0\0C\0\0\0\1aC\0\0\0\1bC\0\0\0\1cZ\0\0\0\0')") << unreadable;
        QTest::newRow("percent beyond 100") << "sheet" << QByteArray(R"(printf 'P\0\0\0\1\377Z\0\0\0\0')") << unreadable;
        QTest::newRow("refuses with a reason") << "names" << QByteArray(R"(printf 'E\0\0\0\5nope!'; exit 1)") << "nope!";
        QTest::newRow("cannot be started") << "missing" << QByteArray() << unreadable + " (the reader cannot be started)";
    }

    void xlsHelperFaults()
    {
        QFETCH(QString, run);
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString program = dir.filePath("helper");
        // The script runs the row's answer and exits 0 when its first argument equals run.
        // Otherwise it gives the correct output, checked below: one sheet "s", and for the sheet a
        // heading "a", one row "x" and a progress report of 50.
        writeFile(program, "#!/bin/sh\nif [ \"$1\" = " + run.toUtf8() + " ]; then\n" + answer
                               + "\nexit 0\nfi\nif [ \"$1\" = names ]; then\n"
                                 R"(printf 'S\0\0\0\1sP\0\0\0\1\0Z\0\0\0\0')"
                                 "\nelse\n"
                                 R"(printf 'R\0\0\0\0C\0\0\0\1aP\0\0\0\1\62R\0\0\0\0C\0\0\0\1xZ\0\0\0\0')"
                                 "\nfi\n");
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        const QString helper = XlsReader::helper();
        const int timeout = XlsReader::quietTimeout();
        const auto restore = qScopeGuard([&] {
            XlsReader::setHelper(helper);
            XlsReader::setQuietTimeout(timeout);
        });
        XlsReader::setHelper(run == "missing" ? dir.filePath("missing") : program);
        // A 500 ms quiet limit makes the hanging script, which sleeps 20 s, fail quickly; the
        // final check allows at most 10 s.
        XlsReader::setQuietTimeout(500);
        const QString path = dir.filePath("book.xls");
        writeFile(path, "any");
        SheetLimits limits;
        // Two columns at most, so the script row with three cells exceeds the limit.
        limits.maxColumns = 2;
        QString reason;
        QElapsedTimer timer;
        timer.start();
        auto reader = XlsReader::open(path, &reason, limits);
        // open() runs the "names" step, so a reader exists only when that step is answered
        // correctly, that is, for faults in the "sheet" step or for no fault.
        QCOMPARE(bool(reader), run == "sheet" || error.isEmpty());
        SheetTable t;
        if (reader) {
            QCOMPARE(reader->sheetNames(), QStringList{"s"});
            QList<int> seen;
            const bool read = reader->read(0, &t, &reason, [&seen](int percent) {
                seen << percent;
                return true;
            });
            QCOMPARE(read, error.isEmpty());
            if (read) {
                QCOMPARE(t.headings, QStringList{"a"});
                QCOMPARE(t.rows, QList<QStringList>{{"x"}});
                QVERIFY(seen.contains(50));
                // Progress passes through the script's 50 and ends at 100.
                QCOMPARE(seen.last(), 100);
                return;
            }
        }
        // Only the start is compared, because some reasons add a detail such as "(the reader does
        // not answer)".
        QVERIFY2(reason.startsWith(error), qPrintable(reason));
        QVERIFY(timer.elapsed() < 10000);
    }

    void unreadable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("xls cut short") << "xls-truncated";
        QTest::newRow("xls announcing a huge sheet") << "xls-dimensions";
        QTest::newRow("xlsx cut short") << "xlsx-truncated";
        QTest::newRow("xlsx without workbook") << "xlsx-noworkbook";
        QTest::newRow("xlsx with an entity bomb") << "xlsx-entities";
        QTest::newRow("xlsx naming a missing shared string") << "xlsx-badstring";
        QTest::newRow("xlsx rows out of order") << "xlsx-order";
        QTest::newRow("xlsx zip bomb") << "xlsx-bomb";
        QTest::newRow("xlsx cell far beyond the columns") << "xlsx-column";
        QTest::newRow("csv with an open quote") << "csv-quote";
        QTest::newRow("binary file named csv") << "csv-binary";
        QTest::newRow("picture named xls") << "png";
        QTest::newRow("empty file") << "empty";
    }

    // Malformed, cut or hostile files give a reason, never a table or a crash.
    void unreadable()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        SheetLimits limits;
        // A 4 MiB limit on unpacked data, which the zip-bomb case must exceed.
        limits.maxUnpackedBytes = 4 * 1024 * 1024;
        QString path = dir.filePath("file.xlsx");
        if (kind.startsWith("xls-")) {
            path = dir.filePath("file.xls");
            BiffWriter w;
            const int s = w.addSheet("s");
            // 300 text rows give the file enough records that cutting it to two thirds ends inside
            // the sheet data.
            for (int r = 0; r < 300; ++r)
                w.setText(s, r, 0, QString("row %1 with some text").arg(r));
            QVERIFY(w.save(path));
            QByteArray bytes = readAll(path);
            if (kind == "xls-truncated") {
                bytes.truncate(bytes.size() * 2 / 3);
            } else {
                // Finds the record this pattern starts; the bytes after it are rewritten so the
                // file announces a far larger sheet than it holds.
                const qsizetype at = bytes.indexOf(QByteArray("\x00\x02\x0E\x00", 4));
                QVERIFY(at > 0);
                bytes[at + 8] = 0x00; // last row + 1: 65536
                bytes[at + 9] = 0x00;
                bytes[at + 10] = 0x01;
                bytes[at + 14] = 0x00; // last column + 1: 256
                bytes[at + 15] = 0x01;
            }
            writeFile(path, bytes);
        } else if (kind == "xlsx-truncated") {
            QVERIFY(writeZip(path, workbookParts()));
            QByteArray bytes = readAll(path);
            writeFile(path, bytes.left(bytes.size() / 2));
        } else if (kind == "xlsx-noworkbook") {
            QVERIFY(writeZip(path, {{"hello.txt", "hi"}}));
        } else if (kind == "xlsx-entities") {
            // The nested entities expand &c; to 1000 characters; reading a worksheet with such a
            // DTD must fail.
            QByteArray bomb = R"(<?xml version="1.0"?><!DOCTYPE x [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>)";
            QVERIFY(writeZip(path, workbookParts(bomb + R"(<worksheet><sheetData><row r="1"><c t="inlineStr"><is><t>&c;</t></is></c></row></sheetData></worksheet>)")));
        } else if (kind == "xlsx-badstring") {
            // Index 99, while the shared-string table has only five entries.
            QVERIFY(writeZip(path, workbookParts(sheetXml(R"(<row r="1"><c t="s"><v>99</v></c></row>)"))));
        } else if (kind == "xlsx-order") {
            // Row 5 comes before row 2.
            QVERIFY(writeZip(path, workbookParts(sheetXml(R"(<row r="5"><c><v>1</v></c></row><row r="2"><c><v>1</v></c></row>)"))));
        } else if (kind == "xlsx-bomb") {
            // 20 MiB of spaces deflates to under 1 MiB on disk, so only the unpacked-size limit
            // can refuse it.
            QByteArray rows = sheetXml(QByteArray(20 * 1024 * 1024, ' '));
            QVERIFY(writeZip(path, workbookParts(rows)));
            QVERIFY(QFileInfo(path).size() < 1024 * 1024);
        } else if (kind == "xlsx-column") {
            // XFD is the last column of the xlsx grid, number 16384.
            QVERIFY(writeZip(path, workbookParts(sheetXml(R"(<row r="1"><c r="XFD1"><v>1</v></c></row>)"))));
        } else if (kind == "csv-quote") {
            path = dir.filePath("file.csv");
            // The quote opened in the second line is never closed.
            writeFile(path, "a,b\n1,\"open quote\n2,3\n");
        } else if (kind == "csv-binary") {
            path = dir.filePath("file.csv");
            writeFile(path, QByteArray("a,b\n\x00\x01\x02\x03", 8));
        } else if (kind == "png") {
            path = dir.filePath("file.xls");
            // A PNG signature under an .xls name must be refused, not read as a workbook.
            writeFile(path, QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
        } else {
            path = dir.filePath("file.xlsx");
            // A zero-byte file with an .xlsx name.
            writeFile(path, {});
        }
        SheetTable t;
        QString error;
        QVERIFY(!readFirst(path, &t, &error, limits));
        QVERIFY(!error.isEmpty());
    }

    // A reader gives up when asked to stop.
    void progressCanStop()
    {
        QByteArray text = "a,b\n";
        // 200000 rows, so the read reports progress several times before it ends.
        for (int i = 0; i < 200000; ++i)
            text += QByteArray::number(i) + ",x\n";
        QString error;
        auto reader = CsvReader::fromData(text, "s", &error);
        QVERIFY(reader);
        QList<int> seen;
        SheetTable t;
        // The callback returns false once the percentage reaches 30, and read() then fails.
        QVERIFY(!reader->read(0, &t, &error, [&](int percent) {
            seen << percent;
            return percent < 30;
        }));
        QVERIFY(seen.size() > 1);
        // A later read without a callback starts over and returns all 200000 rows.
        QVERIFY(reader->read(0, &t, &error));
        QCOMPARE(t.rows.size(), 200000);
    }

    void dateFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("date");
        QTest::addColumn<bool>("time");
        // General, plain number and scientific formats are neither dates nor times, even though
        // the E in the scientific format is a letter.
        QTest::newRow("general") << "General" << false << false;
        QTest::newRow("number") << "#,##0.00" << false << false;
        QTest::newRow("scientific") << "0.00E+00" << false << false;
        QTest::newRow("date") << "yyyy/mm/dd" << true << false;
        // The letters inside quotes are literal, but yyyy, m and d outside them still make this a
        // date.
        QTest::newRow("chinese date") << "yyyy\"年\"m\"月\"d\"日\"" << true << false;
        QTest::newRow("minutes") << "h:mm" << false << true;
        QTest::newRow("both") << "yyyy-mm-dd hh:mm:ss" << true << true;
        // Elapsed hours in brackets count as a time without a date.
        QTest::newRow("elapsed") << "[h]:mm:ss" << false << true;
        // A bracketed currency-and-locale prefix is not read as a time or date.
        QTest::newRow("currency in brackets") << "[$￥-804]#,##0.00" << false << false;
        // "days" contains d, a, y and s, but it is quoted, so it does not count as a date.
        QTest::newRow("quoted letters") << "0.0\"days\"" << false << false;
    }

    void dateFormats()
    {
        QFETCH(QString, format);
        QFETCH(bool, date);
        QFETCH(bool, time);
        bool d = false, t = false;
        // Both flags start false, and dateParts sets each one from the format string alone.
        SheetText::dateParts(format, &d, &t);
        QCOMPARE(d, date);
        QCOMPARE(t, time);
    }
};

HEWU_TEST(TestSheetReaders)
#include "test_sheetreaders.moc"
