/*
 * Qt tests that drive the table board and its dialogs for moving a party to another table, merging
 * another table's open order into the selected one, and splitting a bill inside the checkout. Each
 * test builds a fresh TestEnv with the same fixture, opens the board and selects a table by its
 * icon caption. It registers Fx::whenShown handlers before the click that opens a modal dialog, so
 * the handler can fill in and close the dialog while the click is still running. Results are then
 * checked in database rows, in the prompts recorded by env and in the board's selection, hall and
 * grids.
 */
#include "data/clock.h"
#include "data/codes.h"
#include "data/session.h"
#include "frontdesk/canzhuojzedit.h"
#include "frontdesk/canzhuopicker.h"
#include "frontdesk/canzhuostatus.h"
#include "frontdesk/dlgbingtai.h"
#include "frontdesk/dlgcanzhuokdxz.h"
#include "frontdesk/dlgcanzhuoxz.h"
#include "frontdesk/dlgchaidan.h"
#include "frontdesk/dlghuantai.h"
#include "frontdesk/fkman.h"
#include "widgets/buttonedit.h"
#include "widgets/datagrid.h"
#include "frontdeskfixture.h"
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

namespace {
const QString kHall = QStringLiteral("大厅");
const QString kUp = QStringLiteral("二楼");

// 大厅: T1 occupied by KD202403001 of member HY001 (G01 38 x 1, G02 10.1 x 3 = 68.3), T2 free,
// T4 reserved; 二楼: T3 occupied by KD202403002 (G03 12 x 2), U1 free.
void fixture(TestEnv& env)
{
    // Logs in before any row is written; governedLikeAddingConsumption logs in again as its own
    // operator afterwards.
    env.loginAs("admin");
    // Fixes the clock so time-dependent values are the same on every run; cleanup releases it.
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(19, 30, 0)));
    Fx::hall(env, kHall);
    Fx::hall(env, kUp);
    Fx::member(env, "HY001", QStringLiteral("王五"), "138");
    for (const char* t : {"T1", "T2", "T4"})
        Fx::table(env, t, kHall);
    Fx::table(env, "T3", kUp);
    Fx::table(env, "U1", kUp);
    Fx::reservation(env, "YD202403001", "T4", kHall, QStringLiteral("赵六"));
    Fx::order(env, "KD202403001", "T1", kHall, QStringLiteral("王五"), "HY001");
    // With the next line, the order totals 38 x 1 + 10.1 x 3 = 68.3, which the merge dialog shows
    // as "68.30".
    Fx::line(env, "KD202403001", "T1", "G01", 38, 1);
    Fx::line(env, "KD202403001", "T1", "G02", 10.1, 3);
    Fx::order(env, "KD202403002", "T3", kUp, QStringLiteral("李四"));
    // 12 x 2 = 24, so merging this order into T1's gives 68.3 + 24 = 92.3.
    Fx::line(env, "KD202403002", "T3", "G03", 12, 2);
}

BoardScreens realCheckout()
{
    BoardScreens screens;
    // Plugs the real checkout screen into the board; only splitInTheCheckout passes these screens,
    // and the other tests build the board with its default ones.
    screens.checkout = [](QWidget* board) { return TfrmCanZhuoJZedit::run(board); };
    return screens;
}

void selectTable(QWidget* board, const QString& code)
{
    auto* lv = board->findChild<QListWidget*>("lvRoom");
    for (int i = 0; i < lv->count(); ++i)
        if (lv->item(i)->text().section(' ', 0, 0) == code) {
            lv->setCurrentItem(lv->item(i));
            return;
        }
    // Fails the test when no icon caption starts with the code.
    QFAIL(qPrintable("no icon for table " + code));
}

QString selectedCaption(QWidget* board)
{
    const auto items = board->findChild<QListWidget*>("lvRoom")->selectedItems();
    // Empty when nothing is selected; otherwise the whole caption, such as "T1 占用".
    return items.isEmpty() ? QString() : items.first()->text();
}

bool enabled(QWidget* board, const char* name) { return board->findChild<QWidget*>(name)->isEnabled(); }

QStringList gridColumn(DataGrid* grid, const QString& field)
{
    QStringList out;
    // One string per record, in record order, so an index into the result is also a record index.
    for (int r = 0; r < grid->recordCount(); ++r)
        out << grid->value(r, field).toString();
    return out;
}
}

class TestTableMoveScreens : public QObject {
    Q_OBJECT
private slots:
    // An invalid QDateTime releases the fixed clock so that later tests run on real time.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void governedLikeAddingConsumption_data()
    {
        QTest::addColumn<QString>("oper");
        QTest::addColumn<QStringList>("granted");
        QTest::addColumn<bool>("visible");
        // The administrator sees both commands with no rights rows; a clerk needs the 增加消费 right,
        // and holding only another right hides them.
        QTest::newRow("administrator") << "admin" << QStringList{} << true;
        QTest::newRow("304 granted") << "clerk" << QStringList{QStringLiteral("增加消费")} << true;
        QTest::newRow("other rights only") << "clerk" << QStringList{QStringLiteral("顾客结单")} << false;
    }

    // Button and context-menu entry alike; enabled on an occupied table only.
    void governedLikeAddingConsumption()
    {
        QFETCH(QString, oper);
        QFETCH(QStringList, granted);
        QFETCH(bool, visible);
        TestEnv env;
        fixture(env);
        for (const QString& n : granted)
            QVERIFY(env.exec("insert into OperLimit(F_OperName,F_lmtName) values(?,?)", {oper, n}));
        env.loginAs(oper);
        TfrmCanZhuoStatus board;
        board.show();
        for (const char* name : {"bbHuanTai", "bbBingTai"})
            QCOMPARE(!board.findChild<QWidget*>(name)->isHidden(), visible);
        QCOMPARE(board.Action6->isVisible(), visible);
        QCOMPARE(board.Action7->isVisible(), visible);
        // The two captions together, in order, must read 换台 then 并台.
        QCOMPARE(board.Action6->text() + board.Action7->text(), QStringLiteral("换台并台"));
        // Only T1 holds an open order; free T2 and reserved T4 must leave the commands disabled.
        for (const QString& code : {"T1", "T2", "T4"}) {
            selectTable(&board, code);
            QCOMPARE(board.isActionEnabled(5), code == "T1");
            QCOMPARE(board.isActionEnabled(6), code == "T1");
            QCOMPARE(enabled(&board, "bbHuanTai"), code == "T1");
        }
    }

    // 换台 from the board: the picker offers free tables only; the party moves to the other hall's
    // table, which the board then shows selected and occupied.
    void changeTableFromTheBoard()
    {
        TestEnv env;
        fixture(env);
        TfrmCanZhuoStatus board;
        board.resize(1000, 640);
        board.show();
        selectTable(&board, "T1");
        QStringList offered;
        // The outer handler fills in and confirms the 换台 dialog; the inner one, registered before
        // the picker button is clicked, chooses U1 in the picker.
        Fx::whenShown<TDlgHuanTai>([&](TDlgHuanTai* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("餐桌换台"));
            QCOMPARE(dlg->edtCZcode->text() + "|" + dlg->edtKDcode->text() + "|" + dlg->edtKHname->text(),
                     QStringLiteral("T1|KD202403001|王五"));
            Fx::whenShown<TDlgCanZhuoXz>([&](TDlgCanZhuoXz* picker) {
                offered = gridColumn(picker->DBGridEh1, "F_CZcode");
                // Selects U1 by its position in the offered list, which is also its record index.
                picker->DBGridEh1->setCurrentRecord(int(offered.indexOf("U1")));
                picker->bbOK->click();
            });
            dlg->cbeCZcode1->clickButton();
            QCOMPARE(dlg->cbeCZcode1->text() + "|" + dlg->edtCTname1->text(), QStringLiteral("U1|二楼"));
            shot(dlg, "dlghuantai");
            dlg->btnOK->click();
        });
        board.findChild<QPushButton*>("bbHuanTai")->click();
        // T1 and T3 hold orders and T4 is reserved, so only the free T2 and U1 are offered.
        QCOMPARE(offered, (QStringList{"T2", "U1"}));
        QCOMPARE(env.value("select F_CZcode || F_CTname from t_kaiDanD where F_KDcode = 'KD202403001'").toString(),
                 QStringLiteral("U1二楼"));
        // Both lines of the order (G01 and G02) moved to U1 along with its head row.
        QCOMPARE(env.count("t_kaiDanDetail", "F_czCode = 'U1'"), 2);
        // Status 0 on T1 means it was freed by the move.
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = 'T1'").toInt(), 0);
        // The board follows the party into the other hall and selects its new table.
        QCOMPARE(board.currentHall(), kUp);
        QCOMPARE(selectedCaption(&board), QStringLiteral("U1 占用"));
        QCOMPARE(CurTable().sCurKDcode, QString("KD202403001"));
        QCOMPARE(board.findChild<DataGrid*>("DBGridEh1")->recordCount(), 2);
        shot(&board, "board_after_huantai");

        // A target taken meanwhile: the dialog says so and stays open with nothing written.
        selectTable(&board, "U1");
        Fx::whenShown<TDlgHuanTai>([&](TDlgHuanTai* dlg) {
            typeText(dlg->cbeCZcode1, "T4");
            dlg->btnOK->click();
            // The dialog is still visible after OK, so the handler cancels it itself.
            QVERIFY(dlg->isVisible());
            dlg->btnCancel->click();
        });
        board.Action6->trigger();
        QVERIFY(env.prompts.has(QStringLiteral("餐桌 \"T4\"不是空桌，不能换台，请重新指定！")));
        // The refused move left the order where it was.
        QCOMPARE(env.value("select F_CZcode from t_kaiDanD where F_KDcode = 'KD202403001'").toString(), QString("U1"));
    }

    // 并台 from the context menu's action: the typed order joins this table's, whose lines and
    // total the board shows; the other table is free.
    void mergeFromTheBoard()
    {
        TestEnv env;
        fixture(env);
        TfrmCanZhuoStatus board;
        board.show();
        selectTable(&board, "T1");
        Fx::whenShown<TDlgBingTai>([&](TDlgBingTai* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("餐桌并台"));
            // The dialog opens on T1's own order and its 68.30 total.
            QCOMPARE(dlg->edtKDcode->text() + "|" + dlg->edtTotal->text(), QString("KD202403001|68.30"));
            // the picker leaves this table's order out
            Fx::whenShown<TDlgCanZhuoKDxz>([&](TDlgCanZhuoKDxz* picker) {
                // The picker lists open orders of other tables only, so KD202403001 is absent.
                QCOMPARE(gridColumn(picker->DBGridEh1, "F_KDcode"), QStringList{"KD202403002"});
                // Closes the picker without choosing; the order code is typed instead.
                picker->bbClose->click();
            });
            dlg->cbeKDcode1->clickButton();
            typeText(dlg->cbeKDcode1, "KD202403002");
            // Return looks up the typed order and fills in its table, customer and total (12 x 2 =
            // 24.00).
            QTest::keyClick(dlg->cbeKDcode1, Qt::Key_Return);
            QCOMPARE(dlg->edtCZcode1->text() + "|" + dlg->edtKHname1->text() + "|" + dlg->edtTotal1->text(),
                     QStringLiteral("T3|李四|24.00"));
            shot(dlg, "dlgbingtai");
            dlg->btnOK->click();
        });
        board.Action7->trigger();
        QVERIFY(env.prompts.has(
            QStringLiteral("真的要把餐桌 \"T3\"的开单 \"KD202403002\"并入餐桌 \"T1\"的开单 \"KD202403001\"吗？")));
        // T1's order now has its two lines plus T3's one line.
        QCOMPARE(env.count("t_kaiDanDetail", "F_KDcode = 'KD202403001'"), 3);
        // The merged order's head row is marked Merged.
        QCOMPARE(env.value("select F_status from t_kaiDanDold where F_KDcode = 'KD202403002'").toInt(),
                 int(OrderState::Merged));
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = 'T3'").toInt(), 0);
        QCOMPARE(selectedCaption(&board), QStringLiteral("T1 占用"));
        QCOMPARE(board.findChild<DataGrid*>("DBGridEh1")->recordCount(), 3);
        auto* details = board.findChild<QTableWidget*>("vleRoomList");
        // The board's detail table shows the combined total 68.30 + 24.00 = 92.30.
        QCOMPARE(details->item(0, 1)->text(), QString("92.30"));

        // The merged order cannot be merged again: typed, it is no open order.
        Fx::whenShown<TDlgBingTai>([&](TDlgBingTai* dlg) {
            // The order merged above is no longer open, so OK is refused and the handler cancels.
            typeText(dlg->cbeKDcode1, "KD202403002");
            dlg->btnOK->click();
            dlg->btnCancel->click();
        });
        board.Action7->trigger();
        QVERIFY(env.prompts.has(QStringLiteral("并台单号 \"KD202403002\"不是未结帐的开单，请检查输入？")));
        // The refused merge wrote no lines.
        QCOMPARE(env.count("t_kaiDanDetail", "F_KDcode = 'KD202403001'"), 3);
    }

    // 拆单 in the checkout: a whole line and one of three portions go to a new bill, which the
    // checkout settles; the rest stays open on the still occupied table.
    void splitInTheCheckout()
    {
        TestEnv env;
        fixture(env);
        // Uses the real checkout so that its split button and payment run.
        TfrmCanZhuoStatus board(nullptr, realCheckout());
        board.show();
        selectTable(&board, "T1");
        Fx::whenShown<TfrmCanZhuoJZedit>([&](TfrmCanZhuoJZedit* checkout) {
            Fx::whenShown<TDlgChaiDan>([&](TDlgChaiDan* dlg) {
                // One row per line of T1's order: G01 and G02.
                QCOMPARE(dlg->sgLines->rowCount(), 2);
                // Ticking the G01 line proposes its whole quantity, 1, as the split amount.
                dlg->sgLines->item(0, TDlgChaiDan::ColName)->setCheckState(Qt::Checked);
                QCOMPARE(dlg->sgLines->item(0, TDlgChaiDan::ColSplit)->text(), QString("1"));
                // 4 is more than the 3 portions of G02, so the line shows 数量有误 and OK is refused
                // with the 0 to 3 range.
                dlg->sgLines->item(1, TDlgChaiDan::ColSplit)->setText("4");
                QCOMPARE(dlg->sgLines->item(1, TDlgChaiDan::ColSplitTotal)->text(), QStringLiteral("数量有误"));
                dlg->btnOK->click();
                QVERIFY(env.prompts.has(QStringLiteral("项目 \"G02名\"的拆出数量必须在 0 和 3 之间！")));
                // Entering a valid quantity ticks the line by itself.
                dlg->sgLines->item(1, TDlgChaiDan::ColSplit)->setText("1");
                QVERIFY(dlg->sgLines->item(1, TDlgChaiDan::ColName)->checkState() == Qt::Checked);
                // Split 38 x 1 + 10.1 x 1 = 48.10; the rest is 10.1 x 2 = 20.20.
                QCOMPARE(dlg->lblSplitTotal->text(), QStringLiteral("拆出金额：48.10"));
                QCOMPARE(dlg->lblRestTotal->text(), QStringLiteral("剩余金额：20.20"));
                shot(dlg, "dlgchaidan");
                dlg->btnOK->click();
            });
            checkout->bbChaiDan->click();
            // The checkout now shows the new bill, numbered after the fixture's two orders, with
            // the split total, both split lines and T1's member.
            QCOMPARE(checkout->edtKDcode->text(), QString("KD202403003"));
            QCOMPARE(checkout->total(), 48.1);
            QCOMPARE(checkout->DBGridEh1->recordCount(), 2);
            QCOMPARE(checkout->cbeHYcode->text(), QString("HY001"));
            // Confirms the payment dialog that settling opens.
            Fx::whenShown<TFrmFKman>([](TFrmFKman* pay) { pay->bbOK->click(); });
            checkout->bbJieZ->click();
        });
        // This button opens the checkout on the selected table.
        board.findChild<QPushButton*>("bbJZtuiF")->click();
        QCOMPARE(env.value("select F_YSprice from t_jieZ where F_KDcode = 'KD202403003'").toDouble(), 48.1);
        QCOMPARE(env.count("t_kaiDanDetail", "F_KDcode = 'KD202403001'"), 1);
        // Only G02 is left on the old order: 3 - 1 = 2 portions, 20.2 in total.
        QCOMPARE(env.value("select F_amount || '|' || F_totalprice from t_kaiDanDetail where F_KDcode = 'KD202403001'")
                     .toString(), QString("2.0|20.2"));
        // The table stays occupied by the rest of the old order.
        QCOMPARE(selectedCaption(&board), QStringLiteral("T1 占用"));
        QCOMPARE(CurTable().sCurKDcode, QString("KD202403001"));
        QCOMPARE(board.findChild<DataGrid*>("DBGridEh1")->recordCount(), 1);
        // The split is logged exactly once, with both bill codes.
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("拆单：KD202403001 → KD202403003")}), 1);
    }
};

HEWU_TEST(TestTableMoveScreens)
#include "test_tablemovescreens.moc"
