/*
 * Exercises the goods catalogue list window (TfrmGoodSet), its add and edit dialog (TfrmGoodEdit)
 * and the stock receive and return dialog (TDLGgoodJTH) through their widgets, then checks both
 * the widgets and the t_Goods and T_goodJHrec rows. Each slot builds a fresh TestEnv, seeds five
 * items with fixture() and opens the list. Dialogs take the list as parent and work on its current
 * row, so tests call select() before opening one. Messages the code would show are captured in
 * env.prompts with their text and kind. Answers to questions are queued in advance, and the
 * data-driven slots read their rows from the matching _data slot.
 */
#include "data/clock.h"
#include "data/database.h"
#include "widgets/datagrid.h"
#include "widgets/numberedit.h"
#include "reference/goodedit.h"
#include "reference/goodjth.h"
#include "reference/goodset.h"
#include "testenv.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// Inserts straight into t_Goods with an empty spec and memo, the unit 份 and a rate of 0.8. Items
// that pass no prices get 10 and 6.
void addItem(TestEnv& env, const QString& code, const QString& name, const QString& type, double stock,
             const QString& address = {}, double price1 = 10, double price2 = 6)
{
    QVERIFY(env.exec("insert into t_Goods(F_code,F_name,F_type,F_spec,F_unit,F_address,F_price1,F_price2,F_amount,"
                     "F_rate,F_mem) values(?,?,?,'',?,?,?,?,?,0.8,'')",
                     {code, name, type, QString("份"), address, price1, price2, stock}));
}

// A small catalogue: two hot dishes (one of a kind that only begins with 热菜), a cold dish
// from 山东, a drink and a service.
void fixture(TestEnv& env)
{
    // Logs in before seeding, because the receive test expects the booking's F_OperName to be
    // 'admin'. The stocks 10, 5, 24, 3 and 0 add up to the 42 the list footer must show.
    env.loginAs("admin");
    // The prices 28 and 12 come back in the booking row that receiveAddsStockAndOneBooking checks.
    addItem(env, "A001", "宫保鸡丁", "热菜", 10, "四川", 28, 12);
    addItem(env, "A002", "凉拌黄瓜", "凉菜", 5, "山东");
    addItem(env, "B001", "青岛啤酒", "酒水", 24, "山东青岛", 8, 4.5);
    addItem(env, "H01", "特价水煮鱼", "热菜类", 3);
    addItem(env, "S001", "包厢服务", "服务类", 0);
}

// Collects F_code for each grid record in display order, so the QStringList comparisons also check
// the list's order.
QStringList codes(TfrmGoodSet& list)
{
    QStringList out;
    for (int r = 0; r < list.grid()->recordCount(); ++r)
        out << list.grid()->value(r, "F_code").toString();
    return out;
}

// Fails the test when the code is not found, so that a dialog opened afterwards never works on
// some other row.
void select(TfrmGoodSet& list, const QString& code)
{
    list.locateCode(code);
    QCOMPARE(list.grid()->value("F_code").toString(), code);
}

// Assumes at least one message was captured; callers use it only after an action that must show
// one.
const ScriptedPrompts::Message& last(TestEnv& env) { return env.prompts.messages.last(); }
}

class TestGoodSet : public QObject {
    Q_OBJECT
private slots:
    // Checks the list against the layout stored under 'goodsetlist': the column count, the header
    // text, the footer totals and the record count in panel 2.
    void listUsesStoredLayout()
    {
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        QCOMPARE(list.windowTitle(), QString("商品服务档案管理"));
        DataGrid* g = list.grid();
        QCOMPARE(codes(list), QStringList({"A001", "A002", "B001", "H01", "S001"}));
        // Every column of the stored layout names a field of the list's query.
        QCOMPARE(g->gridModel()->columnCount(), env.count("cfg_Grid", "F_name='goodsetlist'"));
        for (const GridColumn& c : g->gridModel()->columns())
            QVERIFY2(g->gridModel()->sourceColumnOf(c.field) >= 0, qPrintable(c.field));
        QCOMPARE(g->gridModel()->headerData(8, Qt::Horizontal).toString(), QString("库存数量"));
        QCOMPARE(g->footerText(g->columnIndex("F_code")), QString("合  计"));
        // 10+5+24+3+0 = 42, the stock of all five items.
        QCOMPARE(g->footerText(g->columnIndex("F_amount")), QString("42"));
        QCOMPARE(list.panelText(2), QString("记录数：5"));
    }

    // Each row gives a kind-box text, a search text and the codes expected in list order.
    void filters_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("kind is a prefix") << "热菜" << "" << QStringList{"A001", "H01"};
        QTest::newRow("kind trimmed") << " 服务类 " << "" << QStringList{"S001"};
        QTest::newRow("text in name") << "" << "黄瓜" << QStringList{"A002"};
        QTest::newRow("text in origin") << "" << "山东" << QStringList{"A002", "B001"};
        // The text is trimmed and compared without case, so " a00 " matches A001 and A002 but not
        // B001.
        QTest::newRow("text in code, any case") << "" << " a00 " << QStringList{"A001", "A002"};
        QTest::newRow("kind and text") << "热菜" << "鱼" << QStringList{"H01"};
        QTest::newRow("quote") << "" << "O'Brien" << QStringList{};
        // As a wildcard, % or _ would match every row; no item contains them, so an empty result
        // shows they are taken literally.
        QTest::newRow("percent is literal") << "" << "%" << QStringList{};
        QTest::newRow("underscore is literal") << "" << "A_01" << QStringList{};
        QTest::newRow("quote in kind") << "热'" << "" << QStringList{};
        QTest::newRow("percent in kind") << "%" << "" << QStringList{};
    }

    void filters()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        typeText(list.cbbType->lineEdit(), kind);
        QTest::keyClick(list.grid(), Qt::Key_F8); // a kind takes effect at the next run
        if (!text.isEmpty())
            typeText(list.edtQryCode, text); // the search text runs at once
        QCOMPARE(codes(list), expected);
        // The panel count follows the filtered rows, not the whole table.
        QCOMPARE(list.panelText(2), QString("记录数：%1").arg(expected.size()));
        QVERIFY(env.prompts.messages.isEmpty());
    }

    // The kind box is refilled when it gains focus.
    void kindFilterOffersTheKindList()
    {
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        list.cbbType->setFocus();
        // The focus event is sent by hand because showing the window does not ensure that it is
        // active.
        QFocusEvent focusIn(QEvent::FocusIn);
        QApplication::sendEvent(list.cbbType, &focusIn);
        // An empty entry at index 0 lets the user go back to all kinds.
        QCOMPARE(list.cbbType->itemText(0), QString());
        QVERIFY(list.cbbType->findText("服务类") > 0);
    }

    // The kind and unit lists are read again when the box is entered; an entry picked from them
    // with the mouse or the keyboard stays in the box and is saved.
    void picksFromTheListsStick_data()
    {
        // One row per PickBy value from the shared helper, so each pick method runs the whole
        // test.
        addPickByRows();
    }
    void picksFromTheListsStick()
    {
        QFETCH(PickBy, by);
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        pickFromList(list.cbbType, "酒水", by);
        QCOMPARE(list.cbbType->currentText(), QString("酒水"));
        clickButton(&list, "sbFind");
        QCOMPARE(codes(list), QStringList{"B001"});

        TfrmGoodEdit dlg(&list, TfrmGoodEdit::AddMode);
        dlg.show();
        typeText(dlg.edtCode, "S002");
        typeText(dlg.edtName, "茶位费");
        pickFromList(dlg.cbbType, "服务类", by);
        QCOMPARE(dlg.cbbType->currentText(), QString("服务类"));
        pickFromList(dlg.cbbUnit, "位", by);
        QCOMPARE(dlg.cbbUnit->currentText(), QString("位"));
        // Checked again after the unit pick, so that refilling the unit list is seen not to reset
        // the kind box.
        QCOMPARE(dlg.cbbType->currentText(), QString("服务类"));
        dlg.cePrice1->setValue(5);
        dlg.cePrice2->setValue(1);
        dlg.bbOk->click();
        QVERIFY(env.prompts.messages.isEmpty());
        // Joining the two fields in SQL checks kind and unit with a single value.
        QCOMPARE(env.value("select F_type || '/' || F_unit from t_Goods where F_code = 'S002'").toString(),
                 QString("服务类/位"));
    }

    // Each row fills the fields up to the one under test and names the expected message and the
    // objectName of the widget that must take the focus.
    void addValidation_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price1");
        QTest::addColumn<QString>("price2");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        QTest::newRow("blank code") << "   " << "" << "" << "" << "" << "编号不能为空！" << "edtCode";
        QTest::newRow("blank name") << "X1" << "  " << "" << "" << "" << "名称不能为空！" << "edtName";
        QTest::newRow("no price") << "X1" << "鱼" << "" << "5" << "热菜" << "预售单价必须大于0！" << "cePrice1";
        // Text typed into a number edit leaves it at zero and so gives the same refusal as an
        // empty price.
        QTest::newRow("price typed as text") << "X1" << "鱼" << "abc" << "5" << "热菜" << "预售单价必须大于0！"
                                             << "cePrice1";
        QTest::newRow("no purchase price") << "X1" << "鱼" << "5" << "0" << "" << "进货价格必须大于0！" << "cePrice2";
        QTest::newRow("blank kind") << "X1" << "鱼" << "5" << "3" << " " << "货品类型不能为空！" << "cbbType";
        // " a001 " is trimmed and compared without case, so it collides with A001.
        QTest::newRow("code in use") << " a001 " << "鱼" << "5" << "3" << "热菜" << "商品编号重复，请重新输入！"
                                     << "edtCode";
    }

    void addValidation()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, price1);
        QFETCH(QString, price2);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QString, field);
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        TfrmGoodEdit dlg(&list, TfrmGoodEdit::AddMode);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        typeText(dlg.edtCode, code);
        typeText(dlg.edtName, name);
        typeText(dlg.cePrice1, price1);
        typeText(dlg.cePrice2, price2);
        typeText(dlg.cbbType->lineEdit(), kind);
        dlg.bbOk->click();
        QCOMPARE(env.prompts.messages.size(), 1);
        QCOMPARE(last(env).text, message);
        QCOMPARE(last(env).kind, 0);
        QVERIFY(dlg.isVisible());
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        // The focus may land on an inner editor of the named widget, such as a combo box's line
        // edit, so the parent's name also counts.
        QVERIFY2(focus->objectName() == field || focus->parent()->objectName() == field, qPrintable(focus->objectName()));
        // Still five rows, so a refused add wrote nothing.
        QCOMPARE(env.count("t_Goods"), 5);
    }

    // Saves text with quotes, % and surrounding spaces. Every text field is stored trimmed except
    // the memo, which is kept exactly as typed.
    void addStoresTrimmedValuesAndKeepsNote()
    {
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        TfrmGoodEdit dlg(&list, TfrmGoodEdit::AddMode);
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QString("菜品服务资料 - 新增"));
        QVERIFY(dlg.cbContinue->isVisibleTo(&dlg) && !dlg.DBNavigator1->isVisibleTo(&dlg));
        typeText(dlg.edtCode, "  C'7%  ");
        typeText(dlg.edtName, " 老王's \"招牌\" 100%菜 ");
        typeText(dlg.cbbType->lineEdit(), " 热菜 ");
        typeText(dlg.edtSpec, " 大份 ");
        typeText(dlg.edtAddress, " 湖南' ");
        typeText(dlg.cbbUnit->lineEdit(), " 盘 ");
        typeText(dlg.cePrice1, "1a2.5x");
        typeText(dlg.cePrice2, "7.1234");
        typeText(dlg.ceAmount, "6");
        dlg.ceRate->setValue(0.85);
        typeText(dlg.mmMem, "  辣  ");
        dlg.bbOk->click();
        QVERIFY(env.prompts.messages.isEmpty());
        QVERIFY(!dlg.isVisible());
        // max(F_ID) selects the row that was just inserted.
        QSqlQuery q(Db::connection());
        QVERIFY(q.exec("select F_code,F_name,F_type,F_spec,F_address,F_unit,F_price1,F_price2,F_amount,F_rate,F_mem "
                       "from t_Goods where F_ID = (select max(F_ID) from t_Goods)"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("C'7%"));
        QCOMPARE(q.value(1).toString(), QString("老王's \"招牌\" 100%菜"));
        QCOMPARE(q.value(2).toString(), QString("热菜"));
        QCOMPARE(q.value(3).toString(), QString("大份"));
        QCOMPARE(q.value(4).toString(), QString("湖南'"));
        QCOMPARE(q.value(5).toString(), QString("盘"));
        QCOMPARE(q.value(6).toDouble(), 12.5);
        QCOMPARE(q.value(7).toDouble(), 7.1234);
        QCOMPARE(q.value(8).toDouble(), 6.0);
        QCOMPARE(q.value(9).toDouble(), 0.85);
        QCOMPARE(q.value(10).toString(), QString("  辣  "));
        // The list shows the new item as its current row.
        QCOMPARE(list.grid()->value("F_code").toString(), QString("C'7%"));
        QCOMPARE(list.panelText(2), QString("记录数：6"));
        // The odd name is found by the search.
        typeText(list.edtQryCode, "100%");
        QCOMPARE(codes(list), QStringList{"C'7%"});
    }

    // The edit dialog reads the list's current row when it is built, so its money fields are
    // checked without showing it.
    void moneyFieldsShowCurrencyFormat()
    {
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        select(list, "B001");
        list.grid()->setFocus();
        TfrmGoodEdit dlg(&list, TfrmGoodEdit::EditMode);
        // 4.5 is shown with the currency sign and two decimals.
        QCOMPARE(dlg.cePrice2->text(), QString("￥4.50"));
        QCOMPARE(dlg.cePrice1->text(), QString("￥8.00"));
    }

    // A typed price shows as money once the focus moves on, also in a window the desktop has
    // not activated (no focus events reach it then).
    void typedMoneyTakesItsFormat_data()
    {
        QTest::addColumn<bool>("active");
        QTest::newRow("active window") << true;
        QTest::newRow("window not activated") << false;
    }
    // In the inactive case the list is made the active window, so the dialog gets no focus events
    // and its price formatting cannot depend on them.
    void typedMoneyTakesItsFormat()
    {
        QFETCH(bool, active);
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        TfrmGoodEdit dlg(&list, TfrmGoodEdit::AddMode);
        dlg.show();
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(active ? static_cast<QWidget*>(&dlg) : &list);
        dlg.cePrice1->setFocus();
        typeText(dlg.cePrice1, "38.5");
        QCOMPARE(dlg.cePrice1->text(), QString("38.5")); // the plain number while typing
        QTest::keyClick(dlg.cePrice1, Qt::Key_Return); // Enter moves on
        QVERIFY(dlg.focusWidget() != dlg.cePrice1);
        QCOMPARE(dlg.cePrice1->text(), QString("￥38.50"));
        dlg.cePrice2->setFocus(Qt::MouseFocusReason);
        typeText(dlg.cePrice2, "12");
        dlg.mmMem->setFocus(Qt::MouseFocusReason); // a click elsewhere
        QCOMPARE(dlg.cePrice2->text(), QString("￥12.00"));
        // Formatting changes only the text; the value stays 38.5.
        QCOMPARE(dlg.cePrice1->value(), 38.5);
    }

    // With cbContinue checked, each OK saves the item, clears the form and keeps the dialog open.
    // The list moves to the item just saved: 5 items + 2 = 7 records.
    void continuousAddKeepsDialogOpen()
    {
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        TfrmGoodEdit dlg(&list, TfrmGoodEdit::AddMode);
        dlg.show();
        dlg.cbContinue->setChecked(true);
        for (const QString& code : {"N1", "N2"}) {
            typeText(dlg.edtCode, code);
            typeText(dlg.edtName, "新菜" + code);
            typeText(dlg.cbbType->lineEdit(), "凉菜");
            typeText(dlg.cePrice1, "9");
            typeText(dlg.cePrice2, "3");
            dlg.bbOk->click();
            QVERIFY(dlg.isVisible());
            QCOMPARE(dlg.edtCode->text(), QString());
            QCOMPARE(dlg.cePrice1->value(), 0.0);
            // The cleared money and stock fields show their formats, not blanks.
            QCOMPARE(dlg.cePrice1->text(), QString("￥0.00"));
            QCOMPARE(dlg.cePrice2->text(), QString("￥0.00"));
            QCOMPARE(dlg.ceAmount->text(), QString("0"));
            QCOMPARE(list.grid()->value("F_code").toString(), code);
        }
        QCOMPARE(env.count("t_Goods", "F_code in ('N1','N2')"), 2);
        QCOMPARE(list.panelText(2), QString("记录数：7"));
    }

    // In edit mode the stock is read-only and out of the Tab order, so typing "99" leaves it at
    // 10, and the save keeps 10.
    void editKeepsOwnCodeAndStock()
    {
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        select(list, "A001");
        TfrmGoodEdit dlg(&list, TfrmGoodEdit::EditMode);
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QString("菜品服务资料 - 修改"));
        QVERIFY(!dlg.cbContinue->isVisibleTo(&dlg) && dlg.DBNavigator1->isVisibleTo(&dlg));
        QCOMPARE(dlg.edtCode->text(), QString("A001"));
        QVERIFY(dlg.ceAmount->isReadOnly());
        QVERIFY(!(dlg.ceAmount->focusPolicy() & Qt::TabFocus));
        typeText(dlg.ceAmount, "99");
        QCOMPARE(dlg.ceAmount->value(), 10.0);
        dlg.edtName->clear();
        typeText(dlg.edtName, "宫保虾球");
        dlg.bbOk->click();
        QVERIFY(env.prompts.messages.isEmpty());
        QCOMPARE(env.value("select F_name from t_Goods where F_code='A001'").toString(), QString("宫保虾球"));
        QCOMPARE(env.value("select F_amount from t_Goods where F_code='A001'").toDouble(), 10.0);
        QCOMPARE(env.count("t_Goods"), 5);
    }

    // Changing the code to B001, which another item holds, is refused and A001 is left as it was.
    void editRefusesAnotherItemsCode()
    {
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        select(list, "A001");
        TfrmGoodEdit dlg(&list, TfrmGoodEdit::EditMode);
        dlg.show();
        dlg.edtCode->setText("B001");
        dlg.bbOk->click();
        QCOMPARE(last(env).text, QString("商品编号重复，请重新输入！"));
        QCOMPARE(env.count("t_Goods", "F_code='A001'"), 1);
        // A new code of its own is accepted; the booking rows keep the old code.
        dlg.edtCode->setText("A009");
        dlg.bbOk->click();
        QCOMPARE(env.count("t_Goods", "F_code='A009' and F_name='宫保鸡丁'"), 1);
    }

    // The navigator moves the list's current row, and the dialog reloads its fields from it. First
    // is disabled on the first row and Next on the last.
    void navigatorMovesTheListRow()
    {
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        select(list, "A001");
        TfrmGoodEdit dlg(&list, TfrmGoodEdit::EditMode);
        dlg.show();
        QVERIFY(!dlg.nbFirst->isEnabled() && dlg.nbNext->isEnabled());
        dlg.nbNext->click();
        QCOMPARE(list.grid()->value("F_code").toString(), QString("A002"));
        QCOMPARE(dlg.edtName->text(), QString("凉拌黄瓜"));
        dlg.nbLast->click();
        QCOMPARE(dlg.edtCode->text(), QString("S001"));
        QVERIFY(!dlg.nbNext->isEnabled());
        dlg.nbPrior->click();
        QCOMPARE(dlg.edtCode->text(), QString("H01"));
        typeText(dlg.edtSpec, "大盆");
        dlg.bbOk->click();
        QCOMPARE(env.value("select F_spec from t_Goods where F_code='H01'").toString(), QString("大盆"));
        QCOMPARE(env.count("t_Goods", "F_spec='大盆'"), 1);
    }

    // The detail panel opens with the button and closes on a double-click on the rate note.
    void detailPanelToggles()
    {
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        TfrmGoodEdit dlg(&list, TfrmGoodEdit::AddMode);
        dlg.show();
        QVERIFY(!dlg.detailShown());
        dlg.btnDetail->click();
        QVERIFY(dlg.detailShown());
        QVERIFY(dlg.pnlDetail->text().contains("最低折扣是0，那么此商品的实际折扣按照会员折扣来确定"));
        QTest::mouseDClick(dlg.lblRateNote, Qt::LeftButton);
        QVERIFY(!dlg.detailShown());
    }

    // Escape asks before closing, and the question quotes the window's title. With 2 queued, the
    // first Escape leaves the list open. Later presses, with no answer queued, close the dialog
    // and then the list.
    void escAsksBeforeLeaving()
    {
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        env.prompts.answers.enqueue(2);
        QTest::keyClick(list.grid(), Qt::Key_Escape);
        QCOMPARE(last(env).text, QString("真的要退 \"商品服务档案管理\" 操作界面吗？"));
        QCOMPARE(last(env).kind, 1);
        QVERIFY(list.isVisible());

        TfrmGoodEdit dlg(&list, TfrmGoodEdit::AddMode);
        dlg.show();
        QTest::keyClick(dlg.edtCode, Qt::Key_Escape);
        QCOMPARE(last(env).text, QString("真的要退 \"菜品服务资料 - 新增\" 操作界面吗？"));
        QVERIFY(!dlg.isVisible());
        QTest::keyClick(list.grid(), Qt::Key_Escape);
        QVERIFY(!list.isVisible());
    }

    // F3 and F5 open modal dialogs whose exec() does not return until they close. The zero-delay
    // timer runs inside that loop, records the title and code, and rejects so the key click can
    // return.
    void keysOpenTheDialogs()
    {
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        select(list, "A002");
        QString caption, code;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TfrmGoodEdit*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            caption = dlg->windowTitle();
            code = dlg->edtCode->text();
            dlg->reject();
        });
        QTest::keyClick(list.grid(), Qt::Key_F3);
        QCOMPARE(caption, QString("菜品服务资料 - 修改"));
        QCOMPARE(code, QString("A002"));
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TDLGgoodJTH*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            caption = dlg->windowTitle();
            dlg->reject();
        });
        // F5 also works from the search box, not only from the grid.
        QTest::keyClick(list.edtQryCode, Qt::Key_F5);
        QCOMPARE(caption, QString("商品进 (退) 货"));
    }

    // The first F4 is declined through the queued 2 and the row count stays at 5. The second F4,
    // with no answer queued, deletes B001 and the list drops it.
    void deleteAsksThenDeletes()
    {
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        select(list, "B001");
        env.prompts.answers.enqueue(2);
        QTest::keyClick(list.grid(), Qt::Key_F4);
        QCOMPARE(last(env).text, QString("真的要删除当前商品服务 \"青岛啤酒\" 吗？"));
        QCOMPARE(env.count("t_Goods"), 5);
        QTest::keyClick(list.grid(), Qt::Key_F4);
        QCOMPARE(env.count("t_Goods", "F_code='B001'"), 0);
        QCOMPARE(codes(list), QStringList({"A001", "A002", "H01", "S001"}));
    }

    // No fixture, so the list is empty. Edit and booking show a message; delete shows none, so the
    // count stays at two.
    void emptyListRefusesEditAndBooking()
    {
        TestEnv env;
        TfrmGoodSet list;
        list.show();
        list.sbEditGood->click();
        QCOMPARE(last(env).text, QString("此表为空，没有记录需要修改！"));
        QCOMPARE(last(env).kind, 3);
        list.sbDepotGood->click();
        QCOMPARE(last(env).text, QString("商品列表为空，请选择进货的商品！"));
        QCOMPARE(last(env).kind, 3);
        list.sbDelGood->click();
        QCOMPARE(env.prompts.messages.size(), 2);
    }

    // An item of kind 服务类 is refused before any booking dialog opens, and no booking row is
    // written.
    void servicesAreNotBooked()
    {
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        select(list, "S001");
        list.sbDepotGood->click(); // a dialog would block here
        QCOMPARE(last(env).text, QString("服务类商品不能进货！"));
        QCOMPARE(last(env).kind, 0);
        QCOMPARE(env.count("T_goodJHrec"), 0);
    }

    // The fixed clock makes the booking's F_editDate predictable; the stored value keeps only the
    // date part, with the time zeroed.
    void receiveAddsStockAndOneBooking()
    {
        TestEnv env;
        fixture(env);
        Clock::setFixed(QDateTime(QDate(2024, 3, 9), QTime(21, 15)));
        TfrmGoodSet list;
        list.show();
        select(list, "A001");
        TDLGgoodJTH dlg(&list);
        dlg.show();
        shot(&dlg, "goodjth");
        QCOMPARE(dlg.edtAmount->text(), QString("10"));
        QCOMPARE(dlg.lblQty->text(), QString("进货数量："));
        QVERIFY(dlg.rbIn->isChecked());
        typeText(dlg.ceQty, "5.5");
        typeText(dlg.edtMemo, "供货商'张%");
        dlg.bbOk->click();
        // The clock is released before the checks, so a failing QCOMPARE cannot leave it fixed for
        // later tests.
        Clock::setFixed({});
        QVERIFY(!dlg.isVisible());
        // 10 + 5.5 = 15.5, both in the table and in the list's current row.
        QCOMPARE(env.value("select F_amount from t_Goods where F_code='A001'").toDouble(), 15.5);
        QCOMPARE(list.grid()->value("F_amount").toDouble(), 15.5);
        QCOMPARE(env.count("T_goodJHrec"), 1);
        // The memo, with its quote and %, is passed as a bound value so that it is matched
        // exactly.
        QCOMPARE(env.count("T_goodJHrec", "F_GoodCode='A001' and F_amount=5.5 and F_OperFlag=1 and F_price1=28 and "
                                          "F_price2=12 and F_OperName='admin' and F_memo1=? and F_editDate = '2024-03-09 00:00:00'",
                           {QString("供货商'张%")}),
                 1);
    }

    // A002 holds 5. A return of 0 is refused, 6 exceeds the stock, and exactly 5 is accepted,
    // which leaves 0 and one booking row with F_OperFlag -1.
    void returnUpToTheStock()
    {
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        select(list, "A002");
        TDLGgoodJTH dlg(&list);
        dlg.show();
        dlg.rbOut->click();
        QCOMPARE(dlg.lblQty->text(), QString("退货数量"));
        dlg.rbIn->click();
        QCOMPARE(dlg.lblQty->text(), QString("进货数量"));
        dlg.rbOut->click();
        dlg.bbOk->click();
        QCOMPARE(last(env).text, QString("退货数量必须大于0，请检查！"));
        QCOMPARE(last(env).kind, 1);
        typeText(dlg.ceQty, "6");
        dlg.bbOk->click();
        QCOMPARE(last(env).text, QString("库存货品已经不足，请检查！"));
        QCOMPARE(last(env).kind, 0);
        QVERIFY(dlg.isVisible());
        QCOMPARE(env.count("T_goodJHrec"), 0);
        dlg.ceQty->setValue(5);
        dlg.bbOk->click();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(env.value("select F_amount from t_Goods where F_code='A002'").toDouble(), 0.0);
        QCOMPARE(env.count("T_goodJHrec", "F_GoodCode='A002' and F_amount=5 and F_OperFlag=-1"), 1);

        // A new dialog reads the stock again, now 0, so returning 1 is refused and no row is
        // added.
        TDLGgoodJTH again(&list);
        again.show();
        again.rbOut->click();
        typeText(again.ceQty, "1");
        again.bbOk->click();
        QCOMPARE(last(env).text, QString("库存货品已经不足，请检查！"));
        QCOMPARE(env.count("T_goodJHrec"), 1);
    }

    void receiveNeedsQuantity()
    {
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        select(list, "A001");
        TDLGgoodJTH dlg(&list);
        dlg.show();
        // "-abc" leaves no positive quantity, so the receive is refused and the stock stays at 10.
        typeText(dlg.ceQty, "-abc");
        dlg.bbOk->click();
        QCOMPARE(last(env).text, QString("进货数量必须大于0，请检查！"));
        QCOMPARE(last(env).kind, 1);
        QCOMPARE(env.value("select F_amount from t_Goods where F_code='A001'").toDouble(), 10.0);
    }

    // Dropping the booking table makes the booking write fail. The stock must stay at 10 both in
    // the table and in the grid, and the dialog stays open.
    void failedBookingLeavesStockUnchanged()
    {
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        select(list, "A001");
        QVERIFY(env.exec("drop table T_goodJHrec"));
        TDLGgoodJTH dlg(&list);
        dlg.show();
        typeText(dlg.ceQty, "5");
        dlg.bbOk->click();
        QCOMPARE(env.prompts.errorBoxes.size(), 1);
        QVERIFY(dlg.isVisible());
        QCOMPARE(env.value("select F_amount from t_Goods where F_code='A001'").toDouble(), 10.0);
        QCOMPARE(list.grid()->value("F_amount").toDouble(), 10.0);
    }

    void failedSaveKeepsDialogOpen()
    {
        TestEnv env;
        fixture(env);
        TfrmGoodSet list;
        list.show();
        // Makes inserts into t_Goods fail, so the save reports a connection error and no row is
        // added.
        QVERIFY(env.failWrites("no_goods", "insert", "t_Goods"));
        TfrmGoodEdit dlg(&list, TfrmGoodEdit::AddMode);
        dlg.show();
        typeText(dlg.edtCode, "Z1");
        typeText(dlg.edtName, "菜");
        typeText(dlg.cbbType->lineEdit(), "热菜");
        typeText(dlg.cePrice1, "1");
        typeText(dlg.cePrice2, "1");
        dlg.bbOk->click();
        QCOMPARE(last(env).text, QString("保存失败，请检测数据库连接！"));
        QCOMPARE(last(env).kind, 3);
        QVERIFY(dlg.isVisible());
        QCOMPARE(env.count("t_Goods"), 5);
    }
};

HEWU_TEST(TestGoodSet)
#include "test_goodset.moc"
