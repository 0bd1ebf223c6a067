/*
 * Drives the import wizard TfrmExcelImport over spreadsheet files written here, .xls through
 * BiffWriter and .csv as UTF-8 text, and checks both what each page shows and what reaches the
 * database. Button4 moves forward, and on the preview it writes; Button3 moves back; step() gives
 * the page: 0 file, 1 sheet, 2 heading mapping, 3 preview. The cases cover imports of employees
 * and tables, stops on repeated or missing codes, missing headings or bad values, unreadable and
 * damaged files, date text, the preview's edit menu, a large file and the sample workbooks.
 * TestEnv provides the database and logs every prompt, so each case compares the exact messages
 * and the table counts.
 */
#include "admin/dlgeditcurlist.h"
#include "admin/excelimport.h"
#include "admin/importmodels.h"
#include "admin/importsamples.h"
#include "admin/services/importer.h"
#include "admin/services/sheetreader.h"
#include "admin/services/xlsreader.h"
#include "output/biffwriter.h"
#include "testenv.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QtEndian>

namespace {
// Ten headings, in the order of the mapping rows. employees() places its values in the same
// columns, so the note is the eighth column and the birthday the tenth.
const QStringList kEmployeeHeadings = {QStringLiteral("员工编号"), QStringLiteral("员工姓名"), QStringLiteral("性别"),
                                       QStringLiteral("职务"),     QStringLiteral("部门"),     QStringLiteral("联系地址"),
                                       QStringLiteral("电话"),     QStringLiteral("备注"),     QStringLiteral("停用否"),
                                       QStringLiteral("出生日期")};

// A folder whose name has blanks and Chinese characters.
QString folderIn(const TestEnv& env)
{
    // Blanks and Chinese characters in both levels of the path check that names pass unchanged
    // through the file field and the readers.
    const QString folder = env.dir() + QStringLiteral("导入 文件/员工 名单");
    QDir().mkpath(folder);
    return folder + "/";
}

// Values are joined with bare commas and no quoting, so a comma inside a value becomes a column
// break in the file. Lines end in CRLF.
QString csvFile(const QString& path, const QStringList& headings, const QList<QStringList>& rows)
{
    QByteArray text = headings.join(',').toUtf8() + "\r\n";
    for (const QStringList& r : rows)
        text += r.join(',').toUtf8() + "\r\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(text);
    return path;
}

// Empty values get no cell at all, so the blank row of employees() is a truly empty row in the
// workbook.
QString xlsFile(const QString& path, const QStringList& headings, const QList<QStringList>& rows)
{
    BiffWriter w;
    const int s = w.addSheet(QStringLiteral("员工"));
    for (int c = 0; c < headings.size(); ++c)
        w.setText(s, 0, c, headings[c]);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                w.setText(s, r + 1, c, rows[r][c]);
    if (!w.save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QList<QStringList> employees()
{
    // Three rows: a full one; an all-blank one that the preview drops; and one with the other stop
    // value, a note and no birthday. Below the heading row they are sheet rows 2, 3 and 4, the
    // numbering the stop messages use.
    return {{"E01", QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("服务员"), QStringLiteral("前厅部"),
             QStringLiteral("城南路8号"), "13800000001", "", QStringLiteral("否"), "1990-05-01"},
            {"", "", "", "", "", "", "", "", "", ""},
            {"E02", QStringLiteral("李四"), QStringLiteral("女"), QStringLiteral("收银员"), QStringLiteral("财务部"), "",
             "", QStringLiteral("夜班"), QStringLiteral("是"), ""}};
}

// Runs the wizard up to the preview on the file.
void toPreview(TfrmExcelImport& w, const QString& file)
{
    // Three presses go from the file page through the sheet and mapping pages to the preview.
    w.edtXlsFileName->setText(file);
    for (int i = 0; i < 3; ++i)
        w.Button4->click();
}
}

class TestExcelImport : public QObject {
    Q_OBJECT
private slots:
    void importEmployees_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("xls") << "xls";
        QTest::newRow("csv") << "csv";
    }

    // The four steps as a user goes through them: file, sheet, mapping, preview, then the write.
    void importEmployees()
    {
        QFETCH(QString, format);
        TestEnv env;
        const QString file = folderIn(env) + QStringLiteral("员工 名单.") + format;
        // The same rows in either format must give the same result below.
        if (format == "xls")
            xlsFile(file, kEmployeeHeadings, employees());
        else
            csvFile(file, kEmployeeHeadings, employees());
        TfrmExcelImport w("t_employee");
        w.show();
        QCOMPARE(w.step(), 0);
        // The sample path names sample1.xls in the test folder for employees even before any
        // sample exists; importTables expects sample2.xls for tables.
        QCOMPARE(w.edtSamplePath->text(), env.dir() + "sample1.xls");
        typeText(w.edtXlsFileName, file);
        w.Button4->click();
        QCOMPARE(w.step(), 1);
        QCOMPARE(w.ComboBox1->count(), 1);
        // The sheet page still shows the blank row among the three; it is dropped only when the
        // preview is collected.
        QCOMPARE(w.DBGridEh1->model()->rowCount(), 3);
        QCOMPARE(w.DBGridEh1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("员工姓名"));
        w.Button4->click();
        QCOMPARE(w.step(), 2);
        // There is one mapping row per field, and column 1 holds the sheet heading mapped to that
        // field.
        QCOMPARE(w.DBGridEh2->model()->rowCount(), 10);
        QCOMPARE(w.DBGridEh2->model()->index(0, 1).data().toString(), QStringLiteral("员工编号"));
        w.Button4->click();
        QCOMPARE(w.step(), 3);
        QCOMPARE(w.Button4->text(), QStringLiteral("完成"));
        QCOMPARE(w.DBGridEh3->model()->rowCount(), 2); // the empty row is dropped
        QCOMPARE(w.DBGridEh3->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("员工编号"));
        // back and forth collects anew
        w.Button3->click();
        QCOMPARE(w.step(), 2);
        w.Button4->click();
        QCOMPARE(w.DBGridEh3->model()->rowCount(), 2);
        QVERIFY(env.prompts.messages.isEmpty());
        QCOMPARE(env.count("t_employee"), 0); // nothing written before "完成"

        w.Button4->click();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("导入非常成功，请检查资料表核对！")});
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(env.count("t_employee"), 2);
        QCOMPARE(env.value("select F_Name from t_employee where F_Code = 'E01'").toString(), QStringLiteral("张三"));
        // A date written as yyyy-MM-dd text is stored unchanged.
        QCOMPARE(env.value("select F_birthday from t_employee where F_Code = 'E01'").toString(), QString("1990-05-01"));
        // The 是 in the stop column of E02 is stored as 1.
        QCOMPARE(env.value("select F_Flag from t_employee where F_Code = 'E02'").toInt(), 1);
        QCOMPARE(env.value("select F_Mem from t_employee where F_Code = 'E02'").toString(), QStringLiteral("夜班"));
    }

    void stops_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("message");
        const QList<QStringList> base = employees();
        // The later "e01" matches "E01", so codes are compared without regard to case. The message
        // quotes the later value and both sheet rows, 2 and 4.
        QTest::newRow("code repeated in the file")
            << QList<QStringList>{base[0], base[2], {"e01", QStringLiteral("王五")}}
            << QStringLiteral("员工编号“e01”在第2行和第4行重复，导入失败！");
        // 'old', inserted before the wizard runs, matches "OLD" in sheet row 3, so codes already
        // in the table are compared without case too.
        QTest::newRow("code in the table")
            << QList<QStringList>{base[0], {"OLD", QStringLiteral("王五")}}
            << QStringLiteral("员工编号“OLD”已经存在（第3行），导入失败！");
        // A row shorter than the headings leaves its remaining columns empty; here the code itself
        // is empty.
        QTest::newRow("code missing")
            << QList<QStringList>{base[0], {"", QStringLiteral("王五")}}
            << QStringLiteral("第3行的员工编号为空，导入失败！");
    }

    // A code that repeats or already exists stops the write with the value and the sheet
    // row; nothing is written and the preview stays.
    void stops()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, message);
        TestEnv env;
        // Because of this row the count stays 1 in every case, so the stop must write none of the
        // file's rows, not even the valid E01 before the problem.
        env.exec("insert into t_employee(F_Code,F_Name) values('old','existing')");
        TfrmExcelImport w("t_employee");
        toPreview(w, csvFile(folderIn(env) + "e.csv", kEmployeeHeadings, rows));
        w.Button4->click();
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QCOMPARE(env.count("t_employee"), 1);
        // The wizard stays on the preview and the dialog is not accepted, so the user can correct
        // the rows and press again.
        QCOMPARE(w.step(), 3);
        QVERIFY(w.result() != QDialog::Accepted);
    }

    // A mapped heading the sheet lacks stops the preview with the heading's message.
    void missingHeading()
    {
        TestEnv env;
        QStringList headings = kEmployeeHeadings;
        // Renaming 职务 leaves its mapped heading with no sheet column, and the message names the
        // mapping's heading, not the sheet's.
        headings[3] = QStringLiteral("岗位");
        TfrmExcelImport w("t_employee");
        toPreview(w, csvFile(folderIn(env) + "e.csv", headings, employees()));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("字段“职务”出错，导入失败！")});
        QCOMPARE(env.prompts.messages.first().kind, 3);
        QCOMPARE(w.DBGridEh3->model()->rowCount(), 0);
        QCOMPARE(env.count("t_employee"), 0);
    }

    // Every heading cleared: nothing collected, "完成" writes nothing and reports success.
    void blankMapping()
    {
        TestEnv env;
        TfrmExcelImport w("t_employee");
        w.edtXlsFileName->setText(csvFile(folderIn(env) + "e.csv", kEmployeeHeadings, employees()));
        w.Button4->click();
        w.Button4->click();
        QAbstractItemModel* mapping = w.DBGridEh2->model();
        // Emptying column 1 in every row leaves no field mapped.
        for (int r = 0; r < mapping->rowCount(); ++r)
            QVERIFY(mapping->setData(mapping->index(r, 1), QString()));
        w.Button4->click();
        QCOMPARE(w.DBGridEh3->model()->rowCount(), 0);
        w.Button4->click();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("导入非常成功，请检查资料表核对！")});
        QCOMPARE(env.count("t_employee"), 0);
        QCOMPARE(env.value("select F_Field from cfg_import where S_Field = 'F_Code' and F_tablename = 't_employee'").toString(),
                 QStringLiteral("员工编号")); // the mapping is never written back
    }

    void unreadableFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a spreadsheet") << "notes.xls" << QByteArray("just some words, not a workbook");
        // Only the first ten bytes of what the row calls a truncated xlsx.
        QTest::newRow("truncated xlsx") << "cut.xlsx" << QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10);
        // An empty name stands for a path that is never created.
        QTest::newRow("missing file") << "" << QByteArray();
        QTest::newRow("a folder") << "folder" << QByteArray();
    }

    // A file that cannot be read sends the wizard back to the first step with the message.
    void unreadableFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        TestEnv env;
        const QString folder = folderIn(env);
        QString path = folder + (name.isEmpty() ? "missing.xls" : name);
        // The "folder" case hands the wizard the directory itself.
        if (name == "folder")
            path = folder;
        else if (!name.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        TfrmExcelImport w("t_employee");
        w.edtXlsFileName->setText(path);
        w.Button4->click();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("请选择要导入的excel源文件！")});
        // This message is kind 0, unlike the kind 3 of the import failures.
        QCOMPARE(env.prompts.messages.first().kind, 0);
        QCOMPARE(w.step(), 0);
        QCOMPARE(w.PageControl1->currentIndex(), 0);
    }

    // A workbook cut short or broken inside is refused with a message wherever the wizard meets
    // the damage, however often "下一步" / "完成" is pressed: no row is written.
    void damagedWorkbookWritesNothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("xls cut in half") << "half";
        QTest::newRow("xls cut to its first block") << "block";
        QTest::newRow("xls with noise after the header") << "noise";
        QTest::newRow("xls naming streams longer than a name holds") << "names";
        QTest::newRow("xls whose reader crashes") << "crash";
        QTest::newRow("csv with an open quote") << "quote";
    }
    void damagedWorkbookWritesNothing()
    {
        QFETCH(QString, damage);
        TestEnv env;
        const QString file = folderIn(env) + QStringLiteral("名单.") + (damage == "quote" ? "csv" : "xls");
        QList<QStringList> rows;
        // Three hundred rows (E000 to E299) make the workbook long enough that cutting or
        // scrambling it hits data past its first blocks.
        for (int i = 0; i < 300; ++i) // past the first blocks of the file
            rows << QStringList{QString("E%1").arg(i, 3, 10, QChar('0')), QStringLiteral("员工%1").arg(i)};
        if (damage == "quote") {
            csvFile(file, kEmployeeHeadings, rows);
            QFile f(file);
            QVERIFY(f.open(QIODevice::Append));
            // The appended line opens a quote that is never closed, so everything after it falls
            // inside one field.
            f.write("E999,\"never closed\r\nE998,x\r\n");
        } else {
            xlsFile(file, kEmployeeHeadings, rows);
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray bytes = f.readAll();
            f.close();
            if (damage == "half")
                bytes.truncate(bytes.size() / 2);
            else if (damage == "block")
                bytes.truncate(1024);
            else if (damage == "names") {
                // Every entry of the first directory sector states a name of 65535 bytes.
                const quint32 directory = (qFromLittleEndian<quint32>(bytes.constData() + 48) + 1) * 512;
                for (quint32 entry = 0; entry < 4; ++entry)
                    qToLittleEndian<quint16>(0xFFFF, bytes.data() + directory + entry * 128 + 64);
            } else if (damage == "noise")
                for (qsizetype i = 512; i < bytes.size(); i += 7)
                    bytes[i] = char(bytes[i] ^ 0x5A);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        const QString helper = XlsReader::helper();
        // The scope guard puts the saved helper back when the test returns, even after a failed
        // check, so the crashing script does not reach later tests.
        const auto restore = qScopeGuard([&] { XlsReader::setHelper(helper); });
        if (damage == "crash") {
            // An intact workbook, but the helper reading .xls files dies on a signal.
            const QString script = folderIn(env) + "crashing-reader";
            QFile f(script);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The script sends SIGSEGV to itself, so the helper ends on a signal rather than with
            // an exit code.
            f.write("#!/bin/sh\nkill -SEGV $$\n");
            f.close();
            // Only the owner may read and run the script, which is enough for the test to start
            // it.
            QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
            XlsReader::setHelper(script);
        }
        const int before = env.count("t_employee");
        TfrmExcelImport w("t_employee");
        w.edtXlsFileName->setText(file);
        // Six presses are more than the pages plus the write, so the damage is met wherever it
        // shows up, and the further presses must still write nothing.
        for (int i = 0; i < 6; ++i)
            w.Button4->click();
        QCOMPARE(env.count("t_employee"), before);
        QVERIFY2(!env.prompts.messages.isEmpty(), qPrintable(damage));
        // These two damages are refused at the first page with the same message an unreadable file
        // gets.
        if (damage == "names" || damage == "crash")
            QCOMPARE(env.prompts.messages.first().text, QStringLiteral("请选择要导入的excel源文件！"));
    }

    // Tables: states by word or code, the halls they name are created and their seats counted.
    void importTables()
    {
        TestEnv env;
        // The hall 大厅 starts with 0 seats, and its table A00 holds 2.
        env.exec("insert into t_ctInfo(F_name,F_num,F_mem) values(?,0,'')", {QStringLiteral("大厅")});
        env.exec("insert into t_czInfo(F_CTname,F_CZcode,F_num,F_price,F_status) values(?,'A00','2',0,0)",
                 {QStringLiteral("大厅")});
        const QStringList headings = {QStringLiteral("餐厅"), QStringLiteral("餐桌编号"), QStringLiteral("容纳人数"),
                                      QStringLiteral("最低消费"), QStringLiteral("备注"), QStringLiteral("状态")};
        // A01 gives its state as a word and B01 as the code 3; the word is stored as 0 (see the
        // last check).
        const QList<QStringList> rows = {{QStringLiteral("大厅"), "A01", "4", "0", "", QStringLiteral("空桌")},
                                         {QStringLiteral("包间"), "B01", "12", "500", QStringLiteral("带卫生间"), "3"}};
        // The table name here uses different letter case from the one the checks query.
        TfrmExcelImport w("t_CZinfo");
        QCOMPARE(w.edtSamplePath->text(), env.dir() + "sample2.xls");
        toPreview(w, xlsFile(folderIn(env) + QStringLiteral("餐桌.xls"), headings, rows));
        w.Button4->click();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("导入非常成功，请检查资料表核对！")});
        // 6 is the existing A00's 2 plus the imported A01's 4, so the seats are counted over all
        // tables of a hall, old and new; 包间 is created with B01's 12.
        QCOMPARE(env.value("select F_num from t_ctInfo where F_name = ?", {QStringLiteral("大厅")}).toInt(), 6);
        QCOMPARE(env.value("select F_num from t_ctInfo where F_name = ?", {QStringLiteral("包间")}).toInt(), 12);
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = 'B01'").toInt(), 3);
        QCOMPARE(env.value("select F_price from t_czInfo where F_CZcode = 'B01'").toInt(), 500);
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = 'A01'").toInt(), 0);
    }

    // A date typed as text is stored as a date cell is, "yyyy-MM-dd", so that the column holds
    // one form; a text that is not clearly a date is stored as typed. The preview shows what
    // will be stored.
    void datesTypedAsText()
    {
        TestEnv env;
        // Each pair is the text typed in the sheet and the text expected in the preview and the
        // database.
        const QList<QPair<QString, QString>> cases = {
            {"1992/7/8", "1992-07-08"},
            {"1992.7.8", "1992-07-08"},
            {QStringLiteral("1992年7月8日"), "1992-07-08"},
            {QStringLiteral(" 1992 年 12 月 31 日 "), "1992-12-31"},
            {"1992-7-8", "1992-07-08"},
            {"2000/02/29", "2000-02-29"},
            {"1990-05-01", "1990-05-01"},
            {"1992/2/30", "1992/2/30"},   // no such day
            {"1992/7.8", "1992/7.8"},     // separators that differ
            {"92/7/8", "92/7/8"},         // year not given in full
            {"7/8/1992", "7/8/1992"},     // day or month first: not clear
            {QStringLiteral("1992年7月8"), QStringLiteral("1992年7月8")},
            {QStringLiteral("1992/7/8 入职"), QStringLiteral("1992/7/8 入职")},
            {QStringLiteral("七月八日"), QStringLiteral("七月八日")},
        };
        QList<QStringList> rows;
        for (int i = 0; i < cases.size(); ++i)
            rows << QStringList{QString("E%1").arg(i, 2, 10, QChar('0')), "n", "", "", "", "", "", cases[i].first, "",
                                cases[i].first};
        TfrmExcelImport w("t_employee");
        toPreview(w, csvFile(folderIn(env) + "dates.csv", kEmployeeHeadings, rows));
        QAbstractItemModel* preview = w.DBGridEh3->model();
        QCOMPARE(preview->rowCount(), int(cases.size()));
        int birthday = -1;
        // The birthday column is found by its heading, not by a fixed position.
        for (int c = 0; c < preview->columnCount(); ++c)
            if (preview->headerData(c, Qt::Horizontal).toString() == QStringLiteral("出生日期"))
                birthday = c;
        QVERIFY(birthday >= 0);
        for (int i = 0; i < cases.size(); ++i)
            QCOMPARE(preview->index(i, birthday).data().toString(), cases[i].second);
        w.Button4->click();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("导入非常成功，请检查资料表核对！")});
        for (int i = 0; i < cases.size(); ++i) {
            const QString code = QString("E%1").arg(i, 2, 10, QChar('0'));
            QCOMPARE(env.value("select F_birthday from t_employee where F_Code = ?", {code}).toString(), cases[i].second);
            // the note is a text column like any other: the same rule holds there
            QCOMPARE(env.value("select F_Mem from t_employee where F_Code = ?", {code}).toString(), cases[i].second);
        }
    }

    // A value its column cannot take: at the preview the heading is named; typed into the
    // preview afterwards, the write names the row and the value.
    void badValues()
    {
        TestEnv env;
        const QStringList headings = {QStringLiteral("餐厅"), QStringLiteral("餐桌编号"), QStringLiteral("容纳人数"),
                                      QStringLiteral("最低消费"), QStringLiteral("备注"), QStringLiteral("状态")};
        TfrmExcelImport w("t_CZinfo");
        // "abc" in the price column of the first data row stops the preview, which names the
        // heading; a shorter row is accepted.
        toPreview(w, csvFile(folderIn(env) + "t.csv", headings, {{"H", "A01", "4", "abc"}, {"H", "A02", "4", "5"}}));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("字段“最低消费”出错，导入失败！")});
        QCOMPARE(w.DBGridEh3->model()->rowCount(), 0);

        env.prompts.messages.clear();
        TfrmExcelImport w2("t_CZinfo");
        toPreview(w2, csvFile(folderIn(env) + "t.csv", headings, {{"H", "A01", "4", "10"}, {"H", "A02", "4", "5"}}));
        QAbstractItemModel* preview = w2.DBGridEh3->model();
        QCOMPARE(preview->rowCount(), 2);
        int priceColumn = -1;
        for (int c = 0; c < preview->columnCount(); ++c)
            if (preview->headerData(c, Qt::Horizontal).toString() == QStringLiteral("最低消费"))
                priceColumn = c;
        // "x5" goes into preview row 1, the second data row, which the message calls sheet row 3
        // because of the heading row.
        QVERIFY(preview->setData(preview->index(1, priceColumn), "x5"));
        w2.Button4->click();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("第3行“最低消费”的值“x5”不正确，导入失败！")});
        // Nothing is written, not even the valid A01.
        QCOMPARE(env.count("t_czInfo"), 0);
    }

    // The preview's pop-up menu: change a column of the selected rows, delete rows.
    void previewEditing()
    {
        TestEnv env;
        QList<QStringList> rows;
        for (int i = 1; i <= 5; ++i)
            rows << QStringList{QString("E%1").arg(i), QString("name %1").arg(i)};
        TfrmExcelImport w("t_employee");
        w.show();
        // With only two headings in the sheet, the other eight mapped headings are missing, so the
        // preview stops with a message.
        toPreview(w, csvFile(folderIn(env) + "e.csv", {QStringLiteral("员工编号"), QStringLiteral("员工姓名")}, rows));
        // several headings are missing from this sheet: clear them first
        QVERIFY(!env.prompts.messages.isEmpty());
        env.prompts.messages.clear();
        w.Button3->click();
        QAbstractItemModel* mapping = w.DBGridEh2->model();
        // Rows 0 and 1, the code and the name, keep their mapping; every row after them is
        // cleared.
        for (int r = 2; r < mapping->rowCount(); ++r)
            mapping->setData(mapping->index(r, 1), QString());
        w.Button4->click();
        QTableView* grid = w.DBGridEh3;
        QCOMPARE(grid->model()->rowCount(), 5);

        w.N1->trigger(); // nothing selected
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("请选中要更新的行，前面的固定行显示为箭头，") + "\n" + QStringLiteral("表示选中行！"));
        // Rows 1 and 3 (E2 and E4) are selected. The current index on row 0 is not part of the
        // selection.
        grid->setCurrentIndex(grid->model()->index(0, 1));
        grid->selectionModel()->select(grid->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        grid->selectionModel()->select(grid->model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The edit dialog is modal, so this callback runs inside its event loop once it shows; it
        // types the value and confirms.
        QTimer::singleShot(0, [] {
            auto* ask = qobject_cast<TDLGeditCurList*>(QApplication::activeModalWidget());
            QVERIFY(ask);
            typeText(ask->edtCurValue, QStringLiteral("同名"));
            ask->btnOk->click();
        });
        w.N1->trigger();
        // Only the selected rows get the new name; row 2, in between, keeps its own.
        QCOMPARE(grid->model()->index(1, 1).data().toString(), QStringLiteral("同名"));
        QCOMPARE(grid->model()->index(3, 1).data().toString(), QStringLiteral("同名"));
        QCOMPARE(grid->model()->index(2, 1).data().toString(), QString("name 3"));

        env.prompts.answers << 1;
        // Deleting the two selected rows leaves E1, E3 and E5.
        w.N2->trigger(); // the two selected rows
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("真的要删除当前选中的多行数据吗？"));
        QCOMPARE(grid->model()->rowCount(), 3);
        grid->clearSelection();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        env.prompts.answers << 2;
        // With no selection, N2 acts on the current row and asks a different question; answer 2
        // declines it.
        w.N2->trigger(); // the current row, declined
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("真的要删除当前行吗？"));
        QCOMPARE(grid->model()->rowCount(), 3);
        w.Button4->click();
        QCOMPARE(env.count("t_employee"), 3);
        // The written rows are exactly those the preview held after the edits.
        QCOMPARE(env.count("t_employee", "F_Code in ('E1','E3','E5')"), 3);
    }

    // 100,000 rows: the window keeps handling events while it reads and collects, with its
    // progress bar showing; all rows are written in one go.
    void hundredThousandRows()
    {
        TestEnv env;
        const QString path = folderIn(env) + "big.csv";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Lines end in LF here, unlike the CRLF of csvFile; the codes run from E000000 to
            // E099999.
            QByteArray text = kEmployeeHeadings.join(',').toUtf8() + "\n";
            for (int i = 0; i < 100000; ++i)
                text += QString("E%1,name %1,,,,,,,,\n").arg(i, 6, 10, QChar('0')).toUtf8();
            f.write(text);
        }
        TfrmExcelImport w("t_employee");
        w.show();
        int ticks = 0;
        int progressShown = 0;
        QTimer ticker;
        ticker.setInterval(0);
        // ticks counts the event-loop passes during toPreview and progressShown those with the bar
        // visible. More than two such passes means the reading and collecting gave way to events
        // repeatedly while the bar showed.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            ++ticks;
            if (w.ProgressBar1->isVisible())
                ++progressShown;
        });
        ticker.start();
        toPreview(w, path);
        ticker.stop();
        QVERIFY(env.prompts.messages.isEmpty());
        QCOMPARE(w.DBGridEh3->model()->rowCount(), 100000);
        QVERIFY2(progressShown > 2, qPrintable(QString("events while busy: %1 of %2").arg(progressShown).arg(ticks)));
        QVERIFY(!w.ProgressBar1->isVisible());
        w.Button4->click();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("导入非常成功，请检查资料表核对！")});
        QCOMPARE(env.count("t_employee"), 100000);
    }

    // The samples carry the headings of the delivered mapping, and the wizard opens them.
    void samples()
    {
        TestEnv env;
        TfrmExcelImport w("t_employee");
        // Before the samples are written, the button reports that the sample file is missing.
        w.Button1->click();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("例子Excel文件不存在，请检查！")});
        QVERIFY(WriteImportSamples(env.dir()));
        w.Button1->click();
        // The sample is handed to the prompt log's opener rather than opened for real.
        QCOMPARE(env.prompts.opened, QStringList{env.dir() + "sample1.xls"});
        for (const QString& table : {QString("t_employee"), QString("t_CZinfo")}) {
            QString error;
            auto reader = SheetReader::open(ImportSamplePath(table), &error);
            QVERIFY2(reader, qPrintable(error));
            SheetTable sheet;
            QVERIFY(reader->read(0, &sheet, &error));
            // If the mapping cannot be read, valueOr falls back to an empty list, and an empty
            // list of headings is expected.
            const QList<ImportMapping> mapping = Import::mapping(table).valueOr({});
            QStringList expected;
            for (const ImportMapping& m : mapping)
                expected << m.heading;
            QCOMPARE(sheet.headings, expected);
            QVERIFY(!sheet.rows.isEmpty());
            // a sample imports as it is
            ImportCollector collector(table, mapping, sheet);
            QVERIFY(collector.step(100));
            // Each sample, collected with the delivered mapping, must write as Written.
            QCOMPARE(Import::write(table, mapping, collector.rows()).kind, ImportOutcome::Written);
        }
    }
};

HEWU_TEST(TestExcelImport)
#include "test_excelimport.moc"
