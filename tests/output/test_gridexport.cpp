/*
 * Exercises grid export and printing end to end. It covers Excel number and date format
 * translation, .xlsx workbooks, the .txt, .csv, .htm, .rtf and .xls file exports, the stand-alone
 * BiffWriter, print content, pagination and stepped work that can be cancelled. Each test builds a
 * DataGrid over a QStandardItemModel and answers the dialogs through TestEnv's scripted prompts
 * (file, filter and yes/no answers). It then reads the written file back with readers that do not
 * depend on the writer: an XML walk of the zipped .xlsx parts, FreeXL for .xls cell values, and a
 * compound-file walk that yields raw BIFF records for page setup and names. Print state carries
 * over between calls, so print tests call ResetGridPrintState before and after and fix the Clock
 * so the printed date is stable.
 */
#include "output/biffwriter.h"
#include "data/clock.h"
#include "widgets/datagrid.h"
#include "output/gridexport.h"
#include "testenv.h"
#include "widgets/longwork.h"
#include <QProgressDialog>
#include <QPushButton>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>
#include <freexl.h>

namespace {

// Wraps a value in a fresh item under Qt::EditRole, the role the grid reads back for formatting.
// The caller's model takes ownership when the row is appended.
QStandardItem* item(const QVariant& v)
{
    auto* i = new QStandardItem;
    i->setData(v, Qt::EditRole);
    return i;
}

// Columns: 编号, 备注 (hidden), 名称, 金额 ",0.00##", 数量 "0.##", 时间 "yyyy-MM-dd hh:nn", 说明.
// Rows: a full one, one with an unset time, one with an unset-date text and no amount.
void buildGrid(DataGrid& grid)
{
    // The model is parented to the grid, so it is freed with it; setSourceModel below does not
    // need to manage its lifetime.
    auto* m = new QStandardItemModel(0, 7, &grid);
    m->setHorizontalHeaderLabels({"F_code", "F_hidden", "F_name", "F_price", "F_qty", "F_time", "F_memo"});
    m->appendRow({item("A1"), item("h1"), item("张三"), item(1234.5), item(5.0), item("2024-03-05 14:30:00"),
                  item("逗号,和\"引号\"")});
    m->appendRow({item("A2"), item("h2"), item("李四"), item(10.0), item(2.5), item("1900-08-14 00:00:00"),
                  item("第二行")});
    // Row three covers the blank cases: a null amount, a zero quantity (which must still print as
    // "0"), an empty time string, and a memo holding only an unset date with a trailing space,
    // which the exports are expected to write as blank.
    m->appendRow({item("A3"), item("h3"), item("王五"), item(QVariant()), item(0.0), item(""), item("1900-08-14 ")});
    // footerType 2 on the amount makes the footer row a sum, 1234.5 + 10 = 1244.50, with the null
    // amount of row three adding nothing. alignment 2 shows up as align="right" in the HTML
    // export.
    GridColumn price{"F_price", "金额"};
    price.displayFormat = ",0.00##";
    price.footerType = 2;
    price.alignment = 2;
    GridColumn qty{"F_qty", "数量"};
    qty.displayFormat = "0.##";
    GridColumn time{"F_time", "时间", 120};
    time.displayFormat = "yyyy-MM-dd hh:nn";
    GridColumn hidden{"F_hidden", "备注"};
    hidden.visible = false;
    GridColumn code{"F_code", "编号"};
    // footerType 1 puts the fixed footerValue text in the footer row instead of an aggregate.
    code.footerType = 1;
    code.footerValue = "合计";
    // The order in this list is the grid's column order, and it matches the model's field order.
    // The hidden column therefore sits at sheet column B, which later tests expect to stay empty.
    grid.setBuiltInColumns({code, hidden, {"F_name", "名称"}, price, qty, time, {"F_memo", "说明", 150}});
    grid.setSourceModel(m);
}

// The cells of the first sheet of an .xlsx file: reference -> value (strings resolved) and
// the number format of its style.
struct XlsxCell {
    QString value;
    QString format;
};
// Reads three parts of the workbook in sequence: shared strings first, then styles, then the
// sheet, because a cell's t="s" value is an index into the strings and its s attribute is an index
// into cellXfs.
QMap<QString, XlsxCell> readXlsx(const QString& path, QString* sheetName = nullptr)
{
    // Concatenates every <t> inside one <si>, so rich-text runs split over several <t> elements
    // come back as one string.
    QStringList strings;
    QXmlStreamReader ss(unzipEntry(path, "xl/sharedStrings.xml"));
    QString cur;
    bool inSi = false;
    while (!ss.atEnd()) {
        ss.readNext();
        if (ss.isStartElement() && ss.name() == u"si") {
            inSi = true;
            cur.clear();
        } else if (ss.isStartElement() && ss.name() == u"t" && inSi) {
            cur += ss.readElementText();
        } else if (ss.isEndElement() && ss.name() == u"si") {
            strings << cur;
            inSi = false;
        }
    }
    // Ids 0 and 49 are built-in formats that styles.xml does not list, so they are seeded here.
    // Ids defined in the file overwrite or add entries.
    QMap<int, QString> numFmts{{0, "General"}, {49, "@"}};
    QList<int> xfFormats;
    QXmlStreamReader st(unzipEntry(path, "xl/styles.xml"));
    // The same <xf> element also appears under cellStyleXfs. Only the cellXfs list is indexed by a
    // cell's s attribute, so the flag restricts collection to that block.
    bool inCellXfs = false;
    while (!st.atEnd()) {
        st.readNext();
        if (st.isStartElement() && st.name() == u"numFmt")
            numFmts[st.attributes().value("numFmtId").toInt()] = st.attributes().value("formatCode").toString();
        else if (st.isStartElement() && st.name() == u"cellXfs")
            inCellXfs = true;
        else if (st.isEndElement() && st.name() == u"cellXfs")
            inCellXfs = false;
        else if (inCellXfs && st.isStartElement() && st.name() == u"xf")
            xfFormats << st.attributes().value("numFmtId").toInt();
    }
    // Every <sheet> element overwrites the result, so the name of the last sheet read is the one
    // returned.
    if (sheetName) {
        QXmlStreamReader wb(unzipEntry(path, "xl/workbook.xml"));
        while (!wb.atEnd())
            if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == u"sheet")
                *sheetName = wb.attributes().value("name").toString();
    }
    QMap<QString, XlsxCell> cells;
    QXmlStreamReader sh(unzipEntry(path, "xl/worksheets/sheet1.xml"));
    QString ref, type;
    int style = 0;
    while (!sh.atEnd()) {
        sh.readNext();
        // A cell is recorded when its <c> opens, with an empty value. A styled cell without a <v>
        // child therefore exists in the map with an empty value, while a column that was never
        // written has no entry at all; the hidden-column checks rely on this difference.
        if (sh.isStartElement() && sh.name() == u"c") {
            ref = sh.attributes().value("r").toString();
            type = sh.attributes().value("t").toString();
            // A missing s attribute gives 0, and xfFormats.value returns 0 for an index past the
            // end, so such cells report "General".
            style = sh.attributes().value("s").toInt();
            cells[ref] = {QString(), numFmts.value(xfFormats.value(style))};
        } else if (sh.isStartElement() && sh.name() == u"v") {
            const QString v = sh.readElementText();
            // Only t="s" cells are looked up in the shared-string table. Numbers, including date
            // serials, stay as the raw text of <v>.
            cells[ref].value = type == "s" ? strings.value(v.toInt()) : v;
        }
    }
    return cells;
}

struct XlsCell {
    int type = FREEXL_CELL_NULL;
    QString text;
    double number = 0;
};
struct XlsFile {
    QStringList sheets;
    QList<QList<QList<XlsCell>>> cells; // sheet, row, column
    bool ok = false;
};
// Loads every sheet into memory through FreeXL. ok stays false only when the file cannot be
// opened, so callers must check it before indexing cells.
XlsFile readXls(const QString& path)
{
    XlsFile out;
    const void* h = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &h) != FREEXL_OK)
        return out;
    unsigned int count = 0;
    freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned short s = 0; s < count; ++s) {
        const char* name = nullptr;
        freexl_get_worksheet_name(h, s, &name);
        out.sheets << QString::fromUtf8(name);
        freexl_select_active_worksheet(h, s);
        unsigned int rows = 0;
        unsigned short cols = 0;
        freexl_worksheet_dimensions(h, &rows, &cols);
        QList<QList<XlsCell>> sheet;
        for (unsigned int r = 0; r < rows; ++r) {
            QList<XlsCell> row;
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                XlsCell cell;
                // A cell FreeXL cannot read keeps the default NULL type. Integers and doubles both
                // land in number; every other non-null type, dates included, is taken from
                // text_value, which is why a date cell is compared as "2024-03-05 14:30:00".
                if (freexl_get_cell_value(h, r, c, &v) == FREEXL_OK) {
                    cell.type = v.type;
                    if (v.type == FREEXL_CELL_INT)
                        cell.number = v.value.int_value;
                    else if (v.type == FREEXL_CELL_DOUBLE)
                        cell.number = v.value.double_value;
                    else if (v.type != FREEXL_CELL_NULL)
                        cell.text = QString::fromUtf8(v.value.text_value);
                }
                row << cell;
            }
            sheet << row;
        }
        out.cells << sheet;
    }
    freexl_close(h);
    out.ok = true;
    return out;
}

// The records of the Workbook stream of an .xls file, each with the sheet it belongs to (-1 for
// the workbook globals, then 0, 1, ... in stream order).
struct BiffRecord {
    int sheet = -1;
    quint16 type = 0;
    QByteArray data;
};
// Walks the compound-file container directly. It builds the sector allocation table, follows the
// directory chain to the "Workbook" entry, then splits that stream into length-prefixed records.
// No bounds are checked, so the input must be a well-formed file written by this program.
QList<BiffRecord> readBiffRecords(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    auto u16at = [&](const QByteArray& a, qint64 at) { return qFromLittleEndian<quint16>(a.constData() + at); };
    auto u32at = [&](const QByteArray& a, qint64 at) { return qFromLittleEndian<quint32>(a.constData() + at); };
    // The header stores the sector size as a power of two. For a shift of 9, sectors are 512
    // bytes.
    const int sector = 1 << u16at(b, 30);
    // Sector numbering starts after the header, which occupies one sector's worth of bytes: with
    // 512-byte sectors, sector 0 begins at byte 512 and sector 3 at byte 2048.
    auto offset = [&](quint32 s) { return qint64(s + 1) * sector; };
    QList<quint32> fatSectors; // from the header, then from the chain of DIFAT sectors
    // The header lists up to 109 table sectors. Files larger than that need the extra chain walked
    // in the next loop, and the large-sheet test below produces one.
    for (int i = 0; i < 109; ++i)
        fatSectors << u32at(b, 76 + 4 * i);
    // Each extra sector holds sector/4 - 1 entries. Its last 4 bytes name the next sector in the
    // chain, and the header's count at 72 bounds the walk.
    for (quint32 d = u32at(b, 68), n = 0; n < u32at(b, 72); d = u32at(b, offset(d) + sector - 4), ++n)
        for (int i = 0; i < sector / 4 - 1; ++i)
            fatSectors << u32at(b, offset(d) + 4 * i);
    QList<quint32> fat;
    // The header count at 44 says how many listed sectors actually hold the table. Each
    // contributes sector/4 entries, for example 128 for 512-byte sectors.
    for (quint32 i = 0; i < u32at(b, 44); ++i)
        for (int k = 0; k < sector / 4; ++k)
            fat << u32at(b, offset(fatSectors[i]) + 4 * k);
    auto chain = [&](quint32 start) {
        QByteArray out;
        // Any sector number not below the table size ends the chain. This covers the end-of-chain
        // marker, which is a large value, and also stops on a corrupt link instead of indexing out
        // of range.
        for (quint32 s = start; s < quint32(fat.size()); s = fat[s])
            out += b.mid(offset(s), sector);
        return out;
    };
    const QByteArray dir = chain(u32at(b, 48));
    QByteArray stream;
    // Directory entries are 128 bytes. The name is UTF-16 at offset 0, its byte length including
    // the terminator is at 64, the start sector is at 116 and the stream size is at 120. The
    // stream is cut to that size because the chain is read in whole sectors.
    for (int e = 0; e + 128 <= dir.size(); e += 128) {
        // A length of 18 bytes gives 18/2 - 1 = 8 characters, "Workbook" without its terminator.
        // The max guards an empty entry of length 0.
        const int chars = std::max(0, u16at(dir, e + 64) / 2 - 1);
        if (QString::fromUtf16(reinterpret_cast<const char16_t*>(dir.constData() + e), chars) == u"Workbook")
            stream = chain(u32at(dir, e + 116)).left(u32at(dir, e + 120));
    }
    QList<BiffRecord> out;
    // Starts at -2 so the first 0x0809 record, which opens the globals, moves it to -1, and each
    // later one numbers the sheets 0, 1 and so on.
    int sheet = -2;
    for (int pos = 0; pos + 4 <= stream.size();) {
        BiffRecord r;
        r.type = u16at(stream, pos);
        const int len = u16at(stream, pos + 2);
        r.data = stream.mid(pos + 4, len);
        pos += 4 + len;
        if (r.type == 0x0809)
            ++sheet;
        r.sheet = sheet;
        out << r;
        // An 0x000A record inside a sheet that is not followed by another 0x0809 ends the read.
        // Otherwise the zero bytes after the last sheet would be parsed as more records.
        if (r.type == 0x000A && sheet >= 0 && pos + 4 <= stream.size() && u16at(stream, pos) != 0x0809)
            break; // the padding after the last sheet
    }
    return out;
}
// Returns the first matching record, so for repeated types only the earliest one in that sheet is
// seen. It returns an empty array when nothing matches.
QByteArray biffRecord(const QList<BiffRecord>& records, int sheet, quint16 type)
{
    for (const BiffRecord& r : records)
        if (r.sheet == sheet && r.type == type)
            return r.data;
    return {};
}
// A read past the end gives 0xFFFF, which no expected value equals, so a missing or short record
// fails the comparison instead of reading out of bounds. leDouble uses -1 for the same purpose.
quint16 le16(const QByteArray& d, int at) { return d.size() >= at + 2 ? qFromLittleEndian<quint16>(d.constData() + at) : 0xFFFF; }
double leDouble(const QByteArray& d, int at)
{
    return d.size() >= at + 8 ? qFromLittleEndian<double>(d.constData() + at) : -1;
}
// A 16-bit character count is followed by a flag byte. A nonzero flag means two bytes per
// character; zero means one byte each, read as Latin-1.
QString biffString(const QByteArray& d) // XLUnicodeString of a HEADER or FOOTER record
{
    if (d.size() < 3)
        return {};
    const int n = le16(d, 0);
    return d[2] ? QString::fromUtf16(reinterpret_cast<const char16_t*>(d.constData() + 3), n)
                : QString::fromLatin1(d.mid(3, n));
}

// The attributes of the first element of that name in an XML text.
QXmlStreamAttributes xmlElement(const QByteArray& xml, const QString& name, QString* text = nullptr)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == name) {
            const QXmlStreamAttributes a = r.attributes();
            if (text)
                *text = r.readElementText();
            return a;
        }
    return {};
}

// A grid over a delivered layout, its fields filled with a few rows.
void buildLayoutGrid(DataGrid& grid, const QString& layout)
{
    QVERIFY(LoadGridLayout(&grid, layout));
    QStringList fields;
    for (const GridColumn& c : grid.gridModel()->columns())
        fields << c.field;
    auto* m = new QStandardItemModel(0, int(fields.size()), &grid);
    m->setHorizontalHeaderLabels(fields);
    for (int r = 0; r < 4; ++r) {
        QList<QStandardItem*> row;
        for (int c = 0; c < fields.size(); ++c)
            row << item(QVariant(QDateTime(QDate(2024, 3, 5 + r), QTime(14, 30))));
        m->appendRow(row);
    }
    grid.setSourceModel(m);
}

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Returns an empty path when nothing was opened, so the following QFile::exists or path checks
// fail plainly instead of indexing an empty list.
QString lastOpened(const ScriptedPrompts& p) { return p.opened.isEmpty() ? QString() : p.opened.last(); }
}

class TestGridExport : public QObject {
    Q_OBJECT
private slots:
    void excelFormats_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("excel");
        QTest::newRow("money") << ",0.00##" << 1234.5 << "#,##0.00##";
        QTest::newRow("optional decimals, whole") << "0.##" << 5.0 << "0";
        QTest::newRow("optional decimals, fraction") << "0.##" << 5.25 << "0.##";
        // 4.999 rounds to 5.00 at two decimals, so the value is shown as whole and the optional
        // decimals are dropped.
        QTest::newRow("optional decimals round to whole") << "0.##" << 4.999 << "0";
        QTest::newRow("required decimals") << "0.00##" << 3.0 << "0.00##";
        QTest::newRow("negative section") << ",0.00##;-,0.00##" << -3.0 << "#,##0.00##;-#,##0.00##";
        // Literal text such as a currency sign is quoted for Excel, while the leading comma still
        // becomes the thousands group.
        QTest::newRow("currency literal") << "￥,0.00" << 1.0 << "\"￥\"#,##0.00";
    }
    void excelFormats()
    {
        QFETCH(QString, display);
        QFETCH(double, value);
        QFETCH(QString, excel);
        QCOMPARE(ExcelNumberFormat(display, value), excel);
    }

    void excelDateFormats()
    {
        // The grid's nn (minutes) becomes Excel's mm. In the third case mm is left as it is, and
        // the CJK literals are quoted.
        QCOMPARE(ExcelDateFormat("yyyy-MM-dd hh:nn"), QString("yyyy-mm-dd hh:mm"));
        QCOMPARE(ExcelDateFormat("hh:nn:ss"), QString("hh:mm:ss"));
        QCOMPARE(ExcelDateFormat("yyyy年mm月dd日"), QString("yyyy\"年\"mm\"月\"dd\"日\""));
        // Noon adds half a day to the date's whole serial, giving 45356.5.
        QCOMPARE(ExcelSerial(QDateTime(QDate(2024, 3, 5), QTime(12, 0))), 45356.5);
    }

    // Hidden columns keep their sheet column empty; formats and the unset-date rule hold.
    void workbookCellsAndFormats()
    {
        TestEnv env;
        DataGrid grid;
        buildGrid(grid);
        // The current record is moved to 2 before export so the check below can show that the
        // export leaves it at 0.
        grid.setCurrentRecord(2);
        ExportToExcel(&grid, "员工/档案:资料", true);
        QVERIFY(env.prompts.errorBoxes.isEmpty());
        const QString path = lastOpened(env.prompts);
        QVERIFY(path.startsWith(QDir::tempPath() + "/hewu-export-"));
        // The slash and colon in the title become underscores, both in the file name and in the
        // sheet name checked below.
        QVERIFY(path.endsWith("/员工_档案_资料.xlsx"));
        QVERIFY(QFile::exists(path));
        QCOMPARE(grid.currentRecord(), 0);

        QString sheet;
        const auto cells = readXlsx(path, &sheet);
        const QByteArray sheetXmlText = unzipEntry(path, "xl/worksheets/sheet1.xml");
        // The export folder is removed as soon as the parts are read, before any assertion can
        // return early and leave it behind.
        QDir(QFileInfo(path).path()).removeRecursively();
        QCOMPARE(sheet, QString("员工_档案_资料"));
        QCOMPARE(cells.value("A1").value, QString("编号"));
        QVERIFY(!cells.contains("B1"));
        QCOMPARE(cells.value("C1").value, QString("名称"));
        // Rows 1 to 4 are the header and the three data rows; the hidden column must have no <c>
        // in any of them.
        for (int r = 1; r <= 4; ++r)
            QVERIFY2(!cells.contains(QString("B%1").arg(r)), "hidden column written");
        // its empty sheet column takes no room on paper
        QXmlStreamReader sheetXml(sheetXmlText);
        bool bHidden = false;
        // The last <col> element starting at column 2 decides the result.
        while (!sheetXml.atEnd())
            if (sheetXml.readNext() == QXmlStreamReader::StartElement && sheetXml.name() == u"col"
                && sheetXml.attributes().value("min") == u"2")
                bHidden = sheetXml.attributes().value("hidden") == u"1";
        QVERIFY(bHidden);
        QCOMPARE(cells.value("A2").value, QString("A1"));
        QCOMPARE(cells.value("A2").format, QString("@"));
        QCOMPARE(cells.value("D2").value.toDouble(), 1234.5);
        QCOMPARE(cells.value("D2").format, QString("#,##0.00##"));
        QCOMPARE(cells.value("E2").value.toDouble(), 5.0);
        // A whole quantity (5) gets the format "0" while a fractional one (2.5, row 3) keeps
        // "0.##", so the format is chosen per cell value.
        QCOMPARE(cells.value("E2").format, QString("0"));
        QCOMPARE(cells.value("E3").format, QString("0.##"));
        QCOMPARE(cells.value("F2").format, QString("yyyy-mm-dd hh:mm"));
        // 14:30 is 14.5/24 ≈ 0.6041667 of a day added to 45356.
        QVERIFY(qAbs(cells.value("F2").value.toDouble() - 45356.6041666) < 1e-6);
        QCOMPARE(cells.value("G2").value, QString("逗号,和\"引号\""));
        // unset dates are blank, in a date column and in a text column
        QVERIFY(cells.value("F3").value.isEmpty());
        QVERIFY(cells.value("G4").value.isEmpty());
        // Row 4's amount is null, and its cell carries a format but no value.
        QVERIFY(cells.value("D4").value.isEmpty());
    }

    void workbookFailureShowsErrorBox()
    {
        TestEnv env;
        DataGrid grid;
        buildGrid(grid);
        // TMPDIR is pointed at a regular file so the temporary export folder cannot be created.
        // The old value, or its absence, is restored before any comparison so a failing check
        // cannot leak the setting into later tests.
        const QByteArray saved = qgetenv("TMPDIR");
        QTemporaryDir dir;
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the temporary folder should be
        blocker.close();
        qputenv("TMPDIR", QFile::encodeName(blocker.fileName()));
        ExportToExcel(&grid, "名单", true);
        if (saved.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved);
        QCOMPARE(env.prompts.errorBoxes, QStringList{"错误: 系统中的MS Excel软件没有安装或安装不正确！"});
        QVERIFY(env.prompts.opened.isEmpty());
    }

    // No program opens the workbook: the error box says so and where the file was saved.
    void workbookWithoutSpreadsheetProgram()
    {
        TestEnv env;
        DataGrid grid;
        buildGrid(grid);
        // The scripted prompts report that no program could open the file, while the workbook is
        // still written.
        env.prompts.programsOpen = false;
        ExportToExcel(&grid, "名单", true);
        const QString path = lastOpened(env.prompts);
        QVERIFY(QFile::exists(path));
        QCOMPARE(env.prompts.errorBoxes,
                 QStringList{"错误: 系统中的MS Excel软件没有安装或安装不正确！\n导出的文件已保存为：" + path});
        QDir(QFileInfo(path).path()).removeRecursively();
    }

    void exportFileNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("written");
        QTest::newRow("text filter adds txt") << "list" << 2 << "list.txt";
        QTest::newRow("upper-case extension kept") << "list.TXT" << 2 << "list.TXT";
        QTest::newRow("xls") << "list" << 1 << "list.xls";
        QTest::newRow("htm") << "list" << 3 << "list.htm";
        QTest::newRow("rtf") << "list" << 4 << "list.rtf";
        QTest::newRow("csv") << "list" << 5 << "list.csv";
        // Filters 1 to 5 map to xls, txt, htm, rtf and csv. An extension matching the filter is
        // kept in any case, while a different one gets the filter's extension appended.
        QTest::newRow("other extension") << "list.csv" << 2 << "list.csv.txt";
    }
    void exportFileNames()
    {
        QFETCH(QString, chosen);
        QFETCH(int, filter);
        QFETCH(QString, written);
        TestEnv env;
        DataGrid grid;
        buildGrid(grid);
        QTemporaryDir out;
        env.prompts.fileAnswers << out.filePath(chosen);
        env.prompts.filterAnswers << filter;
        // Answer 1 accepts the offer to open the file, which is why lastOpened must point at it.
        env.prompts.answers << 1;
        ExportToFile(&grid, "rzlist", 1);
        QCOMPARE(env.prompts.fileDialogDirs, QStringList{"rzlist"});
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{written});
        QCOMPARE(env.prompts.kindOf(QString("导出 “%1” 成功，打开该文件吗？").arg(written)), 1);
        QCOMPARE(lastOpened(env.prompts), out.filePath(written));
    }

    void exportFileDeclinedOrCancelled()
    {
        TestEnv env;
        DataGrid grid;
        buildGrid(grid);
        QTemporaryDir out;
        // No file answer is queued, so the dialog is cancelled and nothing is asked afterwards.
        ExportToFile(&grid, "list", 2); // cancelled dialog
        QVERIFY(env.prompts.messages.isEmpty());
        env.prompts.fileAnswers << out.filePath("list");
        // Answer 2 declines opening. The file is still written, with .txt added by the default
        // filter.
        env.prompts.answers << 2;
        ExportToFile(&grid, "list", 2);
        QVERIFY(QFile::exists(out.filePath("list.txt")));
        QVERIFY(env.prompts.opened.isEmpty());
    }

    // Visible columns in on-screen order; every format read back.
    void exportFileFormats()
    {
        TestEnv env;
        DataGrid grid;
        buildGrid(grid);
        // Moves the visual section only. The exports must follow the on-screen order while
        // dropping the hidden column, which leaves 6 columns.
        grid.horizontalHeader()->moveSection(6, 0); // 说明 first
        QTemporaryDir out;
        auto exportAs = [&](int filter) {
            env.prompts.fileAnswers << out.filePath("list");
            env.prompts.filterAnswers << filter;
            env.prompts.answers << 2;
            ExportToFile(&grid, "list", 1);
            // Answer 2 declines opening each file, so the loop of exports runs without opening
            // anything.
            return out.filePath("list." + ExportFileExtension(filter));
        };

        QFile csvFile(exportAs(5));
        QVERIFY(csvFile.open(QIODevice::ReadOnly));
        const QByteArray csv = csvFile.readAll();
        // The CSV starts with a UTF-8 byte order mark and uses CRLF line ends. Fields containing
        // commas or quotes are quoted, with inner quotes doubled.
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        const QStringList csvLines = QString::fromUtf8(csv.mid(3)).split("\r\n");
        QCOMPARE(csvLines.value(0), QString("说明,编号,名称,金额,数量,时间"));
        QCOMPARE(csvLines.value(1), QString("\"逗号,和\"\"引号\"\"\",A1,张三,\"1,234.50\",5,2024-03-05 14:30"));
        // Row three: a blank memo, a null amount, "0" for the zero quantity and a blank time.
        QCOMPARE(csvLines.value(3), QString(",A3,王五,,0,"));

        const QStringList txt = readText(exportAs(2)).split('\n');
        QCOMPARE(txt.value(0), QString("说明\t编号\t名称\t金额\t数量\t时间"));
        // The text export splits on LF only. Row two's unset date in the time column comes out
        // empty.
        QCOMPARE(txt.value(2), QString("第二行\tA2\t李四\t10.00\t2.5\t"));

        const QString htm = readText(exportAs(3));
        QVERIFY(htm.contains("<meta charset=\"utf-8\">"));
        QVERIFY(htm.contains("<tr><th>说明</th><th>编号</th><th>名称</th><th>金额</th><th>数量</th><th>时间</th></tr>"));
        QVERIFY(htm.contains("<td>逗号,和&quot;引号&quot;</td><td>A1</td>"));
        QVERIFY(htm.contains("<td align=\"right\">1,234.50</td>"));
        QVERIFY(!htm.contains("备注"));

        const QString rtf = readText(exportAs(4));
        QVERIFY(rtf.startsWith("{\\rtf1"));
        // Four rows (the header and three data rows), each with 6 cell boundaries.
        QCOMPARE(rtf.count("\\row"), 4);
        QCOMPARE(rtf.count("\\cellx"), 4 * 6);
        // 说 is U+8BF4 = 35828, which as a signed 16-bit value is 35828 - 65536 = -29708; 明 is
        // U+660E = 26126.
        QVERIFY(rtf.contains("\\u-29708?\\u26126?")); // 说明: U+8BF4 goes as a signed 16-bit number
        QVERIFY(rtf.contains("1,234.50"));
        QVERIFY(rtf.trimmed().endsWith('}'));

        const XlsFile xls = readXls(exportAs(1));
        QVERIFY(xls.ok);
        QCOMPARE(xls.sheets, QStringList{"list"});
        const auto& s = xls.cells[0];
        // FreeXL reports 4 rows by 6 columns, so the hidden column is not written in the .xls file
        // either.
        QCOMPARE(s.size(), 4);
        QCOMPARE(s[0].size(), 6);
        QCOMPARE(s[0][0].text, QString("说明"));
        QCOMPARE(s[0][5].text, QString("时间"));
        QCOMPARE(s[1][0].text, QString("逗号,和\"引号\""));
        QCOMPARE(s[1][3].number, 1234.5);
        QCOMPARE(s[1][4].number, 5.0);
        QCOMPARE(s[1][5].type, FREEXL_CELL_DATETIME);
        QCOMPARE(s[1][5].text, QString("2024-03-05 14:30:00"));
        QCOMPARE(s[2][5].type, FREEXL_CELL_NULL); // unset date
        QCOMPARE(s[3][0].type, FREEXL_CELL_NULL);
        QCOMPARE(s[3][3].type, FREEXL_CELL_NULL);
    }

    // The exports of three delivered lists print on A4, one page wide and as many tall as
    // needed, with the title row on every page, the sheet name and page number in the header
    // and footer; a last column stretched across the window goes out at its contents' width.
    void exportsPrintOnTheirPage_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("shift list, 10 columns") << "jblistgl" << true;
        QTest::newRow("work log, 4 columns") << "rzlistgl" << false;
        QTest::newRow("member list, 24 columns") << "HYcltGL" << true;
    }
    void exportsPrintOnTheirPage()
    {
        QFETCH(QString, layout);
        QFETCH(bool, landscape);
        TestEnv env;
        DataGrid grid;
        buildLayoutGrid(grid, layout);
        int total = 0;
        for (const GridColumn& c : grid.gridModel()->columns())
            total += c.width;
        // Giving the window 1400 px more than the columns need makes the stretched last column far
        // wider than its contents. The exports must then size it from its contents instead.
        grid.resize(total + 1400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QList<GridColumn> cols = grid.gridModel()->columns();
        const int n = int(cols.size());
        QVERIFY2(grid.columnWidth(n - 1) > 1000, "the last column is not stretched");
        QTemporaryDir out;

        // xlsx
        const QString xlsxPath = out.filePath("list.xlsx");
        // The "&" in the header text must be doubled in the sheet header, as the expected "&&"
        // shows, so it is not read as a header code.
        QVERIFY(WriteGridWorkbook(&grid, "名单", xlsxPath, nullptr, "2024年3月 & 4月"));
        const QByteArray sheet = unzipEntry(xlsxPath, "xl/worksheets/sheet1.xml");
        const QXmlStreamAttributes setup = xmlElement(sheet, "pageSetup");
        // Paper size 9 is A4, as on the .xls side. fitToHeight 0 with fitToWidth 1 or absent means
        // one page wide and as many pages tall as needed.
        QCOMPARE(setup.value("paperSize").toString(), QString("9"));
        QCOMPARE(setup.value("orientation").toString(), QString(landscape ? "landscape" : "portrait"));
        QCOMPARE(setup.value("fitToHeight").toString(), QString("0"));
        QVERIFY(setup.value("fitToWidth").isEmpty() || setup.value("fitToWidth") == u"1");
        QCOMPARE(xmlElement(sheet, "pageSetUpPr").value("fitToPage").toString(), QString("1"));
        const QXmlStreamAttributes margins = xmlElement(sheet, "pageMargins");
        QCOMPARE(margins.value("left").toDouble(), 0.5);
        QCOMPARE(margins.value("right").toDouble(), 0.5);
        QCOMPARE(margins.value("top").toDouble(), 0.75);
        QCOMPARE(margins.value("bottom").toDouble(), 0.75);
        QString header, footer, titles;
        xmlElement(sheet, "oddHeader", &header);
        xmlElement(sheet, "oddFooter", &footer);
        // The caller's text goes to the left section and the sheet name (&A) to the centre; the
        // footer must carry the page number (&P).
        QCOMPARE(header, QString("&L2024年3月 && 4月&C&A"));
        QVERIFY2(footer.contains("&P"), qPrintable(footer));
        const QXmlStreamAttributes name = xmlElement(unzipEntry(xlsxPath, "xl/workbook.xml"), "definedName", &titles);
        QCOMPARE(name.value("name").toString(), QString("_xlnm.Print_Titles"));
        QCOMPARE(name.value("localSheetId").toString(), QString("0"));
        QVERIFY2(titles.endsWith("!$1:$1"), qPrintable(titles));
        const auto cells = readXlsx(xlsxPath);
        // Builds references from a single letter, which holds only up to 26 columns; the widest
        // layout here has 24.
        for (int c = 0; c < n; ++c)
            QCOMPARE(cells.value(QChar('A' + c) + QString("1")).value, cols[c].caption);
        double lastChars = 0;
        QXmlStreamReader colsXml(sheet);
        while (!colsXml.atEnd())
            if (colsXml.readNext() == QXmlStreamReader::StartElement && colsXml.name() == u"col"
                && colsXml.attributes().value("max").toInt() == n)
                lastChars = colsXml.attributes().value("width").toDouble();
        // Assuming about 7 px per character, the last column must stay under 200 px instead of
        // following its stretched on-screen width.
        QVERIFY2(lastChars > 5 && lastChars * 7 < 200, qPrintable(QString::number(lastChars)));

        // xls
        const QString xlsPath = out.filePath("list.xls");
        {
            QFile f(xlsPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(GridFileContent(&grid, 1, "名单"));
        }
        const XlsFile xls = readXls(xlsPath);
        QVERIFY(xls.ok);
        // One header row plus the four data rows of buildLayoutGrid.
        QCOMPARE(xls.cells[0].size(), 5);
        const QList<BiffRecord> recs = readBiffRecords(xlsPath);
        const QByteArray setupRec = biffRecord(recs, 0, 0x00A1);
        QCOMPARE(setupRec.size(), 34);
        QCOMPARE(le16(setupRec, 0), quint16(9)); // A4
        QCOMPARE(le16(setupRec, 6), quint16(1)); // one page wide
        QCOMPARE(le16(setupRec, 8), quint16(0)); // as many pages tall as needed
        // Bit 0x0002 of the flags word is expected set exactly when the layout is portrait.
        QCOMPARE(bool(le16(setupRec, 10) & 0x0002), !landscape);
        QCOMPARE(le16(setupRec, 10) & 0x0044, 0); // paper and orientation are given
        QVERIFY(le16(biffRecord(recs, 0, 0x0081), 0) & 0x0100); // WSBOOL: fit to page
        // Records 0x0026 to 0x0029 are expected to hold the same left, right, top and bottom
        // margins as the .xlsx pageMargins.
        QCOMPARE(leDouble(biffRecord(recs, 0, 0x0026), 0), 0.5);
        QCOMPARE(leDouble(biffRecord(recs, 0, 0x0027), 0), 0.5);
        QCOMPARE(leDouble(biffRecord(recs, 0, 0x0028), 0), 0.75);
        QCOMPARE(leDouble(biffRecord(recs, 0, 0x0029), 0), 0.75);
        QCOMPARE(biffString(biffRecord(recs, 0, 0x0014)), QString("&C&A"));
        QVERIFY(biffString(biffRecord(recs, 0, 0x0015)).contains("&P"));
        // Print_Titles: the built-in name 7 of the first sheet, row 1 through its EXTERNSHEET entry
        const QByteArray nameRec = biffRecord(recs, -1, 0x0018);
        // Reads of offsets up to 21 need at least 23 bytes. le16 would return 0xFFFF beyond that,
        // but the size check names the cause.
        QVERIFY(nameRec.size() >= 23);
        QCOMPARE(le16(nameRec, 0) & 0x0020, 0x0020);
        QCOMPARE(le16(nameRec, 8), quint16(1));
        QCOMPARE(int(nameRec.at(15)), 7);
        QCOMPARE(quint8(nameRec.at(16)), quint8(0x3B));
        const QByteArray ext = biffRecord(recs, -1, 0x0017);
        // The EXTERNSHEET record is a 2-byte count followed by 6-byte entries. This reads the
        // second field of the entry that the name refers to, which must be sheet 0.
        QCOMPARE(le16(ext, 2 + 6 * le16(nameRec, 17) + 2), quint16(0));
        // Offsets 19 and 21 are the first and last title rows, both row 0, so the title range is
        // row 1 only.
        QCOMPARE(le16(nameRec, 19), quint16(0));
        QCOMPARE(le16(nameRec, 21), quint16(0));
        double lastXlsChars = 0;
        for (const BiffRecord& r : recs)
            if (r.sheet == 0 && r.type == 0x007D && le16(r.data, 0) == n - 1)
                lastXlsChars = le16(r.data, 4) / 256.0;
        QVERIFY(qAbs(lastXlsChars - lastChars) < 1); // the workbook adds the cell padding

        // rtf
        const QString rtf = QString::fromLatin1(GridFileContent(&grid, 4, "名单"));
        // The A4 width and height in twips, swapped for landscape.
        QVERIFY(rtf.contains(landscape ? "\\paperw16838\\paperh11906" : "\\paperw11906\\paperh16838"));
        QCOMPARE(rtf.contains("\\landscape"), landscape);
        const int textWidth = QRegularExpression("\\\\paperw(\\d+)").match(rtf).captured(1).toInt()
            - QRegularExpression("\\\\margl(\\d+)").match(rtf).captured(1).toInt()
            - QRegularExpression("\\\\margr(\\d+)").match(rtf).captured(1).toInt();
        QVERIFY(textWidth > 8000);
        // Everything before the first \trowd is the document preamble, so it is dropped, leaving
        // the header row and four data rows.
        const QStringList rows = rtf.split("\\trowd").mid(1);
        QCOMPARE(rows.size(), 5);
        for (int r = 0; r < rows.size(); ++r) {
            // Only the title row is marked as a repeating header, so it reprints on each page.
            QCOMPARE(rows[r].contains("\\trhdr"), r == 0);
            QList<int> x;
            auto it = QRegularExpression("\\\\cellx(\\d+)").globalMatch(rows[r]);
            while (it.hasNext())
                x << it.next().captured(1).toInt();
            QCOMPARE(x.size(), n);
            for (int c = 1; c < n; ++c)
                QVERIFY(x[c] > x[c - 1] + 200); // every column keeps room for its text
            QVERIFY2(x.last() <= textWidth, qPrintable(QString("%1 > %2").arg(x.last()).arg(textWidth)));
        }
    }

    void exportFileUnwritable_data()
    {
        QTest::addColumn<bool>("missingFolder");
        QTest::newRow("missing folder") << true;
        QTest::newRow("target is a folder") << false;
    }
    void exportFileUnwritable()
    {
        QFETCH(bool, missingFolder);
        TestEnv env;
        DataGrid grid;
        buildGrid(grid);
        QTemporaryDir out;
        QString chosen = out.filePath("missing/list");
        if (!missingFolder) {
            // A folder named list.csv takes the place of the target file, so the write fails even
            // though its folder exists.
            QVERIFY(QDir(out.path()).mkdir("list.csv"));
            chosen = out.filePath("list");
        }
        env.prompts.fileAnswers << chosen;
        env.prompts.filterAnswers << 5;
        ExportToFile(&grid, "list", 1);
        QCOMPARE(env.prompts.messages.size(), 1);
        QCOMPARE(env.prompts.messages[0].kind, 3);
        QVERIFY(env.prompts.messages[0].text.contains("无法写入文件"));
        QVERIFY(env.prompts.opened.isEmpty());
        const QStringList left = QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // A failed write leaves no partial or temporary file, only whatever was there before.
        QCOMPARE(left, missingFolder ? QStringList() : QStringList{"list.csv"});
    }

    // Long strings split over CONTINUE records, many shared strings, several sheets, a file
    // large enough to need more FAT sectors than the header lists.
    void biffWriterReadBack()
    {
        QTemporaryDir out;
        BiffWriter xls;
        const int a = xls.addSheet("数据[1]");
        // A duplicate name gets "(2)" appended after the brackets are replaced with underscores.
        const int b = xls.addSheet("数据[1]");
        QCOMPARE(xls.sheetName(a), QString("数据_1_"));
        QCOMPARE(xls.sheetName(b), QString("数据_1_(2)"));
        // Each character takes two bytes, so 6000 characters make 12000 bytes.
        const QString longText = QString("长文本").repeated(2000); // 12000 bytes over two records
        QVERIFY(xls.setText(a, 0, 0, longText));
        const QString midText = QString("中").repeated(4000); // fits a record of its own
        QVERIFY(xls.setText(a, 0, 1, midText));
        for (int i = 0; i < 3000; ++i)
            QVERIFY(xls.setText(a, i + 1, 1, QString("名字%1").arg(i)));
        QVERIFY(xls.setNumber(a, 5, 2, -12.375, "0.00"));
        // Row 65536 is past the last row the format can hold, so the call reports failure.
        QVERIFY(!xls.setText(a, 65536, 0, "too far"));
        // 62000 × 8 = 496000 numbers push the file past 512 × 128 × 109 bytes, the most the
        // header's table list can address with 512-byte sectors. readBiffRecords then has to
        // follow the extra chain.
        const int rows = 62000, cols = 8; // about 9 MB of NUMBER records
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                xls.setNumber(b, r, c, r * 10 + c);
        BiffWriter::PageSetup landscape;
        landscape.landscape = true;
        landscape.titleRows = 1;
        landscape.header = "&C&A";
        xls.setPageSetup(a, landscape);
        BiffWriter::PageSetup twoTitleRows;
        twoTitleRows.titleRows = 2;
        xls.setPageSetup(b, twoTitleRows);
        QString error;
        QVERIFY2(xls.save(out.filePath("t.xls"), &error), qPrintable(error));
        QVERIFY(QFileInfo(out.filePath("t.xls")).size() > 512 * 128 * 109);
        // each sheet names its own title rows
        QList<QPair<int, int>> titleNames; // sheet (1-based), last title row
        for (const BiffRecord& rec : readBiffRecords(out.filePath("t.xls")))
            if (rec.sheet == -1 && rec.type == 0x0018)
                titleNames << qMakePair(int(le16(rec.data, 8)), int(le16(rec.data, 21)));
        // Sheet a has one title row, so its last title row is 0; sheet b has two, so its last is
        // 1.
        QCOMPARE(titleNames, (QList<QPair<int, int>>{{1, 0}, {2, 1}}));

        const XlsFile r = readXls(out.filePath("t.xls"));
        QVERIFY(r.ok);
        QCOMPARE(r.sheets, (QStringList{"数据_1_", "数据_1_(2)"}));
        QCOMPARE(r.cells[0][0][0].text, longText);
        QCOMPARE(r.cells[0][0][1].text, midText);
        QCOMPARE(r.cells[0][1][1].text, QString("名字0"));
        QCOMPARE(r.cells[0][3000][1].text, QString("名字2999"));
        QCOMPARE(r.cells[0][5][2].number, -12.375);
        QCOMPARE(r.cells[1].size(), rows);
        // The last cell holds 61999 × 10 + 7 = 619997.
        QCOMPARE(r.cells[1][rows - 1][cols - 1].number, double((rows - 1) * 10 + cols - 1));
    }

    void biffWriterFailedSaveLeavesNothing()
    {
        QTemporaryDir out;
        BiffWriter xls;
        xls.setText(xls.addSheet("a"), 0, 0, "x");
        // A folder with the target's name makes save fail. The only entry afterwards must be that
        // folder, with no temporary file left beside it.
        QVERIFY(QDir(out.path()).mkdir("t.xls"));
        QString error;
        QVERIFY(!xls.save(out.filePath("t.xls"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"t.xls"});
    }

    void printContentKeepsHeaderAndFooter()
    {
        TestEnv env;
        ResetGridPrintState();
        // The fixed clock makes the "date" footer expand to a known print date.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        DataGrid grid;
        buildGrid(grid);
        GridPrintContent c = BuildGridPrint(&grid, "员工档案", 0, "date", "2024-03-01 至 2024-03-05");
        // The title is framed by empty lines above and below.
        QCOMPARE(c.titleLines, (QStringList{"", "员工档案", ""}));
        QCOMPARE(c.headerLeft, QString("2024-03-01 至 2024-03-05"));
        QCOMPARE(c.footerRight, QString("打印日期：2024年03月05日"));
        QCOMPARE(c.fitMode, 0);
        QCOMPARE(c.columns.size(), 6);
        QCOMPARE(c.columns[0].caption, QString("编号"));
        QCOMPARE(c.rows[0], (QStringList{"A1", "张三", "1,234.50", "5", "2024-03-05 14:30", "逗号,和\"引号\""}));
        // Only the code column's fixed text and the amount's sum appear; the quantity column has
        // no footer, so it stays blank.
        QCOMPARE(c.footerRow, (QStringList{"合计", "", "1,244.50", "", "", ""}));

        // blank header and footer keep the previous print's texts; other fit modes keep the mode
        c = BuildGridPrint(&grid, "第二次", 7, "  ", "");
        QCOMPARE(c.headerLeft, QString("2024-03-01 至 2024-03-05"));
        QCOMPARE(c.footerRight, QString("打印日期：2024年03月05日"));
        QCOMPARE(c.fitMode, 0);
        c = BuildGridPrint(&grid, "第三次", 1, "经办人：", "");
        QCOMPARE(c.footerRight, QString("经办人："));
        QCOMPARE(c.fitMode, 1);
        ResetGridPrintState();
    }

    void printGridToPdf()
    {
        TestEnv env;
        ResetGridPrintState();
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        DataGrid grid;
        buildGrid(grid);
        QTemporaryDir pdfs;
        // Previews are written as numbered PDF files into this folder, the first one as 1.pdf.
        env.prompts.previewPdfFolder = pdfs.path();
        PrintGrid(&grid, "员工档案", 1, "date", "");
        QCOMPARE(env.prompts.previews, QStringList{"员工档案"});
        QFile pdf(pdfs.filePath("1.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        QVERIFY(bytes.size() > 2000);
        ResetGridPrintState();
    }

    // Many rows run over several pages: titles on every page, the title block on the first,
    // each record exactly once, the footer row after the last; wrapping rows take more room.
    void printPagination()
    {
        TestEnv env;
        ResetGridPrintState();
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        DataGrid grid;
        buildGrid(grid);
        auto* m = qobject_cast<QStandardItemModel*>(grid.sourceModel());
        for (int i = 0; i < 120; ++i)
            m->appendRow({item(QString("B%1").arg(i)), item("h"), item("名称"), item(i * 1.5), item(1.0),
                          item("2024-03-06 10:00:00"), item(QString("很长的说明文字").repeated(6))});
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(env.dir()).filePath("p.pdf"));
        // The page rectangle is in device pixels at the printer's resolution, the space
        // GridPrintLayout lays out in.
        const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());

        // Fit mode 0 lets the long 说明 text wrap, so this layout needs more pages than the one-line
        // mode 1 layout built next.
        const GridPrintContent wrapped = BuildGridPrint(&grid, "消费明细", 0, "date", "2024-03-01 至 2024-03-06");
        GridPrintLayout wrapLayout(wrapped, &printer, page);
        // The blank header and footer here inherit the previous call's texts, which is why every
        // page below still starts with the date range.
        const GridPrintContent oneLine = BuildGridPrint(&grid, "消费明细", 1, "", "");
        GridPrintLayout lineLayout(oneLine, &printer, page);
        QVERIFY(lineLayout.pageCount() > 1);
        QVERIFY(wrapLayout.pageCount() > lineLayout.pageCount());

        QString all;
        for (int p = 0; p < lineLayout.pageCount(); ++p) {
            const QString text = lineLayout.pageText(p);
            QVERIFY(text.startsWith("2024-03-01 至 2024-03-06\n"));
            QVERIFY(text.contains("编号\t名称\t金额\t数量\t时间\t说明"));
            QVERIFY(text.contains("打印日期：2024年03月05日"));
            QVERIFY(text.contains(QString("第 %1 页 共 %2 页").arg(p + 1).arg(lineLayout.pageCount())));
            QCOMPARE(text.contains("消费明细"), p == 0);
            all += text + '\n';
        }
        for (int i = 0; i < 120; ++i)
            QCOMPARE(all.count(QString("\nB%1\t").arg(i)), 1);
        QCOMPARE(all.count("合计\t"), 1);
        // The amount sum is 1.5 × (0 + 1 + … + 119) = 1.5 × 7140 = 10710, plus the first three
        // rows' 1244.5, giving 11954.50.
        QVERIFY(lineLayout.pageText(lineLayout.pageCount() - 1).contains("合计\t\t11,954.50"));
        QCOMPARE(PaintGridPrint(&printer, oneLine), lineLayout.pageCount());

        // One page as an image: something is drawn on it.
        QImage image(827, 1169, QImage::Format_RGB32); // A4 at 100 dpi
        // 3937 dots per meter is about 100 dpi, matching the 827 × 1169 A4 image; the page
        // rectangle leaves a 47 px margin on each side.
        image.setDotsPerMeterX(3937);
        image.setDotsPerMeterY(3937);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            GridPrintLayout imageLayout(wrapped, &image, QRectF(47, 47, 733, 1075));
            imageLayout.paintPage(painter, 0);
        }
        if (qEnvironmentVariableIsSet("HEWU_SAVE_PRINT_PAGE"))
            image.save(qEnvironmentVariable("HEWU_SAVE_PRINT_PAGE"));
        int dark = 0;
        // Only every third pixel in each direction is sampled, which is enough to see whether text
        // and lines were drawn.
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                dark += qGray(image.pixel(x, y)) < 128;
        QVERIFY(dark > 500);
        ResetGridPrintState();
    }

    // A long export or print goes in steps behind a progress dialog that names it; 取消 there
    // stops it and leaves no file, no message and no preview behind.
    void stoppedExportsLeaveNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("dialogText");
        QTest::newRow("workbook") << "xlsx" << QStringLiteral("正在导出到 Excel");
        QTest::newRow("xls file") << "xls" << QStringLiteral("正在导出“list.xls”");
        QTest::newRow("csv file") << "csv" << QStringLiteral("正在导出“list.csv”");
        QTest::newRow("print") << "print" << QStringLiteral("正在准备打印“名单”");
    }
    void stoppedExportsLeaveNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, dialogText);
        TestEnv env;
        ResetGridPrintState();
        DataGrid grid;
        buildGrid(grid);
        QTemporaryDir out;
        QTemporaryDir pdfs;
        env.prompts.previewPdfFolder = pdfs.path();
        // Export folders already present in the temp directory are noted, so the check afterwards
        // detects any folder left by this run.
        const QStringList exportsBefore = QDir::temp().entryList({"hewu-export-*"}, QDir::Dirs);

        SteppedWork::setPace(0, 0);
        QStringList seen;
        QTimer cancel;
        cancel.setInterval(0);
        // The interval-0 timer fires from within the work's own event processing. The seen check
        // makes it click 取消 only once, on the first visible progress dialog.
        connect(&cancel, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QProgressDialog*>(w);
                if (dialog && dialog->objectName() == "dlgLongWork" && dialog->isVisible() && seen.isEmpty()) {
                    seen << dialog->labelText();
                    dialog->findChild<QPushButton*>("btnCancel")->click();
                }
            }
        });
        cancel.start();
        if (kind == "xlsx") {
            ExportToExcel(&grid, "名单", true);
        } else if (kind == "print") {
            PrintGrid(&grid, "名单", 1, "", "");
        } else {
            env.prompts.fileAnswers << out.filePath("list");
            env.prompts.filterAnswers << (kind == "xls" ? 1 : 5);
            ExportToFile(&grid, "list", 1);
        }
        cancel.stop();
        // The pace is set back to 300, 25 after the run.
        SteppedWork::setPace(300, 25);

        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen[0].startsWith(dialogText), qPrintable(seen[0]));
        QVERIFY(QDir(out.path()).entryList(QDir::Files).isEmpty());
        // A stopped workbook export must also remove its temporary folder.
        QCOMPARE(QDir::temp().entryList({"hewu-export-*"}, QDir::Dirs), exportsBefore);
        QVERIFY(env.prompts.messages.isEmpty());
        QVERIFY(env.prompts.errorBoxes.isEmpty());
        QVERIFY(env.prompts.opened.isEmpty());
        QVERIFY(env.prompts.previews.isEmpty());
        ResetGridPrintState();
    }

    // Not stopped, the same runs write their file and tell the pages as they are painted.
    void steppedPrintPaintsEveryPage()
    {
        TestEnv env;
        ResetGridPrintState();
        DataGrid grid;
        buildGrid(grid);
        QList<qint64> steps;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        QTemporaryDir pdfs;
        printer.setOutputFileName(pdfs.filePath("p.pdf"));
        // The callback is called before each of the three rows with (done, total). Returning true
        // lets the build continue, giving 0/3, 1/3 and 2/3.
        const GridPrintContent content = BuildGridPrint(&grid, "名单", 1, "", "", [&](qint64 done, qint64 total) {
            steps << done << total;
            return true;
        });
        QCOMPARE(steps, (QList<qint64>{0, 3, 1, 3, 2, 3}));
        QCOMPARE(content.rows.size(), 3);
        QList<qint64> pages;
        // Three rows fit on one page, so painting reports a single step for page 0 and returns a
        // page count of 1.
        QCOMPARE(PaintGridPrint(&printer, content, [&](qint64 done, qint64) {
                     pages << done;
                     return true;
                 }),
                 1);
        QCOMPARE(pages, QList<qint64>{0});
        ResetGridPrintState();
    }
};

HEWU_TEST(TestGridExport)
#include "test_gridexport.moc"
