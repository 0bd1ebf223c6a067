/*
 * Exercises the table-status board TfrmCanZhuoStatus and its status-reset dialog
 * TDlgCanZhuoStatus, together with the free functions that map a table status to enabled actions,
 * key and double-click commands, and an opening mode. fillFixture builds one fixed set of halls,
 * tables, reservations, orders and order lines, and the helpers read the board's child widgets by
 * object name. The board and the dialog share the CurTable() record: the board writes the selected
 * table's code, status and order into it, and the dialog reads it when built, so tests that build
 * the dialog directly set CurTable() first. Screens such as opening a table or adding consumption
 * are injected through BoardScreens callbacks. Reloads are driven by the refresh button, by
 * callbacks that report a change, or on a server by notifications from other connections.
 */
#include "data/database.h"
#include "data/notifications.h"
#include "data/session.h"
#include "frontdesk/addxiaofeiedit.h"
#include "frontdesk/canzhuostatus.h"
#include "frontdesk/dlgxmzhuant.h"
#include "frontdeskfixture.h"
#include "widgets/buttonedit.h"
#include "widgets/datagrid.h"
#include "frontdesk/dlgcanzhuostatus.h"
#include "testenv.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>

namespace {

// Three halls: 大厅 with tables in every state (3 of 8 occupied), 包间 (1 of 3 occupied)
// and 雅座 without tables.
void fillFixture(TestEnv& env)
{
    // Each hall is stored with F_num 0.
    for (const char* hall : {"大厅", "包间", "雅座"})
        QVERIFY(env.exec("insert into t_ctInfo(F_name,F_num) values(?,0)", {QString::fromUtf8(hall)}));
    // The 大厅 statuses are two at 0 (21, 11), one at 1 (12), three at 2 (13, 22, 23), one at 3 (14)
    // and one at 4 (15). That makes 8 tables, 3 in use, 1 reserved and 2 free, a rate of 3/8 =
    // 37.5. Codes are inserted out of order so that code-order listing can be seen.
    const QList<QPair<QString, int>> hallTables = {{"21", 0}, {"11", 0}, {"12", 1}, {"13", 2}, {"22", 2},
                                                   {"23", 2}, {"14", 3}, {"15", 4}};
    for (const auto& [code, status] : hallTables)
        QVERIFY(env.exec("insert into t_czInfo(F_CTname,F_CZcode,F_num,F_price,F_mem,F_status) values(?,?,'6',200,?,?)",
                         {QStringLiteral("大厅"), code, QStringLiteral("靠窗"), status}));
    // The rooms have one table in each of the first three states, giving a rate of 1/3 = 33.33.
    // They have no remark.
    const QList<QPair<QString, int>> rooms = {{"A01", 0}, {"A02", 1}, {"A03", 2}};
    for (const auto& [code, status] : rooms)
        QVERIFY(env.exec("insert into t_czInfo(F_CTname,F_CZcode,F_num,F_price,F_status) values(?,?,'10',800,?)",
                         {QStringLiteral("包间"), code, status}));

    // Every reservation has status 1, the same guest, phone, times and operator. Only the code,
    // table, hall and memo vary.
    auto reserve = [&](const QString& yd, const QString& table, const QString& hall, const QString& memo) {
        QVERIFY(env.exec("insert into t_YuDingD(F_YDcode,F_CTname,F_CZcode,F_YDtime,F_DDtime,F_BLtime,F_status,"
                         "F_KHname,F_KHphone,F_memo1,F_operEmp) values(?,?,?,'2024-03-05 10:00:00',"
                         "'2024-03-05 18:30:00','2024-03-05 19:00:00',1,?,'13800000000',?,'admin')",
                         {yd, hall, table, QStringLiteral("王先生"), memo}));
    };
    // Table 12 gets two reservations. The details show the first one, 001, and its memo.
    reserve("YD202403001", "12", QStringLiteral("大厅"), QStringLiteral("靠窗，带生日蛋糕"));
    // A02 gets one reservation, and freeing a table must leave it alone.
    reserve("YD202403002", "12", QStringLiteral("大厅"), QString());
    reserve("YD202403003", "A02", QStringLiteral("包间"), QString());

    // Orders are open (status 0), belong to the member HY0001, have 4 guests, a waiter, a minimum
    // spend of '200' and no phone, so the phone detail reads empty.
    auto order = [&](const QString& kd, const QString& table, const QString& hall) {
        QVERIFY(env.exec("insert into t_kaiDanD(F_KDcode,F_CTname,F_CZcode,F_ZDXFprice,F_KHname,F_KHnum,F_FWemp,"
                         "F_KDtime,F_YDcode,F_IFhuiY,F_HYcode,F_status) values(?,?,?,'200',?,4,?,"
                         "'2024-03-05 12:00:00','',1,'HY0001',0)",
                         {kd, hall, table, QStringLiteral("李女士"), QStringLiteral("小张")}));
    };
    // Each line stores price * qty as its total, a rate of 1 and the unit 份.
    auto line = [&](const QString& kd, const QString& table, const QString& name, double price, double qty) {
        QVERIFY(env.exec("insert into t_kaiDanDetail(F_KDcode,F_czCode,F_ctName,F_goodCode,F_goodName,F_unit,"
                         "F_rate,F_amount,F_price,F_totalprice,F_date) values(?,?,'',?,?,?,1,?,?,?,"
                         "'2024-03-05 12:10:00')",
                         {kd, table, name, name, QStringLiteral("份"), qty, price, price * qty}));
    };
    // Table 13 has an older order and its latest one; the board shows the latest.
    order("KD202403001", "13", QStringLiteral("大厅"));
    // This line of the older order is not part of the total shown for table 13.
    line("KD202403001", "13", QStringLiteral("旧单菜"), 99, 1);
    order("KD202403004", "13", QStringLiteral("大厅"));
    // The latest order's lines give 38*2 = 76 plus 2.5*4 = 10, a total of 86.00 over 6 portions.
    line("KD202403004", "13", QStringLiteral("宫保鸡丁"), 38, 2);
    line("KD202403004", "13", QStringLiteral("米饭"), 2.5, 4);
    // The orders on 22, 23 and A03 have no lines.
    order("KD202403002", "22", QStringLiteral("大厅"));
    order("KD202403003", "23", QStringLiteral("大厅"));
    order("KD202403005", "A03", QStringLiteral("包间"));
}

// Turns a two-column QTableWidget found by object name into "key=value" strings, row by row.
QStringList pairs(QWidget* board, const QString& name)
{
    auto* v = board->findChild<QTableWidget*>(name);
    QStringList out;
    for (int r = 0; r < v->rowCount(); ++r)
        out << v->item(r, 0)->text() + "=" + v->item(r, 1)->text();
    return out;
}

// Captions read "<code> <state name>", for example "13 占用", in the list's display order.
QStringList captions(QWidget* board)
{
    auto* lv = board->findChild<QListWidget*>("lvRoom");
    QStringList out;
    for (int i = 0; i < lv->count(); ++i)
        out << lv->item(i)->text();
    return out;
}

// Returns an empty string when no icon is selected, which the tests use to detect a cleared
// selection.
QString selectedCaption(QWidget* board)
{
    const auto items = board->findChild<QListWidget*>("lvRoom")->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

// Selects the icon of a table by its code, as a click does.
void selectTable(QWidget* board, const QString& code)
{
    // A caption's text before its first space is the table code. Setting the current item drives
    // the same selection handling as a click.
    auto* lv = board->findChild<QListWidget*>("lvRoom");
    for (int i = 0; i < lv->count(); ++i)
        if (lv->item(i)->text().section(' ', 0, 0) == code) {
            lv->setCurrentItem(lv->item(i));
            return;
        }
    QFAIL(qPrintable("no icon for table " + code));
}

// Adds one OperLimit row per limit name for the operator.
void grant(TestEnv& env, const QString& oper, const QStringList& limitNames)
{
    for (const QString& n : limitNames)
        QVERIFY(env.exec("insert into OperLimit(F_OperName,F_lmtName) values(?,?)", {oper, n}));
}

bool shown(QWidget* board, const QString& name)
{
    // isHidden rather than isVisible, so a button explicitly hidden by permissions is told apart
    // even while the board itself is not yet visible.
    return !board->findChild<QWidget*>(name)->isHidden();
}
bool enabled(QWidget* board, const QString& name) { return board->findChild<QWidget*>(name)->isEnabled(); }
}

class TestCanZhuoStatus : public QObject {
    Q_OBJECT
private slots:
    void stateDecisions_data()
    {
        // status is the table's F_status value, and the next four columns are the expected results
        // for it.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("enabled"); // 预订 开单 消费 结单 桌态
        QTest::addColumn<int>("enter");
        QTest::addColumn<int>("doubleClick");
        QTest::addColumn<int>("mode");
        // Commands are compared as ints so the data table can hold them.
        const int none = int(BoardCommand::None), open = int(BoardCommand::OpenTable),
                  add = int(BoardCommand::AddConsumption), state = int(BoardCommand::ChangeState);
        // A free table enables 预订, 开单 and 桌态, and both Enter and double click open it, in mode 3.
        QTest::newRow("free") << 0 << "11001" << open << open << 3;
        QTest::newRow("reserved") << 1 << "01001" << open << open << 4;
        // An occupied table enables 消费 and 结单 but not 桌态, and both keys go to adding consumption.
        QTest::newRow("occupied") << 2 << "00110" << add << add << 4;
        // States 3 to 5 only allow the status change: double click asks for it and Enter does
        // nothing.
        QTest::newRow("out of service") << 3 << "00001" << none << state << 4;
        QTest::newRow("other 4") << 4 << "00001" << none << state << 4;
        QTest::newRow("other 5") << 5 << "00001" << none << state << 4;
        // Status 9 gets no command from either key, although 桌态 is still enabled.
        QTest::newRow("other 9") << 9 << "00001" << none << none << 4;
    }
    void stateDecisions()
    {
        QFETCH(int, status);
        QFETCH(QString, enabled);
        QFETCH(int, enter);
        QFETCH(int, doubleClick);
        QFETCH(int, mode);
        const BoardActionStates a = actionStateFor(status);
        // Each flag prints as 1 or 0, so the five flags compare as one string such as "11001".
        const QString got = QString("%1%2%3%4%5").arg(a.yuDing).arg(a.ruZhu).arg(a.addXF).arg(a.jzTuiF).arg(a.ggRoomS);
        QCOMPARE(got, enabled);
        QCOMPARE(int(enterCommandFor(status)), enter);
        QCOMPARE(int(doubleClickCommandFor(status)), doubleClick);
        QCOMPARE(openingModeFor(status), mode);
    }

    void countsAndRate_data()
    {
        // tab is the hall tab index and allHalls is the state of the cbTotal box.
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("allHalls");
        QTest::addColumn<QStringList>("counts");
        // 大厅: 3 of 8 in use, 1 reserved, 2 free at status 0, and 3/8 = 37.5. Table 15 at status 4
        // counts in the total but not as free.
        QTest::newRow("3 of 8") << 0 << false
                                << QStringList{"餐桌总数=8", "使 用 数=3", "预 订 数=1", "空 桌 数=2", "使 用 率=37.5"};
        QTest::newRow("1 of 3") << 1 << false
                                << QStringList{"餐桌总数=3", "使 用 数=1", "预 订 数=1", "空 桌 数=1", "使 用 率=33.33"};
        // With no tables the rate row is left out, so only four pairs are listed.
        QTest::newRow("hall without tables")
            << 2 << false << QStringList{"餐桌总数=0", "使 用 数=0", "预 订 数=0", "空 桌 数=0"};
        // Across all halls: 11 tables, 3 + 1 = 4 in use, 1 + 1 = 2 reserved, 2 + 1 = 3 free, and
        // 4/11 = 36.36.
        QTest::newRow("all halls on an empty hall's tab")
            << 2 << true << QStringList{"餐桌总数=11", "使 用 数=4", "预 订 数=2", "空 桌 数=3", "使 用 率=36.36"};
    }
    void countsAndRate()
    {
        QFETCH(int, tab);
        QFETCH(bool, allHalls);
        QFETCH(QStringList, counts);
        TestEnv env;
        env.loginAs("admin");
        fillFixture(env);
        TfrmCanZhuoStatus board;
        board.show();
        QCOMPARE(pairs(&board, "vleRoomTotal").first(), QString("餐桌总数=11")); // ticked at start
        board.findChild<QCheckBox*>("cbTotal")->setChecked(allHalls);
        board.findChild<QTabBar*>("TCroom")->setCurrentIndex(tab);
        QCOMPARE(pairs(&board, "vleRoomTotal"), counts);
        // On the empty hall the list, the count label and the selection are all empty, even when
        // the totals cover every hall.
        if (tab == 2) {
            QCOMPARE(board.findChild<QListWidget*>("lvRoom")->count(), 0);
            QCOMPARE(board.findChild<QLabel*>("lblRoomN")->text(), QString("共显示 0 个餐桌"));
            QVERIFY(selectedCaption(&board).isEmpty());
        }
    }

    void tabsAndFilters()
    {
        TestEnv env;
        env.loginAs("admin");
        fillFixture(env);
        TfrmCanZhuoStatus board;
        board.show();
        auto* tabs = board.findChild<QTabBar*>("TCroom");
        // The tabs follow the halls, including 雅座, which has no tables.
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QString("大厅"));
        QCOMPARE(tabs->tabText(2), QString("雅座"));
        // Table 15 carries state 4, which no filter box stands for.
        QCOMPARE(captions(&board), (QStringList{"11 空桌", "12 预订", "13 占用", "14 停用", "21 空桌", "22 占用",
                                                "23 占用"}));
        QCOMPARE(board.findChild<QLabel*>("lblRoomN")->text(), QString("共显示 7 个餐桌"));
        // Opening selects the first table.
        QCOMPARE(selectedCaption(&board), QString("11 空桌"));
        // Selecting an icon writes its code into CurTable().
        QCOMPARE(CurTable().sCurCZcode, QString("11"));

        // Only "占用" ticked.
        for (const char* name : {"cbFT1", "cbFT2", "cbFT4"})
            board.findChild<QCheckBox*>(name)->setChecked(false);
        // Only cbFT3 is still ticked, and only the three status 2 tables show.
        QCOMPARE(captions(&board), (QStringList{"13 占用", "22 占用", "23 占用"}));
        // The reload keeps the context and leaves nothing selected.
        QVERIFY(selectedCaption(&board).isEmpty());
        // CurTable() keeps table 11 although no icon is selected after the reload.
        QCOMPARE(CurTable().sCurCZcode, QString("11"));
        // Unticking the last box (by its picture) lists every table of the hall again.
        QTest::mouseClick(board.findChild<QLabel*>("Image3"), Qt::LeftButton);
        QVERIFY(!board.findChild<QCheckBox*>("cbFT3")->isChecked());
        // With no box ticked all 8 tables show, including 15, which is captioned 空桌 although its
        // status is 4.
        QCOMPARE(captions(&board).size(), 8);
        QVERIFY(captions(&board).contains("15 空桌"));

        // The tab switch lists the 包间 tables with the filter still empty.
        tabs->setCurrentIndex(1);
        QCOMPARE(captions(&board), (QStringList{"A01 空桌", "A02 预订", "A03 占用"}));
    }

    void detailsPerState()
    {
        TestEnv env;
        env.loginAs("admin");
        fillFixture(env);
        TfrmCanZhuoStatus board;
        board.show();
        auto* memo = board.findChild<QPlainTextEdit*>("memYD");
        auto* grid = board.findChild<DataGrid*>("DBGridEh1");

        // A free table shows six table details, and the reservation memo box is hidden.
        QCOMPARE(pairs(&board, "vleRoomList"), (QStringList{"餐桌编号=11", "餐    厅=大厅", "状    态=空桌",
                                                           "容纳人数=6", "最低消费=200", "备    注=靠窗"}));
        QVERIFY(memo->isHidden());

        // A reserved table shows its reservation's details and memo. Of the two reservations on
        // 12, 001 is shown.
        selectTable(&board, "12");
        QCOMPARE(pairs(&board, "vleRoomList"),
                 (QStringList{"预订编号=YD202403001", "餐桌编号=12", "餐    厅=大厅", "宾客姓名=王先生",
                              "联系电话=13800000000", "预订时间=2024-03-05 10:00:00", "预抵时间=2024-03-05 18:30:00",
                              "保留时间=2024-03-05 19:00:00", "服务人员=admin"}));
        QVERIFY(!memo->isHidden());
        QCOMPARE(memo->toPlainText(), QString("靠窗，带生日蛋糕"));
        // The consumption grid is empty for a reserved table.
        QCOMPARE(grid->recordCount(), 0);

        // Occupied: the latest order with its lines and total.
        selectTable(&board, "13");
        QVERIFY(memo->isHidden());
        // 13 has two open orders, and CurTable() takes KD202403004, the later one.
        QCOMPARE(CurTable().sCurKDcode, QString("KD202403004"));
        // The total 86.00 is 38*2 + 2.5*4. The order has no phone and no reservation code, so
        // those read empty, and the member flag shows 是.
        QCOMPARE(pairs(&board, "vleRoomList"),
                 (QStringList{"消费总额=86.00", "开单编号=KD202403004", "餐桌编号=13", "餐    厅=大厅", "最低消费=200",
                              "宾客姓名=李女士", "联系电话=", "就餐人数=4", "是否会员=是", "会员编号=HY0001",
                              "预订单号=", "服务人员=小张", "备    注="}));
        // Every detail shows at the board's own size, none behind a scroll bar.
        auto* details = board.findChild<QTableWidget*>("vleRoomList");
        // QTRY waits for the layout to settle after the new rows are set, so the heights are
        // compared only once they are final.
        QTRY_VERIFY(details->viewport()->height() >= details->rowCount() * details->rowHeight(0));
        QVERIFY(!details->verticalScrollBar()->isVisible());
        QVERIFY(grid->height() >= 100); // the consumption list keeps room for its lines
        // Only the two lines of KD202403004 show; the older order's line is left out.
        QCOMPARE(grid->recordCount(), 2);
        QCOMPARE(grid->value(0, "F_goodName").toString(), QString("宫保鸡丁"));
        QCOMPARE(grid->footerText(grid->columnIndex("F_goodName")), QString("合  计"));
        // The amount footer sums 2 + 4 = 6 with no decimals, while the money footer shows two
        // decimals.
        QCOMPARE(grid->footerText(grid->columnIndex("F_amount")), QString("6"));
        QCOMPARE(grid->footerText(grid->columnIndex("F_totalprice")), QString("86.00"));

        // A free table closes the consumption grid again.
        selectTable(&board, "14");
        // Selecting the status 3 table empties the consumption grid and shows its state on the
        // third detail row.
        QCOMPARE(grid->recordCount(), 0);
        QCOMPARE(pairs(&board, "vleRoomList").at(2), QString("状    态=停用"));

        // A reserved table whose reservations are gone: empty values, the times read as the
        // zero date, the board goes on.
        QVERIFY(env.exec("delete from t_YuDingD where F_CZcode = 'A02'"));
        // Switching tabs reloads the list, and the reservation rows are already gone.
        board.findChild<QTabBar*>("TCroom")->setCurrentIndex(1);
        selectTable(&board, "A02");
        QCOMPARE(pairs(&board, "vleRoomList"),
                 (QStringList{"预订编号=", "餐桌编号=", "餐    厅=", "宾客姓名=", "联系电话=",
                              "预订时间=1899-12-30 00:00:00", "预抵时间=1899-12-30 00:00:00",
                              "保留时间=1899-12-30 00:00:00", "服务人员="}));
        // The missing reservation raised no prompt.
        QVERIFY(env.prompts.messages.isEmpty());
    }

    void quickFind_data()
    {
        // typed goes into edtKS. selected is the caption expected to end up selected.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("selected"); // empty: not found
        // Both 11 and 21 end in 1, and 11 comes first in code order.
        QTest::newRow("ending digit, first in code order") << "1" << "11 空桌";
        // Blanks around the code are trimmed before the lookup.
        QTest::newRow("whole code with blanks") << "  22 " << "22 占用";
        QTest::newRow("empty box takes the first") << "" << "11 空桌";
        // The search stays inside the current hall, so a 包间 code is not found.
        QTest::newRow("other hall's table") << "A01" << "";
        // Quotes, % and Chinese text are matched as plain characters and find nothing.
        QTest::newRow("single quote") << "1'" << "";
        QTest::newRow("percent") << "%" << "";
        QTest::newRow("double quotes") << "\"11\"" << "";
        QTest::newRow("chinese") << "空桌" << "";
    }
    void quickFind()
    {
        QFETCH(QString, typed);
        QFETCH(QString, selected);
        TestEnv env;
        env.loginAs("admin");
        fillFixture(env);
        TfrmCanZhuoStatus board;
        board.show();
        // Table 23 is selected first, so a failed search can be seen to leave the selection where
        // it was.
        selectTable(&board, "23");
        typeText(board.findChild<QLineEdit*>("edtKS"), typed);
        clickButton(&board, "sbFind");
        if (selected.isEmpty()) {
            // The not-found message names the current hall and the trimmed input. Exactly one
            // message is expected.
            QCOMPARE(env.prompts.texts(),
                     QStringList{QString("餐厅 \"大厅\" 餐桌编号 \"%1\" 不存在！").arg(typed.trimmed())});
            // The message is raised with kind 0.
            QCOMPARE(env.prompts.messages.first().kind, 0);
            QCOMPARE(selectedCaption(&board), QString("23 占用"));
        } else {
            QVERIFY(env.prompts.messages.isEmpty());
            QCOMPARE(selectedCaption(&board), selected);
            // A successful find also moves CurTable() to the found code.
            QCOMPARE(CurTable().sCurCZcode, selected.section(' ', 0, 0));
        }
    }

    void quickFindOnEnterInEmptyHall()
    {
        TestEnv env;
        env.loginAs("admin");
        fillFixture(env);
        TfrmCanZhuoStatus board;
        board.show();
        board.findChild<QTabBar*>("TCroom")->setCurrentIndex(2);
        auto* edit = board.findChild<QLineEdit*>("edtKS");
        QTest::keyClicks(edit, "1");
        // Return in edtKS runs the same search as sbFind. In an empty hall it reports the typed
        // code as missing in 雅座.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(env.prompts.texts(), QStringList{"餐厅 \"雅座\" 餐桌编号 \"1\" 不存在！"});
    }

    void freeingReservedTableArchivesItsReservations()
    {
        TestEnv env;
        env.loginAs("admin");
        fillFixture(env);
        TfrmCanZhuoStatus board;
        board.show();
        selectTable(&board, "12");
        // The two reservation IDs are kept so the archive rows can be checked to carry the same
        // IDs.
        const QVariantList ids = {env.value("select min(F_ID) from t_YuDingD where F_CZcode='12'"),
                                  env.value("select max(F_ID) from t_YuDingD where F_CZcode='12'")};
        // Runs inside the modal loop that bbGGroomS opens. The dialog is pre-filled from
        // CurTable() with table 12 and its state 预订, and both buttons are enabled for status 1.
        QTimer::singleShot(0, [] {
            auto* dlg = qobject_cast<TDlgCanZhuoStatus*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QString("重置房间状态"));
            QCOMPARE(dlg->edtCZcode->text(), QString("12"));
            QCOMPARE(dlg->edtCZstatus->text(), QString("预订"));
            QVERIFY(dlg->bbZhiKong->isEnabled() && dlg->bbTingYong->isEnabled());
            dlg->bbZhiKong->click();
        });
        clickButton(&board, "bbGGroomS");

        // One confirmation prompt was shown. The status change below shows it was accepted.
        QCOMPARE(env.prompts.texts(), QStringList{"餐桌 \"12\" 已经整理完成，可以置空接客了吗？"});
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode='12'").toInt(), 0);
        QCOMPARE(env.count("t_YuDingD", "F_CZcode='12'"), 0);
        // Both reservations moved to t_YuDingDold with status 0, and t_YuDingD kept none for table
        // 12.
        QCOMPARE(env.count("t_YuDingDold", "F_CZcode='12' and F_status=0"), 2);
        QCOMPARE(env.count("t_YuDingDold", "F_ID in (?,?)", ids), 2);
        QCOMPARE(env.count("t_YuDingD", "F_CZcode='A02' and F_status=1"), 1); // other tables untouched
        QCOMPARE(selectedCaption(&board), QString("12 空桌"));
        QCOMPARE(CurTable().iCurCZstatus, 0);
        // The totals cover every hall, because cbTotal starts ticked, so the free count goes from
        // 3 to 4.
        QCOMPARE(pairs(&board, "vleRoomTotal").at(3), QString("空 桌 数=4"));
        QCOMPARE(pairs(&board, "vleRoomList").at(2), QString("状    态=空桌"));
        // The state button stays enabled for the now free table.
        QVERIFY(enabled(&board, "bbGGroomS"));
    }

    void outOfServiceLeavesReservationLive()
    {
        TestEnv env;
        env.loginAs("admin");
        fillFixture(env);
        TfrmCanZhuoStatus board;
        board.show();
        selectTable(&board, "12");
        // Sets CurTable() after the selection, because the dialog built next reads its status from
        // there.
        CurTable().iCurCZstatus = 1;
        TDlgCanZhuoStatus dlg;
        dlg.show();
        dlg.bbTingYong->click();
        // Taking the table out of service asks once and ends the dialog with result code 3, the
        // new status.
        QCOMPARE(env.prompts.texts(), QStringList{"房间 \"12\" 改为停用，不再接客户了吗？"});
        QCOMPARE(dlg.resultCode(), 3);
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode='12'").toInt(), 3);
        // Unlike freeing, taking a table out of service keeps both reservations live at status 1
        // and archives nothing.
        QCOMPARE(env.count("t_YuDingD", "F_CZcode='12' and F_status=1"), 2);
        QCOMPARE(env.count("t_YuDingDold"), 0);
    }

    void stateDialogAnsweredNoOrFailingChangesNothing()
    {
        TestEnv env;
        env.loginAs("admin");
        fillFixture(env);
        // No board is built here, so CurTable() is filled by hand before the dialog reads it.
        CurTable().sCurCZcode = "12";
        CurTable().iCurCZstatus = 1;
        CurTable().sCurCZstatus = "预订";
        {
            TDlgCanZhuoStatus dlg;
            dlg.show();
            // Two queued answers of 2 decline both confirmations. The dialog then stays open with
            // result -1.
            env.prompts.answers << 2 << 2;
            dlg.bbZhiKong->click();
            dlg.bbTingYong->click();
            QCOMPARE(dlg.resultCode(), -1);
            QVERIFY(dlg.isVisible());
        }
        // The archive move fails: the table and its reservations stay as they were.
        QVERIFY(env.exec("drop table t_YuDingDold"));
        TDlgCanZhuoStatus dlg;
        dlg.show();
        dlg.bbZhiKong->click();
        // The failure is reported as a kind 3 message, and the dialog stays open.
        QCOMPARE(env.prompts.messages.last().text, QString("操作失败，请检查数据连接... "));
        QCOMPARE(env.prompts.messages.last().kind, 3);
        QCOMPARE(dlg.resultCode(), -1);
        QVERIFY(dlg.isVisible());
        // The table keeps status 1 and both reservations remain, so the status change is not kept
        // when the archive move fails.
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode='12'").toInt(), 1);
        QCOMPARE(env.count("t_YuDingD", "F_CZcode='12' and F_status=1"), 2);
    }

    void stateDialogEnabling_data()
    {
        // free is whether bbZhiKong is enabled for the given CurTable() status.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("free");
        QTest::newRow("free") << 0 << false;
        QTest::newRow("reserved") << 1 << true;
        QTest::newRow("occupied") << 2 << false;
        QTest::newRow("out of service") << 3 << true;
        QTest::newRow("other") << 4 << true;
    }
    void stateDialogEnabling()
    {
        QFETCH(int, status);
        QFETCH(bool, free);
        TestEnv env;
        // The buttons are decided when the dialog is built, so the status is set before
        // construction and the dialog is never shown.
        CurTable().iCurCZstatus = status;
        TDlgCanZhuoStatus dlg;
        // bbZhiKong is disabled only for statuses 0 and 2 among these rows, and bbTingYong is
        // enabled for all of them.
        QCOMPARE(dlg.bbZhiKong->isEnabled(), free);
        QVERIFY(dlg.bbTingYong->isEnabled());
    }

    void permissionsHideButNeverDisable_data()
    {
        QTest::addColumn<QString>("oper");
        QTest::addColumn<QStringList>("granted");
        QTest::addColumn<QString>("visible"); // 预订 开单 消费 结单
        // Admin sees all four buttons with no OperLimit rows at all.
        QTest::newRow("admin") << "Admin" << QStringList{} << "1111";
        QTest::newRow("no rows") << "clerk" << QStringList{} << "0000";
        // Granting 餐桌预订 and 顾客结单 shows only the first and fourth buttons.
        QTest::newRow("302 and 305") << "clerk" << QStringList{"餐桌预订", "顾客结单"} << "1001";
        QTest::newRow("all four") << "clerk" << QStringList{"餐桌预订", "餐桌开单", "增加消费", "顾客结单"} << "1111";
    }
    void permissionsHideButNeverDisable()
    {
        QFETCH(QString, oper);
        QFETCH(QStringList, granted);
        QFETCH(QString, visible);
        TestEnv env;
        fillFixture(env);
        grant(env, oper, granted);
        // Rows granted to another operator must not affect the logged-in one.
        grant(env, "someoneelse", {"餐桌开单", "增加消费"});
        env.loginAs(oper);
        int opened = 0;
        BoardScreens screens;
        // Counts the calls to the opening screen and reports that nothing changed.
        screens.openTable = [&](QWidget*, int) { return ++opened, false; };
        TfrmCanZhuoStatus board(nullptr, screens);
        board.show();
        // Each button and its menu action share one visibility flag.
        const QStringList buttons = {"bbYuDing", "bbRuZhu", "bbAddXF", "bbJZtuiF"};
        const QStringList actions = {"Action1", "Action2", "Action3", "Action4"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(shown(&board, buttons[i]), visible[i] == '1');
            QCOMPARE(board.findChild<QAction*>(actions[i])->isVisible(), visible[i] == '1');
        }
        // The state button is always shown, whatever the permissions.
        QVERIFY(shown(&board, "bbGGroomS"));
        // The free table 11 is selected: the installed opening screen is enabled even when hidden,
        // and a double click on the table reaches it.
        QVERIFY(enabled(&board, "bbRuZhu"));
        auto* lv = board.findChild<QListWidget*>("lvRoom");
        // Clicks and then double-clicks the first icon, the free table 11, whose double-click
        // command opens the table.
        const QPoint at = lv->visualItemRect(lv->item(0)).center();
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, at);
        // The opening callback ran exactly once, although the operator may not see 开单.
        QCOMPARE(opened, 1);
    }

    void fourScreensNotInstalledStayDisabled()
    {
        TestEnv env;
        env.loginAs("admin");
        fillFixture(env);
        TfrmCanZhuoStatus board;
        board.show();
        // With every filter unticked all 8 tables are listed, including 14 and 15.
        for (const char* name : {"cbFT1", "cbFT2", "cbFT3", "cbFT4"})
            board.findChild<QCheckBox*>(name)->setChecked(false);
        // No BoardScreens are installed, so the four screen buttons stay disabled for every state.
        for (const QString& code : {"11", "12", "13", "14", "15"}) {
            selectTable(&board, code);
            for (const char* name : {"bbYuDing", "bbRuZhu", "bbAddXF", "bbJZtuiF"})
                QVERIFY2(!enabled(&board, name), name);
            // Only the occupied table 13 disables the state button, matching the 00110 row of
            // stateDecisions.
            QCOMPARE(enabled(&board, "bbGGroomS"), code != "13");
        }
        // Pressing without an installed screen returns false.
        QVERIFY(!board.pressAddConsumption());
        QVERIFY(!board.pressCheckout());
    }

    void enterOnReservedTableOpensInMode4WithoutPermission()
    {
        TestEnv env;
        fillFixture(env);
        // clerk has no OperLimit rows, so 开单 is hidden.
        env.loginAs("clerk"); // no permission at all
        QList<int> modes;
        BoardScreens screens;
        // Stands in for an opening screen: it records the mode, opens an order on the selected
        // table, marks the table occupied and returns true, so the board reloads that table.
        screens.openTable = [&](QWidget*, int mode) {
            modes << mode;
            env.exec("insert into t_kaiDanD(F_KDcode,F_CTname,F_CZcode,F_status) values('KD202403009','大厅',?,0)",
                     {CurTable().sCurCZcode});
            env.exec("update t_czInfo set F_status = 2 where F_CZcode = ?", {CurTable().sCurCZcode});
            return true;
        };
        int consumption = 0;
        screens.addConsumption = [&](QWidget*) { return ++consumption, false; };
        TfrmCanZhuoStatus board(nullptr, screens);
        board.show();
        auto* lv = board.findChild<QListWidget*>("lvRoom");
        // The hidden button does not stop the key from opening tables.
        QVERIFY(board.findChild<QPushButton*>("bbRuZhu")->isHidden());

        selectTable(&board, "12");
        QTest::keyClick(lv, Qt::Key_Return);
        // Return on the reserved table 12 opens it in mode 4, and the reload then shows 12
        // occupied with the new order and status 2.
        QCOMPARE(modes, QList<int>{4});
        QCOMPARE(selectedCaption(&board), QString("12 占用"));
        QCOMPARE(CurTable().sCurKDcode, QString("KD202403009"));
        QCOMPARE(CurTable().iCurCZstatus, 2);

        selectTable(&board, "11");
        QTest::keyClick(lv, Qt::Key_Enter);
        // Key_Enter acts like Return, and a free table opens in mode 3.
        QCOMPARE(modes, (QList<int>{4, 3}));

        selectTable(&board, "13");
        QTest::keyClick(lv, Qt::Key_Return);
        // Return on an occupied table goes to adding consumption, not opening.
        QCOMPARE(consumption, 1);

        selectTable(&board, "14"); // out of service: Enter does nothing
        QTest::keyClick(lv, Qt::Key_Return);
        QCOMPARE(modes.size(), 2);
        QCOMPARE(consumption, 1);
    }

    void noHallShowsHint()
    {
        TestEnv env;
        env.loginAs("admin");
        // A table whose hall is not set up is not shown without a hall.
        QVERIFY(env.exec("insert into t_czInfo(F_CTname,F_CZcode,F_status) values('旧厅','99',0)"));
        TfrmCanZhuoStatus board;
        board.show();
        // With no halls the hint label replaces the tab bar.
        QVERIFY(board.findChild<QLabel*>("lblNoHall")->isVisibleTo(&board));
        QVERIFY(!board.findChild<QTabBar*>("TCroom")->isVisibleTo(&board));
        QCOMPARE(board.findChild<QListWidget*>("lvRoom")->count(), 0);
        QCOMPARE(board.findChild<QLabel*>("lblRoomN")->text(), QString("共显示 0 个餐桌"));
        // No table is selected, so the state button is disabled.
        QVERIFY(!enabled(&board, "bbGGroomS"));
        // Refreshing with no halls lists nothing and raises no prompt.
        clickButton(&board, "bbRefRoom");
        QCOMPARE(board.findChild<QListWidget*>("lvRoom")->count(), 0);
        QVERIFY(env.prompts.messages.isEmpty());
    }

    // Another terminal settles the selected table, opens it again and adds a dish; "房态刷新"
    // on this one (nothing listens on the file) shows each state with its details, lines and
    // actions. A board that has not looked again opens no consumption screen on a settled
    // table.
    void reloadFollowsTheSelectedTable()
    {
        TestEnv env;
        env.loginAs("admin");
        fillFixture(env);
        int consumptionScreens = 0, checkouts = 0;
        BoardScreens screens;
        screens.reserve = [](QWidget*) { return false; };
        screens.openTable = [](QWidget*, int) { return false; };
        screens.addConsumption = [&](QWidget*) { return ++consumptionScreens, false; };
        screens.checkout = [&](QWidget*) { return ++checkouts, false; };
        TfrmCanZhuoStatus board(nullptr, screens);
        board.show();
        auto* grid = board.findChild<DataGrid*>("DBGridEh1");
        selectTable(&board, "13");
        QCOMPARE(grid->recordCount(), 2);
        // A second connection to the same database plays the other terminal, whose writes reach
        // this board only by reloading.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(Db::connection(), "other-terminal");
        QVERIFY(other.open());
        auto otherRuns = [&](const QString& sql) {
            QSqlQuery q(other);
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        };
        // Settled elsewhere: the board still shows the order until it looks again.
        otherRuns("delete from t_kaiDanDetail where F_KDcode = 'KD202403004'");
        otherRuns("delete from t_kaiDanD where F_KDcode = 'KD202403004'");
        otherRuns("update t_czInfo set F_status = 0 where F_CZcode = '13'");
        // The refresh re-reads the selected table 13: status 0, an empty consumption grid and
        // free-table details.
        clickButton(&board, "bbRefRoom");
        QCOMPARE(CurTable().iCurCZstatus, 0);
        QCOMPARE(grid->recordCount(), 0);
        QCOMPARE(pairs(&board, "vleRoomList").mid(0, 3), (QStringList{"餐桌编号=13", "餐    厅=大厅", "状    态=空桌"}));
        QVERIFY(!enabled(&board, "bbAddXF") && !enabled(&board, "bbJZtuiF"));
        // The reserve and open screens are installed and the table is free, so both buttons are
        // enabled.
        QVERIFY(enabled(&board, "bbYuDing") && enabled(&board, "bbRuZhu"));

        // Opened again elsewhere, then a dish added there.
        otherRuns("insert into t_kaiDanD(F_KDcode,F_CTname,F_CZcode,F_ZDXFprice,F_KHname,F_KHnum,F_status) "
                  "values('KD202403009','大厅','13','200','新客',2,0)");
        otherRuns("insert into t_kaiDanDetail(F_KDcode,F_czCode,F_goodCode,F_goodName,F_price,F_amount,F_rate,"
                  "F_totalprice) values('KD202403009','13','G1','鱼',50,1,1,50)");
        otherRuns("update t_czInfo set F_status = 2 where F_CZcode = '13'");
        // The new order KD202403009 is found, with one line and a total of 50.00.
        clickButton(&board, "bbRefRoom");
        QCOMPARE(CurTable().sCurKDcode, QString("KD202403009"));
        QCOMPARE(grid->recordCount(), 1);
        // The order's total, 50.00, is the first detail row.
        QCOMPARE(pairs(&board, "vleRoomList").mid(0, 2), (QStringList{"消费总额=50.00", "开单编号=KD202403009"}));
        QVERIFY(enabled(&board, "bbAddXF") && enabled(&board, "bbJZtuiF"));
        otherRuns("insert into t_kaiDanDetail(F_KDcode,F_czCode,F_goodCode,F_goodName,F_price,F_amount,F_rate,"
                  "F_totalprice) values('KD202403009','13','G2','汤',12.5,2,1,25)");
        clickButton(&board, "bbRefRoom");
        QCOMPARE(grid->recordCount(), 2);
        // 50 + 12.5*2 = 75.00 after the second line.
        QCOMPARE(pairs(&board, "vleRoomList").at(0), QString("消费总额=75.00"));

        // Settled elsewhere again; this board presses "增加消费" and "顾客结单" without looking.
        otherRuns("delete from t_kaiDanDetail where F_KDcode = 'KD202403009'");
        otherRuns("delete from t_kaiDanD where F_KDcode = 'KD202403009'");
        otherRuns("update t_czInfo set F_status = 0 where F_CZcode = '13'");
        other.close();
        // The return value is not checked. The zero call counts below show that the board re-read
        // the table, found it free and opened neither screen.
        board.pressAddConsumption();
        QVERIFY(!board.pressCheckout());
        QCOMPARE(consumptionScreens + checkouts, 0);
        QCOMPARE(CurTable().iCurCZstatus, 0);
        // The press reloaded the board, so 13 shows free and its lines are gone.
        QVERIFY(captions(&board).contains("13 空桌"));
        QCOMPARE(grid->recordCount(), 0);
        QVERIFY(env.prompts.messages.isEmpty());
        QSqlDatabase::removeDatabase("other-terminal");
    }

    // A line moved to another order from the consumption screen is committed at once: the
    // board shows the order without it however the screen closes.
    void movedLineLeavesTheBoardAfterCancel()
    {
        TestEnv env;
        env.loginAs("admin");
        fillFixture(env);
        BoardScreens screens;
        // Uses the real consumption screen, so the line move goes through its own dialog.
        screens.addConsumption = [](QWidget* board) { return TfrmAddXiaoFeiEdit::run(board); };
        TfrmCanZhuoStatus board(nullptr, screens);
        board.show();
        auto* grid = board.findChild<DataGrid*>("DBGridEh1");
        selectTable(&board, "13");
        QCOMPARE(grid->recordCount(), 2);
        bool moved = false;
        Fx::whenShown<TfrmAddXiaoFeiEdit>([&](TfrmAddXiaoFeiEdit* s) {
            // Record 0 of the screen's order lines is selected for moving before the move dialog
            // opens.
            s->DBGridEh2->setCurrentRecord(0);
            // Handles the move dialog when it appears: it sets KD202403002 as the target order,
            // confirms it with Return and presses OK.
            Fx::whenShown<TDlgXMzhuanT>([](TDlgXMzhuanT* d) {
                d->cbeKDcode1->setText("KD202403002");
                QTest::keyClick(d->cbeKDcode1, Qt::Key_Return);
                d->bbOK->click();
            });
            // sbZT opens the move dialog handled above.
            s->sbZT->click();
            // The screen reports the move as already committed before it is cancelled.
            moved = s->committed();
            s->bbCancel->click();
        });
        QVERIFY(board.pressAddConsumption());
        QVERIFY(moved);
        // Only the rice line remains, 2.5*4 = 10.00, so the moved line left the order even though
        // the screen was cancelled.
        QCOMPARE(grid->recordCount(), 1);
        QCOMPARE(pairs(&board, "vleRoomList").at(0), QString("消费总额=10.00"));
    }

    void followsOtherTerminals()
    {
        TestEnv env;
        // Only this program writes a file: nothing listens or polls there.
        QCOMPARE(Db::notifier()->listening(), TestEnv::onServer());
        if (!TestEnv::onServer())
            QSKIP("only a server has other terminals; the file's board shows this program's own writes");
        env.loginAs("admin");
        fillFixture(env);
        TfrmCanZhuoStatus board;
        board.show();
        selectTable(&board, "13");
        QCOMPARE(selectedCaption(&board), QString("13 占用"));
        QString error;
        // A separate server connection writes, so this board sees the changes only through
        // notifications.
        QVERIFY2(Db::connectServer(Db::server(), "other-terminal", &error), qPrintable(error));
        {
            // The handle is opened without reconnecting, and the block releases it before the
            // connection is removed.
            QSqlDatabase other = QSqlDatabase::database("other-terminal", false);
            auto otherRuns = [&](const QString& sql, const QVariantList& params = {}) {
                QSqlQuery q(other);
                QVERIFY(q.prepare(sql));
                for (const QVariant& v : params)
                    q.addBindValue(v);
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            };
            // Another terminal opens table 21 and adds table 16: the board shows both, counts
            // them, and the selection stays where it was.
            otherRuns("update t_czInfo set F_status = 2 where F_CZcode = '21'");
            otherRuns("insert into t_czInfo(F_CTname,F_CZcode,F_num,F_price,F_status) values(?,'16','4',100,0)",
                      {QStringLiteral("大厅")});
            // QTRY waits for the notification-driven reload, up to 2000 ms.
            QTRY_VERIFY_WITH_TIMEOUT(captions(&board).contains("21 占用") && captions(&board).contains("16 空桌"), 2000);
            // 11 tables plus 16 make 12, and 4 in use plus 21 make 5.
            QCOMPARE(pairs(&board, "vleRoomTotal").mid(0, 2), (QStringList{"餐桌总数=12", "使 用 数=5"}));
            QCOMPARE(selectedCaption(&board), QString("13 占用"));

            // A dish added to the selected table's order elsewhere: its lines and total follow.
            otherRuns("insert into t_kaiDanDetail(F_KDcode,F_czCode,F_goodCode,F_goodName,F_price,F_amount,F_rate,"
                      "F_totalprice) values('KD202403004','13','G1','鱼',14,1,1,14)");
            auto* grid = board.findChild<DataGrid*>("DBGridEh1");
            QTRY_COMPARE_WITH_TIMEOUT(grid->recordCount(), 3, 2000);
            // 86 + 14 = 100.00 with the new line.
            QCOMPARE(pairs(&board, "vleRoomList").at(0), QString("消费总额=100.00"));

            // The selected table is settled elsewhere: it stays selected and shows its new state.
            otherRuns("update t_czInfo set F_status = 0 where F_CZcode = '13'");
            QTRY_COMPARE_WITH_TIMEOUT(selectedCaption(&board), QString("13 空桌"), 2000);
            QCOMPARE(CurTable().sCurCZcode, QString("13"));
            QCOMPARE(CurTable().iCurCZstatus, 0);

            // A burst of changes reaches the board as one reload or very few.
            QTest::qWait(2 * Db::Notifier::kGatherMs);
            // Counts tablesChanged signals from the burst only.
            QSignalSpy reloads(Db::notifier(), &Db::Notifier::tablesChanged);
            for (int i = 0; i < 20; ++i)
                otherRuns("update t_czInfo set F_status = ? where F_CZcode = '11'", {i % 2 == 0 ? 1 : 0});
            QTRY_VERIFY_WITH_TIMEOUT(reloads.count() >= 1, 2000);
            QTest::qWait(4 * Db::Notifier::kGatherMs);
            // The whole burst produced at most three signals.
            QVERIFY2(reloads.count() <= 3, qPrintable(QString::number(reloads.count())));
            QVERIFY(captions(&board).contains("11 空桌"));
            QVERIFY(env.prompts.messages.isEmpty());
        }
        // The other connection's handle went out of scope with the block, so no copy is alive when
        // it is removed.
        QSqlDatabase::removeDatabase("other-terminal");
    }

    void closingOnlyMinimises()
    {
        TestEnv env;
        env.loginAs("admin");
        fillFixture(env);
        QMdiArea area;
        area.resize(1000, 700);
        // QPointer becomes null if the widget is deleted, which shows whether closing destroyed
        // anything.
        QPointer<QWidget> board = CreateCanZhuoStatus();
        QPointer<QMdiSubWindow> sub = area.addSubWindow(board);
        area.show();
        sub->show();
        // close reports failure: the sub-window is minimised instead, and neither it nor the board
        // is deleted.
        QVERIFY(!sub->close());
        QVERIFY(sub && board);
        QVERIFY(sub->isMinimized());
        QCOMPARE(sub->widget(), board.data());
    }
};

HEWU_TEST(TestCanZhuoStatus)
#include "test_canzhuostatus.moc"
