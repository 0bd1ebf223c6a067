/*
 * Exercises the three CanZhuoPicker dialogs (the table picker TDlgCanZhuoXz, the reservation
 * picker TDlgCanZhuoYdXz and the order picker TDlgCanZhuoKDxz) against rows inserted into a fresh
 * TestEnv database in each test function. Each test fills t_czInfo, t_YuDingD or t_kaiDanD through
 * the helpers below, builds a picker, drives its filters and buttons, and reads the grid back as a
 * list of strings, so every expectation checks the order of the rows as well as which rows appear.
 * The static PickTable and PickOrder calls run the picker modally, so closeModalWith must be armed
 * before each such call, because its zero-delay timer only fires once that modal loop is running.
 */
#include "widgets/datagrid.h"
#include "widgets/radiogroup.h"
#include "frontdesk/dlgcanzhuokdxz.h"
#include "frontdesk/dlgcanzhuoxz.h"
#include "frontdesk/dlgcanzhuoydxz.h"
#include "testenv.h"
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

namespace {
// Inserts one table row with a fixed seat count of '4'. The price defaults to 0 and the remark to
// empty. A failed insert is recorded by QVERIFY, which returns from this helper only, so the
// calling test keeps running.
void addTable(TestEnv& env, const QString& code, const QString& hall, int status, const QString& mem = {},
              int price = 0)
{
    QVERIFY(env.exec("insert into t_czInfo(F_CZcode,F_CTname,F_num,F_price,F_mem,F_status) values(?,?,'4',?,?,?)",
                     {code, hall, price, mem, status}));
}

// Every reservation gets the same three times, the phone '13900000000', the operator admin and no
// member code. reservationPicker relies on that phone value coming back through CanZhuoPick.
void addReservation(TestEnv& env, const QString& code, const QString& table, const QString& hall, int status,
                    const QString& guest, const QString& memo = {})
{
    QVERIFY(env.exec("insert into t_YuDingD(F_YDcode,F_CTname,F_CZcode,F_YDtime,F_DDtime,F_BLtime,F_status,"
                     "F_KHname,F_KHphone,F_memo1,F_operEmp,F_IFhuiY,F_HYcode) "
                     "values(?,?,?,'2024-03-01 10:00:00','2024-03-01 18:00:00','2024-03-01 19:00:00',?,?,"
                     "'13900000000',?,'admin',0,'')",
                     {code, hall, table, status, guest, memo}));
}

// Every order gets a minimum spend of '100', the phone '138', 4 guests, one open time and no
// reservation code. Only the code, hall, table, status, guest, waiter and remark vary.
void addOrder(TestEnv& env, const QString& code, const QString& table, const QString& hall, int status,
              const QString& guest, const QString& waiter, const QString& memo = {})
{
    QVERIFY(env.exec("insert into t_kaiDanD(F_KDcode,F_CTname,F_CZcode,F_ZDXFprice,F_KHname,F_KHphone,F_KHnum,"
                     "F_FWemp,F_KDtime,F_YDcode,F_IFhuiY,F_HYcode,F_memo1,F_status,F_operEmp) "
                     "values(?,?,?,'100',?,'138',4,?,'2024-03-01 12:00:00','',0,'',?,?,'admin')",
                     {code, hall, table, guest, waiter, memo, status}));
}

// Reads the field from each record in the grid's current row order. The result therefore reflects
// sorting and filtering, not insertion order.
QStringList column(const DataGrid* grid, const QString& field)
{
    QStringList out;
    for (int r = 0; r < grid->recordCount(); ++r)
        out << grid->value(r, field).toString();
    return out;
}

// Clicks the middle of the field's header section. For example, a section at viewport x 200 with
// width 80 is clicked at x 240, halfway down the header. The header must already be laid out,
// which is why the sorting test waits for the window to be exposed first.
void clickTitle(DataGrid* grid, const QString& field)
{
    QHeaderView* h = grid->horizontalHeader();
    const int section = grid->columnIndex(field);
    const int x = h->sectionViewportPosition(section) + h->sectionSize(section) / 2;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
}

void closeModalWith(const QString& button, std::function<void(CanZhuoPicker*)> before = {})
{
    // The zero-delay timer runs once control reaches an event loop. When this is armed just before
    // PickTable or PickOrder, that loop is the picker's modal loop, so activeModalWidget is the
    // picker.
    QTimer::singleShot(0, [button, before] {
        auto* d = qobject_cast<CanZhuoPicker*>(QApplication::activeModalWidget());
        QVERIFY(d);
        if (before)
            before(d);
        clickButton(d, button);
        // If the clicked button left the dialog open, for example OK on an empty list, reject ends
        // the modal loop so the blocking Pick call can return.
        if (d->isVisible())
            d->reject();
    });
}
}

class TestCanZhuoPickers : public QObject {
    Q_OBJECT
private slots:
    // mode is the picker's constructor argument, radio is the expected starting index of rgStatus,
    // click is the radio button to press (-1 for none), and codes is the expected list. Tables are
    // inserted T4 first, yet T1 is expected before T4, so the list comes back in code order.
    void tablePickerModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("radio");
        QTest::addColumn<int>("click");
        QTest::addColumn<QStringList>("codes");
        // Mode 1 lists status 0 only, which is T1 and T4. T2 has status 1, T3 status 2 and T5
        // status 3.
        QTest::newRow("reservation editor: free only") << 1 << 1 << -1 << QStringList{"T1", "T4"};
        QTest::newRow("opening editor: free or reserved") << 2 << 0 << -1 << QStringList{"T1", "T2", "T4"};
        // Pressing radio button 2 in mode 2 narrows the list to the status 1 table, T2.
        QTest::newRow("opening editor, 预订") << 2 << 0 << 2 << QStringList{"T2"};
        QTest::newRow("opening editor, 占用 lists nothing") << 2 << 0 << 3 << QStringList{};
    }

    void tablePickerModes()
    {
        QFETCH(int, mode);
        QFETCH(int, radio);
        QFETCH(int, click);
        QFETCH(QStringList, codes);
        TestEnv env;
        addTable(env, "T4", "大厅", 0);
        addTable(env, "T1", "大厅", 0);
        addTable(env, "T2", "大厅", 1);
        addTable(env, "T3", "大厅", 2);
        addTable(env, "T5", "包间", 3);
        // The same five tables serve every row; only the mode and the radio button pressed vary.
        TDlgCanZhuoXz dlg(nullptr, mode);
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QString("餐桌选择"));
        // rgStatus can only be changed in mode 2. In mode 1 it stays fixed at its starting index.
        QCOMPARE(dlg.rgStatus->itemIndex(), radio);
        QCOMPARE(dlg.rgStatus->isEnabled(), mode == 2);
        if (click >= 0)
            dlg.rgStatus->button(click)->click();
        QCOMPARE(column(dlg.DBGridEh1, "F_CZcode"), codes);
        // The table picker keeps its add-table button, whereas the reservation and order pickers
        // hide it.
        QVERIFY(!dlg.bbAddCZ->isHidden());
        if (!codes.isEmpty()) // the state is shown as its code
            QCOMPARE(dlg.DBGridEh1->model()->index(0, dlg.DBGridEh1->columnIndex("F_status")).data().toString(),
                     QString::number(env.value("select F_status from t_czInfo where F_CZcode = ?", {codes[0]}).toInt()));
    }

    // hall is typed into the hall box and text into the code box. The hall matches from the start
    // of the name: "大厅" finds A1, A2 and B1 (hall 大厅二) but not D2 in 中大厅. The text matches
    // anywhere in the code or the remark.
    void tablePickerFilters_data()
    {
        QTest::addColumn<QString>("hall");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("hall starts with") << "大厅" << "" << QStringList{"A1", "A2", "B1"};
        // "厅" only occurs in the middle or at the end of the hall names, so a prefix match finds
        // nothing.
        QTest::newRow("hall in the middle is no match") << "厅" << "" << QStringList{};
        QTest::newRow("code contains") << "" << "1" << QStringList{"A1", "B1", "C1"};
        QTest::newRow("remark contains Chinese") << "" << "靠窗" << QStringList{"A2"};
        // %, _ and the single quote are matched as plain characters. "%" hits only C1's remark
        // 50%', "_" hits only B1's remark x_y, and the quote hits only C1's remark.
        QTest::newRow("percent is a percent") << "" << "%" << QStringList{"C1"};
        QTest::newRow("underscore is an underscore") << "" << "_" << QStringList{"B1"};
        QTest::newRow("quote") << "" << "'" << QStringList{"C1"};
        QTest::newRow("hall with quote and percent") << "小'%" << "" << QStringList{"C1"};
        // A typed % in the hall box is not expanded into a wildcard, so no hall starts with it.
        QTest::newRow("hall wildcard typed") << "%" << "" << QStringList{};
        // "a" finds A1 and A2, whose codes contain an upper-case A, so the text match ignores
        // case. B1 is in a 大厅 hall but has no a in its code or remark.
        QTest::newRow("both") << "大厅" << "a" << QStringList{"A1", "A2"};
    }

    void tablePickerFilters()
    {
        QFETCH(QString, hall);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        TestEnv env;
        addTable(env, "A1", "大厅", 0);
        addTable(env, "A2", "大厅", 0, "靠窗");
        addTable(env, "B1", "大厅二", 1, "x_y");
        addTable(env, "C1", "小'%厅", 0, "50%'");
        addTable(env, "D2", "中大厅", 0);
        TDlgCanZhuoXz dlg(nullptr, 2);
        dlg.show();
        typeText(dlg.cbbCTname->lineEdit(), hall);
        typeText(dlg.edtQryCode, text);
        clickButton(&dlg, "bbQuery");
        QCOMPARE(column(dlg.DBGridEh1, "F_CZcode"), codes);
        // No prompt was raised for any of the quote and wildcard inputs.
        QVERIFY(env.prompts.messages.isEmpty());
    }

    void hallListFilledOnFocus()
    {
        TestEnv env;
        // The hall table holds two named halls and one with an empty name.
        QVERIFY(env.exec("insert into t_ctInfo(F_name,F_num) values('甲厅',0),('',0),('乙厅',0)"));
        TDlgCanZhuoXz dlg(nullptr, 2);
        dlg.show();
        // 丙厅 is added after the dialog is shown, so finding it in the list proves the list is
        // re-read on focus rather than only at construction.
        QVERIFY(env.exec("insert into t_ctInfo(F_name,F_num) values('丙厅',0)"));
        typeText(dlg.cbbCTname->lineEdit(), "乙");
        dlg.cbbCTname->setFocus();
        // The focus-in event is sent directly so the refill runs even when the window system does
        // not give the dialog active focus.
        QFocusEvent focusIn(QEvent::FocusIn);
        QApplication::sendEvent(dlg.cbbCTname, &focusIn);
        // The four entries are an empty item first, followed by hall names that include 丙厅.
        QCOMPARE(dlg.cbbCTname->count(), 4);
        QCOMPARE(dlg.cbbCTname->itemText(0), QString());
        // The refill keeps the text already typed into the box.
        QCOMPARE(dlg.cbbCTname->currentText(), QString("乙"));
    }

    // The hall picked from the refilled list stays and filters the tables.
    void hallPickedFromTheListSticks_data()
    {
        addPickByRows();
    }
    void hallPickedFromTheListSticks()
    {
        QFETCH(PickBy, by);
        TestEnv env;
        QVERIFY(env.exec("insert into t_ctInfo(F_name,F_num) values('甲厅',0),('乙厅',0)"));
        addTable(env, "A1", "甲厅", 0);
        addTable(env, "B1", "乙厅", 0);
        TDlgCanZhuoXz dlg(nullptr, 2);
        dlg.show();
        // The rows from addPickByRows give the PickBy ways of choosing an entry from the list.
        pickFromList(dlg.cbbCTname, "乙厅", by);
        QCOMPARE(dlg.cbbCTname->currentText(), QString("乙厅"));
        clickButton(&dlg, "bbQuery");
        // Only B1 lies in 乙厅, so the picked hall reached the query.
        QCOMPARE(column(dlg.DBGridEh1, "F_CZcode"), QStringList{"B1"});
    }

    void pickTableReturns()
    {
        TestEnv env;
        addTable(env, "T1", "大厅", 0);
        addTable(env, "T2", "包间", 1);
        CanZhuoPick pick;
        // The pick is pre-filled so that the test can see whether a cancelled dialog writes to it.
        pick.czCode = "old";
        // Closing returns the default code passed in, X9, and leaves the pick untouched.
        closeModalWith("bbClose");
        QCOMPARE(TDlgCanZhuoXz::PickTable(nullptr, "X9", 2, &pick), QString("X9"));
        QCOMPARE(pick.czCode, QString("old"));

        // In mode 2 the list, in code order, is T1 then T2, so record 1 is T2. OK returns its code
        // and fills the pick's hall with 包间.
        closeModalWith("bbOK", [](CanZhuoPicker* d) { d->DBGridEh1->setCurrentRecord(1); });
        QCOMPARE(TDlgCanZhuoXz::PickTable(nullptr, "X9", 2, &pick), QString("T2"));
        QCOMPARE(pick.ctName, QString("包间"));

        // an empty list changes nothing
        closeModalWith("bbOK", [](CanZhuoPicker* d) {
            typeText(d->edtQryCode, "none");
            clickButton(d, "bbQuery");
        });
        // The filter "none" empties the list, so OK does nothing and the timer's reject closes the
        // dialog. The call returns the default, and the pick still holds T2 from the previous
        // call.
        QCOMPARE(TDlgCanZhuoXz::PickTable(nullptr, "X9", 1, &pick), QString("X9"));
        QCOMPARE(pick.czCode, QString("T2"));
    }

    void reservationPicker()
    {
        TestEnv env;
        // The table's price of 300 comes back as the pick's minPrice.
        addTable(env, "T1", "大厅", 1, {}, 300);
        addReservation(env, "YD202403002", "T1", "大厅", 1, "王'五", "50%定金");
        addReservation(env, "YD202403001", "T2", "包间", 1, "张三");
        // The status 3 reservation never appears in any query below.
        addReservation(env, "YD202403003", "T3", "大厅", 3, "取消的");
        TDlgCanZhuoYdXz dlg(nullptr, 1);
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QString("餐桌预定选择"));
        QVERIFY(dlg.bbAddCZ->isHidden());
        QCOMPARE(dlg.DBGridEh1->recordCount(), 0); // empty until asked
        clickButton(&dlg, "bbQuery");
        // 001 is listed before 002 although 002 was inserted first, so the rows come in
        // reservation-code order.
        QCOMPARE(column(dlg.DBGridEh1, "F_YDcode"), (QStringList{"YD202403001", "YD202403002"}));
        // "%定" matches the memo 50%定金 as plain text, so % is not a wildcard here either.
        typeText(dlg.edtQryCode, "%定");
        clickButton(&dlg, "bbQuery");
        QCOMPARE(column(dlg.DBGridEh1, "F_YDcode"), QStringList{"YD202403002"});
        dlg.edtQryCode->clear();
        // The reservation code and the hall prefix combine. "YD2024030" matches both reservations
        // and the hall "包" keeps only 001.
        typeText(dlg.edtYDcode, "YD2024030");
        typeText(dlg.cbbCTname->lineEdit(), "包");
        clickButton(&dlg, "bbQuery");
        QCOMPARE(column(dlg.DBGridEh1, "F_YDcode"), QStringList{"YD202403001"});
        // The reservation-code filter is still set. With the hall "大" only 002 (table T1) remains,
        // because 003 has status 3, so OK takes that single row.
        dlg.cbbCTname->setEditText("大");
        clickButton(&dlg, "bbQuery");
        clickButton(&dlg, "bbOK");
        CanZhuoPick pick;
        QVERIFY(dlg.chosen(&pick));
        QCOMPARE(pick.ydCode, QString("YD202403002"));
        QCOMPARE(pick.czCode, QString("T1"));
        QCOMPARE(pick.ctName, QString("大厅"));
        // The guest name keeps its quote through the query and the pick.
        QCOMPARE(pick.khName, QString("王'五"));
        QCOMPARE(pick.khPhone, QString("13900000000"));
        QCOMPARE(pick.minPrice, 300.0);
    }

    void orderPickerLeavesOutAndFilters()
    {
        TestEnv env;
        addOrder(env, "KD202403001", "T1", "大厅", 0, "甲", "小李");
        addOrder(env, "KD202403002", "T2", "大厅", 0, "乙", "小王");
        addOrder(env, "KD202403003", "T3", "包间", 1, "丙", "小李");
        QVERIFY(env.exec("insert into t_employee(F_Code,F_Name,F_Flag) values('001','小李',0),('002','离职',1)"));
        // The second argument is an order code to leave out. KD202403001 is therefore missing, and
        // KD202403003 is missing because its status is 1.
        TDlgCanZhuoKDxz dlg(nullptr, "KD202403001", 1);
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QString("餐桌开单选择"));
        QVERIFY(dlg.bbAddCZ->isHidden());
        QCOMPARE(column(dlg.DBGridEh1, "F_KDcode"), QStringList{"KD202403002"});
        // The waiter box holds an entry before 小李. The employee with F_Flag 1 is not listed.
        QCOMPARE(dlg.cbbFWemp->count(), 2);
        QCOMPARE(dlg.cbbFWemp->itemText(1), QString("小李"));

        // An empty code leaves nothing out, so both status 0 orders appear.
        TDlgCanZhuoKDxz all(nullptr, "", 1);
        all.show();
        QCOMPARE(column(all.DBGridEh1, "F_KDcode"), (QStringList{"KD202403001", "KD202403002"}));
        // The waiter filter keeps only orders served by 小李.
        all.cbbFWemp->setEditText("小李");
        clickButton(&all, "bbQuery");
        QCOMPARE(column(all.DBGridEh1, "F_KDcode"), QStringList{"KD202403001"});

        CanZhuoPick pick;
        closeModalWith("bbOK");
        // The only listed row is KD202403002, and OK copies its order code, table and guest into
        // the pick and returns true.
        QVERIFY(TDlgCanZhuoKDxz::PickOrder(nullptr, "KD202403001", 1, &pick));
        QCOMPARE(pick.kdCode, QString("KD202403002"));
        QCOMPARE(pick.czCode, QString("T2"));
        QCOMPARE(pick.khName, QString("乙"));
        closeModalWith("bbClose");
        // Closing returns false and leaves the pick as the previous call filled it.
        QVERIFY(!TDlgCanZhuoKDxz::PickOrder(nullptr, "", 1, &pick));
        QCOMPARE(pick.kdCode, QString("KD202403002"));
    }

    void sortingByTitle()
    {
        TestEnv env;
        addOrder(env, "KD202403001", "T1", "大厅", 0, "b", "w", "2");
        addOrder(env, "KD202403002", "T2", "大厅", 0, "c", "w", "3");
        addOrder(env, "KD202403003", "T3", "大厅", 0, "a", "w", "1");
        // The remarks "2", "3" and "1" give an order for the remark column that differs from both
        // the name and the code orders.
        TDlgCanZhuoKDxz dlg(nullptr, "", 1);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The first click on a title sorts ascending and the second click on the same title sorts
        // descending.
        clickTitle(dlg.DBGridEh1, "F_KHname");
        QCOMPARE(column(dlg.DBGridEh1, "F_KHname"), (QStringList{"a", "b", "c"}));
        clickTitle(dlg.DBGridEh1, "F_KHname");
        QCOMPARE(column(dlg.DBGridEh1, "F_KHname"), (QStringList{"c", "b", "a"}));
        clickTitle(dlg.DBGridEh1, "F_memo1"); // remark columns keep the order
        QCOMPARE(column(dlg.DBGridEh1, "F_KHname"), (QStringList{"c", "b", "a"}));
        // Code order 001, 002, 003 carries the guests b, c, a. Descending gives a, c, b.
        clickTitle(dlg.DBGridEh1, "F_KDcode");
        QCOMPARE(column(dlg.DBGridEh1, "F_KHname"), (QStringList{"b", "c", "a"}));
        clickTitle(dlg.DBGridEh1, "F_KDcode");
        QCOMPARE(column(dlg.DBGridEh1, "F_KHname"), (QStringList{"a", "c", "b"}));
        // after a descending mark elsewhere, an unmarked title still sorts ascending
        clickTitle(dlg.DBGridEh1, "F_KHname");
        QCOMPARE(column(dlg.DBGridEh1, "F_KHname"), (QStringList{"a", "b", "c"}));
        QCOMPARE(dlg.DBGridEh1->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

        // the table picker does not sort
        addTable(env, "T2", "大厅", 0, "a");
        // T2 is inserted before T1 and carries remark a, so sorting by remark would put T2 first.
        addTable(env, "T1", "大厅", 0, "b");
        TDlgCanZhuoXz tables(nullptr, 2);
        tables.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tables));
        // Two clicks on the remark title would give both sort directions, yet the list stays in
        // code order.
        clickTitle(tables.DBGridEh1, "F_mem");
        clickTitle(tables.DBGridEh1, "F_mem");
        QCOMPARE(column(tables.DBGridEh1, "F_CZcode"), (QStringList{"T1", "T2"}));
    }

    void layoutsMatchQueries()
    {
        TestEnv env;
        // a stored layout is written by "保存当前设置" but never applied when a picker opens
        QVERIFY(env.exec("update cfg_Grid set F_Caption = 'stored' where F_name in "
                         "('dlgCanZhuoXz','dlgCanZhuoYdXz','dlgCanZhuoKDxz')"));
        // Three pickers are checked against the layouts whose captions were overwritten with
        // 'stored'.
        TDlgCanZhuoXz a(nullptr, 2);
        TDlgCanZhuoYdXz b(nullptr, 1);
        TDlgCanZhuoKDxz c(nullptr, "", 1);
        // The reservation picker loads nothing until it is queried, so it is queried first and all
        // three grids have run their queries before their columns are checked.
        clickButton(&b, "bbQuery");
        for (CanZhuoPicker* p : std::initializer_list<CanZhuoPicker*>{&a, &b, &c}) {
            // Each grid uses the layout name from its spec, and it has exactly as many columns as
            // the spec lists.
            QCOMPARE(p->DBGridEh1->layoutName(), p->spec().layoutName);
            QCOMPARE(p->DBGridEh1->gridModel()->columnCount(), p->spec().columns.size());
            for (const GridColumn& col : p->DBGridEh1->gridModel()->columns()) {
                // Every column's field must exist in the query result. A negative source index
                // names the missing field in the failure message.
                QVERIFY2(p->DBGridEh1->gridModel()->sourceColumnOf(col.field) >= 0, qPrintable(col.field));
                // No caption comes from the stored layout rows.
                QVERIFY(col.caption != "stored");
            }
        }
    }
};

HEWU_TEST(TestCanZhuoPickers)
#include "test_canzhuopickers.moc"
