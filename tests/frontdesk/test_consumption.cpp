/*
 * Drives the TfrmAddXiaoFeiEdit dialog through its widgets as a cashier would, then checks both
 * what the screen shows and what reaches the database. Each test builds a fresh TestEnv, runs
 * fixture on it and opens the dialog on the current table. It then clicks buttons, types into the
 * quantity box or the line grid, and answers prompts queued on env.prompts. The helpers in the
 * anonymous namespace find rows by code and commit grid edits. SQL reads of tables such as
 * t_kaiDanDetail confirm that nothing is written before a save and that a failed or refused save
 * leaves the pending lines in place; some tests also call the Consumption service directly.
 */
#include "widgets/buttonedit.h"
#include "data/clock.h"
#include "data/configini.h"
#include "widgets/datagrid.h"
#include "widgets/numberedit.h"
#include "widgets/prompts.h"
#include "widgets/recordlistmodel.h"
#include "output/reportlayer.h"
#include "frontdesk/consumptionmodels.h"
#include "data/session.h"
#include "frontdesk/addxiaofeiedit.h"
#include "frontdesk/dlgxmmem.h"
#include "frontdesk/dlgxmzhuant.h"
#include "frontdesk/services/consumption.h"
#include "frontdeskfixture.h"
#include "data/database.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
// Builds the state the tests rely on: admin logged in and a fixed clock. Order KD202403001 is on
// T1 for 张三 and holds one stored line, G09, priced 20 with the note 少辣. Order KD202403002 is on T2
// for 李四, and the catalogue holds G01 to G03.
void fixture(TestEnv& env)
{
    env.loginAs("admin");
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(19, 5, 0)));
    Fx::table(env, "T1", QStringLiteral("大厅"), 2);
    Fx::table(env, "T2", QStringLiteral("大厅"), 2);
    Fx::order(env, "KD202403001", "T1", QStringLiteral("大厅"), QStringLiteral("张三"));
    Fx::order(env, "KD202403002", "T2", QStringLiteral("大厅"), QStringLiteral("李四"));
    Fx::line(env, "KD202403001", "T1", "G09", 20, 1, QStringLiteral("少辣"));
    Fx::good(env, "G01", QStringLiteral("宫保鸡丁"), 38, 20);
    Fx::good(env, "G02", QStringLiteral("青岛啤酒"), 10.1, 100, QStringLiteral("瓶"));
    Fx::good(env, "G03", QStringLiteral("米饭"), 2, 50);
    // Setting the current table before any dialog is built is what makes the dialog open on T1's
    // order; saveOnAnOrderNoLongerOpen overrides it per data row.
    CurTable().sCurCZcode = "T1";
}

// Lists the F_code of every catalogue row in model order, so tests can check which items remain
// and where a returned item lands, which is the end of the list in deleteLines.
QStringList catalogue(const TfrmAddXiaoFeiEdit& s)
{
    QStringList out;
    for (int r = 0; r < s.catalogue()->rowCount(); ++r)
        out << s.catalogue()->value(r, "F_code").toString();
    return out;
}

// Makes the catalogue row with the given code current. With duplicate codes the last match wins.
// With no match the current row stays as it was, so a later add takes whatever row was current.
void selectCatalogue(TfrmAddXiaoFeiEdit& s, const QString& code)
{
    for (int r = 0; r < s.DBGridEh1->recordCount(); ++r)
        if (s.DBGridEh1->value(r, "F_code").toString() == code)
            s.DBGridEh1->setCurrentRecord(r);
}

// Does the same search over the line grid, keyed on F_goodCode; sbDel, sbZS, sbMem and sbZT then
// act on the row made current here.
void selectLine(TfrmAddXiaoFeiEdit& s, const QString& good)
{
    for (int r = 0; r < s.DBGridEh2->recordCount(); ++r)
        if (s.DBGridEh2->value(r, "F_goodCode").toString() == good)
            s.DBGridEh2->setCurrentRecord(r);
}

// Types into a cell of the line grid as a cashier does: the editor opens, the text, Enter.
void typeInCell(TfrmAddXiaoFeiEdit& s, const QString& good, const QString& field, const QString& text)
{
    selectLine(s, good);
    // The cell is taken from the grid's current record after selectLine, so a good code missing
    // from the grid edits whichever line was current.
    const QModelIndex cell = s.DBGridEh2->model()->index(s.DBGridEh2->currentRecord(), s.DBGridEh2->columnIndex(field));
    s.DBGridEh2->setCurrentIndex(cell);
    s.DBGridEh2->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(s.DBGridEh2->indexWidget(cell));
    // A failed QVERIFY returns only from this helper, so the calling test goes on running but is
    // marked failed.
    QVERIFY(editor);
    editor->setFocus();
    // Selecting the old text first makes the typed value replace it instead of being appended to
    // it.
    editor->selectAll();
    typeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits and closes on the next turn
}
}

class TestConsumption : public QObject {
    Q_OBJECT
private slots:
    // Items leave the catalogue when added; gifts keep the quantity; the discount enters no
    // amount; price and quantity reset the amount; one save writes it all.
    void addEditGiveAndSave()
    {
        TestEnv env;
        fixture(env);
        TfrmAddXiaoFeiEdit s;
        s.show();
        s.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        shot(&s, "addxiaofeiedit");
        QCOMPARE(s.windowTitle(), QStringLiteral("客房增加消费"));
        // The three header boxes together name the order found for T1, its table and its customer.
        QCOMPARE(s.edtKDcode->text() + s.edtCZcode->text() + s.edtKHname->text(), QStringLiteral("KD202403001T1张三"));
        QCOMPARE(catalogue(s), (QStringList{"G01", "G02", "G03"}));
        selectCatalogue(s, "G02");
        // The quantity box is set before the add, so G02 becomes one line of 3.
        s.rceAmount->setValue(3);
        s.bbAdd->click();
        selectCatalogue(s, "G03");
        // The quantity box still holds 3, so G03 is also added with quantity 3.
        QTest::keyClick(s.DBGridEh1, Qt::Key_Return); // Enter (or a double click) adds too
        QCOMPARE(catalogue(s), QStringList{"G01"});
        QCOMPARE(s.DBGridEh2->recordCount(), 3);
        // Traced footer: G09 is 20 × 1 = 20, G02 is 10.1 × 3 = 30.3 and G03 is 2 × 3 = 6, giving
        // 20 + 30.3 + 6 = 56.30.
        QCOMPARE(s.DBGridEh2->footerText(s.DBGridEh2->columnIndex("F_totalprice")), QString("56.30"));

        selectLine(s, "G03");
        // The gift button asks before acting; the saved row later shows G03 with price and total 0
        // but its quantity of 3 kept.
        s.sbZS->click();
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("真的要删除转赠项目名称 \"米饭\"的给餐桌\"T1\"吗？"));
        // A discount of 0.8 is stored on G02, but its total stays at 10.1 × 3 = 30.3.
        typeInCell(s, "G02", "F_rate", "0.8");
        typeInCell(s, "G09", "F_amount", "2");
        // After quantity 2 and a hand-typed 35, the new price recomputes the total as 19.5 × 2 =
        // 39, which replaces the 35.
        typeInCell(s, "G09", "F_totalprice", "35"); // typed by hand ...
        typeInCell(s, "G09", "F_price", "19.5");   // ... and reset by a new price
        for (const QString& bad : {QString("abc"), QString("-1"), QString("1e12")})
            QVERIFY(!s.lines()->setData(s.lines()->index(0, 10), bad));
        Fx::whenShown<TdlgXMmem>([](TdlgXMmem* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("项目备注"));
            QCOMPARE(d->edtXMname->text(), QStringLiteral("青岛啤酒"));
            // The note mixes quotes and a percent sign; the saved row shows it unchanged.
            d->Memo1->setPlainText(QStringLiteral("冰的 'ice' 100%"));
            d->bbOK->click();
        });
        selectLine(s, "G02");
        s.sbMem->click();
        // Only the fixture's G09 row exists until the save.
        QCOMPARE(env.count("t_kaiDanDetail"), 1); // nothing written before "保存"

        s.bbSave->click();
        QCOMPARE(s.result(), int(QDialog::Accepted));
        // Rows read in F_ID order keep the stored G09 first with its edits, then G02 and G03 in
        // the order they were added.
        QCOMPARE(env.value("select group_concat(F_goodCode || ':' || F_goodName || ':' || F_unit || ':' || F_price || "
                           "':' || F_amount || ':' || F_rate || ':' || F_totalprice || ':' || F_flag || ':' || "
                           "coalesce(F_memo1,''), ' ; ') from (select * from t_kaiDanDetail order by F_ID) as d")
                     .toString(),
                 QStringLiteral("G09:G09名:份:19.5:2.0:1.0:39.0:1:少辣 ; "
                                "G02:青岛啤酒:瓶:10.1:3.0:0.8:30.3:1:冰的 'ice' 100% ; G03:米饭:份:0.0:3.0:1.0:0.0:1:"));
        // Each new line copies the order's header fields, the fixed clock's time and the logged-in
        // user.
        QCOMPARE(env.value("select F_KDcode || F_czCode || F_ctName || F_KHname || F_KHphone || F_date || F_YWemp "
                           "from t_kaiDanDetail where F_goodCode = 'G02'")
                     .toString(),
                 QStringLiteral("KD202403001T1大厅张三1392024-03-05 19:05:00admin"));
        QCOMPARE(env.value("select F_amount from t_Goods where F_code = 'G02'").toDouble(), 100.0); // stock untouched
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = 'T1'").toInt(), 2);
    }

    // An unsaved line's item comes back with the stock of now; a stored one is deleted on save.
    void deleteLines()
    {
        TestEnv env;
        fixture(env);
        TfrmAddXiaoFeiEdit s;
        s.show();
        selectCatalogue(s, "G01");
        s.bbAdd->click();
        // Stock is changed behind the dialog's back, to see whether a returned item's stock is
        // read again.
        QVERIFY(env.exec("update t_Goods set F_amount = 7 where F_code = 'G01'"));
        selectLine(s, "G01");
        // The queued answer declines the first question, so the line stays and the grid still has
        // two rows.
        env.prompts.answers.enqueue(2);
        s.sbDel->click();
        QCOMPARE(s.DBGridEh2->recordCount(), 2);
        s.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        s.DBGridEh2->setFocus();
        // The Delete key in the line grid asks the same question; this time G01 is removed.
        QTest::keyClick(s.DBGridEh2, Qt::Key_Delete);
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("真的要删除当前项目名称 \"宫保鸡丁\"的消费 吗？"));
        // The unsaved G01 returns at the end of the catalogue with stock 7, the value now in the
        // table rather than the one read when the dialog opened.
        QCOMPARE(catalogue(s), (QStringList{"G02", "G03", "G01"}));
        QCOMPARE(s.catalogue()->value(2, "F_amount").toDouble(), 7.0);
        selectLine(s, "G09");
        s.sbDel->click();
        QCOMPARE(catalogue(s).size(), 3); // a stored line gives nothing back
        // Deleting the stored G09 is only pending, so its row is still in the table.
        QCOMPARE(env.count("t_kaiDanDetail"), 1);
        s.bbCancel->click();
        QCOMPARE(env.count("t_kaiDanDetail"), 1); // cancelled: nothing deleted
        QCOMPARE(s.result(), int(QDialog::Rejected));
    }

    // A move is written at once, to a typed or picked open order, and loses the note.
    void moveToAnotherOrder()
    {
        TestEnv env;
        fixture(env);
        // This order exists only in t_kaiDanDold and is used below as a number that exists but is
        // not open.
        QVERIFY(env.exec("insert into t_kaiDanDold(F_ID,F_KDcode,F_status) values(7,'KD202402001',1)"));
        TfrmAddXiaoFeiEdit s;
        s.show();
        selectCatalogue(s, "G01");
        s.bbAdd->click();
        s.sbZT->click();
        // Only a stored line can be moved, so the unsaved G01 is refused.
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("项目名称\"宫保鸡丁\"未保存，不可以转桌！"));

        selectLine(s, "G09");
        Fx::whenShown<TDlgXMzhuanT>([&](TDlgXMzhuanT* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("项目转台"));
            QCOMPARE(d->edtKDcode->text() + d->edtCZcode->text(), QString("KD202403001T1"));
            d->bbOK->click();
            QCOMPARE(env.prompts.texts().last(), QStringLiteral("输入房号不能为空！"));
            // A lower-case copy of the current order number is rejected as the same order, so the
            // comparison ignores case.
            d->cbeKDcode1->setText("kd202403001");
            d->bbOK->click();
            QCOMPARE(env.prompts.texts().last(), QStringLiteral("转入单号不能和原单号一样，请重新指定！"));
            d->cbeKDcode1->setText("KD202402001"); // archived: not open
            QTest::keyClick(d->cbeKDcode1, Qt::Key_Return);
            QCOMPARE(env.prompts.texts().last(), TDlgXMzhuanT::notOpenText("KD202402001"));
            QVERIFY(d->edtCZcode1->text().isEmpty());
            // Surrounding spaces are trimmed before the lookup, and Enter fills in the target's
            // table and customer.
            d->cbeKDcode1->setText(" KD202403002 ");
            QTest::keyClick(d->cbeKDcode1, Qt::Key_Return);
            QCOMPARE(d->edtCZcode1->text() + d->edtKHname1->text(), QStringLiteral("T2李四"));
            d->bbOK->click();
        });
        s.sbZT->click();
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("项目\"G09名\"转桌成功！"));
        // Once G09 has left, only the unsaved G01 remains in the grid.
        QCOMPARE(s.DBGridEh2->recordCount(), 1);
        s.bbCancel->click(); // the move stays
        // The moved row now carries the target order's number, table and customer. It keeps its
        // price, loses its note (coalesce gives '-') and takes the fixed clock's time.
        QCOMPARE(env.value("select F_KDcode || F_czCode || F_KHname || F_price || coalesce(F_memo1,'-') || F_date "
                           "|| F_flag from t_kaiDanDetail")
                     .toString(),
                 QStringLiteral("KD202403002T2李四20.0-2024-03-05 19:05:001"));

        // the line cannot be moved a second time
        OrderLine moved;
        // The stored row now belongs to KD202403002, so a move that names its old order finds no
        // such line and changes nothing.
        moved.id = 1;
        moved.kdCode = "KD202403001";
        QCOMPARE(int(Consumption::moveLine(moved, "KD202403002", Clock::now()).status),
                 int(Consumption::MoveStatus::LineGone));
        QCOMPARE(env.count("t_kaiDanDetail"), 1);
    }

    // A failing save shows the message, writes nothing and keeps the pending changes.
    void failedSaveKeepsThePendingChanges()
    {
        TestEnv env;
        fixture(env);
        TfrmAddXiaoFeiEdit s;
        s.show();
        selectCatalogue(s, "G01");
        s.bbAdd->click();
        selectLine(s, "G09");
        s.sbDel->click();
        Fx::breakWrites(env, "t_kaiDanDetail");
        // With writes to t_kaiDanDetail failing, save returns false, shows the message with kind 3
        // and leaves the dialog open.
        QVERIFY(!s.save());
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("保存失败，请检测数据库连接！"));
        QCOMPARE(env.prompts.messages.last().kind, 3);
        QVERIFY(s.isVisible());
        // Neither the pending delete of G09 nor the insert of G01 reached the table.
        QCOMPARE(env.value("select group_concat(F_goodCode) from t_kaiDanDetail").toString(), QString("G09"));
        // Removes the insert, update and delete faults that were set on the table, each found by
        // its name.
        for (const char* op : {"insert", "update", "delete"})
            QVERIFY(env.dropFault(QString("fault_%1_t_kaiDanDetail").arg(op), "t_kaiDanDetail"));
        // The retry writes the changes kept from the failed attempt: G09 is deleted and G01
        // inserted.
        QVERIFY(s.save());
        QCOMPARE(env.value("select group_concat(F_goodCode) from t_kaiDanDetail").toString(), QString("G01"));
    }

    // The receipt option prints straight after the save and is kept in config.ini; an emptied
    // list prints nothing.
    void receipt()
    {
        TestEnv env;
        fixture(env);
        // Stores the shipped frXiaoFeiBill template, so the template's own 80 mm width is the
        // starting point.
        SaveReportTemplate("frXiaoFeiBill", ShippedReportTemplate("frXiaoFeiBill"));
        SetDefaultPrinterLookup([] { return QString(); });
        QStringList printed;
        SetDirectPrintObserver([&](const QString& title, const QString&) { printed << title; });
        QStringList widths;
        // This observer also records the receipt width read from the printed HTML, alongside the
        // title.
        SetDirectPrintObserver([&](const QString& title, const QString& html) {
            printed << title;
            widths << QString::number(ReportReceiptWidth(html));
        });
        {
            TfrmAddXiaoFeiEdit s;
            s.show();
            QVERIFY(!s.CheckBox1->isChecked());
            s.CheckBox1->setChecked(true);
            // the roll: from the template's 80 mm to 58 mm, two steps down the list
            auto* roll = s.findChild<QComboBox*>("cbbReceiptWidth");
            QVERIFY(roll);
            QCOMPARE(roll->currentText(), QString("按模板"));
            QTest::keyClick(roll, Qt::Key_Down);
            QTest::keyClick(roll, Qt::Key_Down);
            QCOMPARE(roll->currentText(), QString("58mm"));
            selectCatalogue(s, "G03");
            s.bbAdd->click();
            // With the option checked, the save prints at once.
            QVERIFY(s.save());
        }
        QCOMPARE(printed, QStringList{QStringLiteral("消费单 KD202403001")});
        // 58 mm at 96 dots per inch gives 58 / 25.4 × 96 ≈ 219.2, which rounds to 219.
        QCOMPARE(widths, QStringList{QString::number(qRound(58 / 25.4 * 96))});
        // The roll width and the print option are both written to config.ini, and the next dialog
        // reads them back.
        QCOMPARE(ConfigIni::shared().readString("config", "ReceiptWidth"), QString("58"));
        QVERIFY(ConfigIni::shared().readBool("config", "bXFBprint", false));
        QCOMPARE(QDir(env.dir() + "data/prints").entryList(QDir::Files).size(), 1);
        {
            TfrmAddXiaoFeiEdit s;
            s.show();
            QVERIFY(s.CheckBox1->isChecked());
            QCOMPARE(s.findChild<QComboBox*>("cbbReceiptWidth")->currentText(), QString("58mm"));
            // deleteLine is called on record 0 until the grid is empty, removing G09 and G03
            // without going through a button.
            while (s.DBGridEh2->recordCount() > 0) {
                s.DBGridEh2->setCurrentRecord(0);
                s.deleteLine();
            }
            QVERIFY(s.save());
        }
        // A save holding only deletions prints nothing, so the count stays at 1.
        QCOMPARE(printed.size(), 1);
        QCOMPARE(env.count("t_kaiDanDetail"), 0);
        SetDirectPrintObserver(nullptr);
        SetDefaultPrinterLookup(nullptr);
    }

    // The header is the table's greatest order by value; an empty catalogue adds nothing.
    void latestOrderAndEmptyCatalogue()
    {
        TestEnv env;
        fixture(env);
        // Emptying t_Goods leaves the catalogue with no rows.
        QVERIFY(env.exec("delete from t_Goods"));
        Fx::order(env, "KD202403999", "T1", QStringLiteral("大厅"), QStringLiteral("旧"));
        // Compared as text, KD202403999 would be greater, since '9' > '1' after the shared prefix.
        // The dialog picks KD2024031000, so order numbers are compared by value.
        Fx::order(env, "KD2024031000", "T1", QStringLiteral("大厅"), QStringLiteral("新"));
        TfrmAddXiaoFeiEdit s;
        s.show();
        QCOMPARE(s.edtKDcode->text(), QString("KD2024031000"));
        QCOMPARE(s.edtKHname->text(), QStringLiteral("新"));
        // Neither bbAdd nor F3 adds anything with no catalogue row, and neither raises a prompt.
        s.bbAdd->click();
        QTest::keyClick(&s, Qt::Key_F3);
        QCOMPARE(s.DBGridEh2->recordCount(), 0);
        QVERIFY(env.prompts.messages.isEmpty());
    }

    // Gives two ways for the order to be missing at save time: removed over another connection
    // after the dialog opened, or never there because T3 has no order.
    void saveOnAnOrderNoLongerOpen_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("settledElsewhere");
        QTest::newRow("settled on another terminal") << "T1" << true;
        QTest::newRow("a table with no order") << "T3" << false;
    }

    // Lines are saved only on an order that is still open: otherwise nothing is written and
    // the cashier is told, so no line belongs to no order.
    void saveOnAnOrderNoLongerOpen()
    {
        QFETCH(QString, table);
        QFETCH(bool, settledElsewhere);
        TestEnv env;
        fixture(env);
        Fx::table(env, "T3", QStringLiteral("大厅"));
        CurTable().sCurCZcode = table;
        TfrmAddXiaoFeiEdit s;
        s.show();
        const QString order = s.edtKDcode->text();
        selectCatalogue(s, "G01");
        s.bbAdd->click();
        if (settledElsewhere) {
            // A second connection on the same database deletes the order and its lines, as another
            // terminal settling it would.
            QSqlDatabase other = QSqlDatabase::cloneDatabase(Db::connection(), "other-terminal");
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec("delete from t_kaiDanDetail where F_KDcode = 'KD202403001'"));
            QVERIFY(q.exec("delete from t_kaiDanD where F_KDcode = 'KD202403001'"));
            other.close();
        }
        // This runs for both rows so the connection name is freed; for the T3 row no such
        // connection exists.
        QSqlDatabase::removeDatabase("other-terminal");
        // The order is checked against the database at save time, not against the header read when
        // the dialog opened.
        QVERIFY(!s.save());
        QCOMPARE(env.prompts.texts(), QStringList{TfrmAddXiaoFeiEdit::orderGoneText(order)});
        QVERIFY(s.isVisible());
        QCOMPARE(env.count("t_kaiDanDetail", "F_goodCode = 'G01'"), 0);
        // After the refused save, no row is left without an order number or table.
        QCOMPARE(env.count("t_kaiDanDetail", "F_KDcode = '' or F_czCode = '' or F_KDcode is null"), 0);

        // The service refuses an empty order number, and a line naming no order or another one.
        Order open = Orders::findOpen("KD202403002").valueOr({});
        Consumption::Changes changes;
        changes.inserts << Consumption::newLine(open, "G03", "G03", "", 2, 1, "admin", Clock::now());
        // Both an empty number and a number with no open order are refused.
        QCOMPARE(int(Consumption::save("", changes).status), int(Consumption::SaveStatus::OrderNotOpen));
        QCOMPARE(int(Consumption::save("KD202403099", changes).status), int(Consumption::SaveStatus::OrderNotOpen));
        Order nameless = open;
        // Clearing the table code makes the line name no table, and the service refuses it even
        // against a valid open order.
        nameless.czCode.clear();
        Consumption::Changes noTable;
        noTable.inserts << Consumption::newLine(nameless, "G03", "G03", "", 2, 1, "admin", Clock::now());
        QCOMPARE(int(Consumption::save("KD202403002", noTable).status), int(Consumption::SaveStatus::OrderNotOpen));
        QCOMPARE(env.count("t_kaiDanDetail", "F_goodCode = 'G03'"), 0);
        // The same changes are accepted against the open order and land under KD202403002.
        QVERIFY(Consumption::save("KD202403002", changes));
        QCOMPARE(env.count("t_kaiDanDetail", "F_goodCode = 'G03' and F_KDcode = 'KD202403002'"), 1);
    }

    void unsavedLinesAskBeforeClosing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("close");
        QTest::newRow("a line added, 取消") << "add" << "cancel";
        QTest::newRow("a line deleted, Esc") << "delete" << "escape";
        QTest::newRow("a line given away, window closed") << "gift" << "window";
        QTest::newRow("a line annotated, 取消") << "note" << "cancel";
        QTest::newRow("nothing changed, 取消") << "none" << "cancel";
    }

    // Unsaved changes are dropped only after the cashier said so; "no" keeps the screen and
    // its pending lines.
    void unsavedLinesAskBeforeClosing()
    {
        QFETCH(QString, change);
        QFETCH(QString, close);
        TestEnv env;
        fixture(env);
        TfrmAddXiaoFeiEdit s;
        s.show();
        if (change == "add") {
            selectCatalogue(s, "G01");
            s.bbAdd->click();
        } else if (change != "none") {
            selectLine(s, "G09");
            if (change == "note")
                Fx::whenShown<TdlgXMmem>([](TdlgXMmem* d) {
                    d->Memo1->setPlainText(QStringLiteral("不要葱"));
                    d->bbOK->click();
                });
            (change == "delete" ? s.sbDel : change == "gift" ? s.sbZS : s.sbMem)->click();
        }
        // Drops prompts raised while making the change, such as sbDel's question, so only the
        // closing question is counted.
        env.prompts.messages.clear();
        const auto closeScreen = [&] {
            if (close == "cancel")
                s.bbCancel->click();
            else if (close == "escape")
                QTest::keyClick(&s, Qt::Key_Escape);
            else
                s.close();
        };
        const QString question = QStringLiteral("消费项目尚未保存，确定放弃吗？");
        // With nothing pending, closing asks nothing and the dialog goes at once.
        if (change == "none") {
            closeScreen();
            QVERIFY(env.prompts.messages.isEmpty());
            QVERIFY(!s.isVisible());
            return;
        }
        // The first No keeps the dialog and its pending lines; the Yes on the next close discards
        // them.
        env.prompts.answers << Answer::No << Answer::Yes;
        closeScreen();
        QCOMPARE(env.prompts.texts(), QStringList{question});
        QCOMPARE(env.prompts.kindOf(question), 1);
        QVERIFY(s.isVisible());
        QVERIFY(s.lines()->hasChanges());
        closeScreen();
        QCOMPARE(env.prompts.texts(), QStringList({question, question}));
        QVERIFY(!s.isVisible());
        QCOMPARE(s.result(), int(QDialog::Rejected));
        // The table still holds only the fixture's row, with its price and note unchanged.
        QCOMPARE(env.value("select F_goodCode || ':' || F_price || ':' || F_memo1 from t_kaiDanDetail").toString(),
                 QStringLiteral("G09:20.0:少辣"));
    }

    void limits_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("kept");
        QTest::addColumn<QString>("message");
        const QString quantity = QStringLiteral("数量不能大于 99,999！");
        const QString amount = QStringLiteral("金额不能大于 99,999,999.99！");
        const QString digits = QStringLiteral("只能输入数字！");
        const QString minus = QStringLiteral("不能输入负数！");
        // Editors refuse a keystroke that would break a rule, so kept is the value typed up to
        // that key: 999999999999 stops at 99999, 100000 at 10000, 999999999 at 99999999 and 2x at
        // 2, while -3 loses its sign and keeps 3.
        QTest::newRow("quantity box at the limit") << "box" << "99999" << 99999.0 << QString();
        QTest::newRow("quantity box over it") << "box" << "999999999999" << 99999.0 << quantity;
        QTest::newRow("quantity box, a fraction over") << "box" << "99999.5" << 99999.0 << quantity;
        QTest::newRow("quantity box, letters") << "box" << "2x" << 2.0 << digits;
        QTest::newRow("quantity box, minus") << "box" << "-3" << 3.0 << minus;
        QTest::newRow("quantity cell over the limit") << "F_amount" << "100000" << 10000.0 << quantity;
        // The discount cell uses the quantity limit and its message.
        QTest::newRow("discount cell over the limit") << "F_rate" << "123456" << 12345.0 << quantity;
        QTest::newRow("price cell at the limit") << "F_price" << "99999999.99" << 99999999.99 << QString();
        QTest::newRow("price cell over it") << "F_price" << "999999999" << 99999999.0 << amount;
        QTest::newRow("amount cell, letters") << "F_totalprice" << "7a" << 7.0 << digits;
        QTest::newRow("amount cell, minus") << "F_totalprice" << "-7" << 7.0 << minus;
    }

    // One limit for every quantity typed (99,999) and one for every amount (99,999,999.99), in
    // the quantity box and in the line grid's editors alike; letters and minus signs are
    // refused with a message too.
    void limits()
    {
        QFETCH(QString, where);
        QFETCH(QString, typed);
        QFETCH(double, kept);
        QFETCH(QString, message);
        TestEnv env;
        fixture(env);
        TfrmAddXiaoFeiEdit s;
        s.show();
        s.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        if (where == "box") {
            s.rceAmount->setFocus();
            s.rceAmount->selectAll();
            typeText(s.rceAmount, typed);
            QCOMPARE(s.rceAmount->value(), kept);
        } else {
            QVERIFY(env.exec("update t_kaiDanDetail set F_price = 0"));
            TfrmAddXiaoFeiEdit fresh; // the line at price 0, so that any quantity keeps its amount in range
            fresh.show();
            fresh.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&fresh));
            typeInCell(fresh, "G09", where, typed);
            // The grid field name is mapped to the model column through the model's field list.
            const int field = int(ConsumptionLinesModel::fields().indexOf(where));
            // Row 0 is the stored G09, which already has a database id.
            QCOMPARE(fresh.lines()->line(0).id > 0, true);
            QCOMPARE(fresh.lines()->data(fresh.lines()->index(0, field), Qt::EditRole).toDouble(), kept);
        }
        // Only the first prompt is compared; when no message is expected, no prompt may be raised
        // at all.
        QCOMPARE(env.prompts.texts().isEmpty() ? QString() : env.prompts.texts().first(), message);
        if (!message.isEmpty())
            QCOMPARE(env.prompts.kindOf(message), 0);
    }

    // A line whose amount would pass the limit of an amount is not added, and a quantity or
    // price typed in the grid that would do so is refused, each with the message.
    void lineAmountStaysWithinTheLimit()
    {
        TestEnv env;
        fixture(env);
        Fx::good(env, "G08", QStringLiteral("鲍鱼"), 9999, 10);
        TfrmAddXiaoFeiEdit s;
        s.show();
        const QString amount = QStringLiteral("金额不能大于 99,999,999.99！");
        selectCatalogue(s, "G08");
        // 9999 × 99999 = 999,890,001 would exceed 99,999,999.99, so the add is refused and the
        // grid keeps one line.
        s.rceAmount->setValue(99999);
        s.bbAdd->click();
        QCOMPARE(env.prompts.texts(), QStringList{amount});
        QCOMPARE(s.DBGridEh2->recordCount(), 1);
        s.rceAmount->setValue(10000);
        s.bbAdd->click();
        QCOMPARE(s.DBGridEh2->recordCount(), 2); // 99,990,000
        // 20 × 99999 = 1,999,980 fits, so the quantity is taken. A price of 100000 would give
        // 9,999,900,000, so it is refused and the price stays 20.
        typeInCell(s, "G09", "F_amount", "99999");
        typeInCell(s, "G09", "F_price", "100000");
        QCOMPARE(env.prompts.texts(), QStringList({amount, amount}));
        QCOMPARE(s.lines()->line(0).price, 20.0);
        QCOMPARE(s.lines()->line(0).amount, 99999.0);
    }
};

HEWU_TEST(TestConsumption)
#include "test_consumption.moc"
