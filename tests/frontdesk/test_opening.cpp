/*
 * Tests the table-opening editor, its order list and the Orders service, each case in a fresh
 * TestEnv. Every case seeds the environment through the shared fixture, then either drives widgets
 * or calls Orders directly. It then compares the rows in t_kaiDanD, t_kaiDanDetail, t_czInfo,
 * t_YuDingD, t_YuDingDold and LogRec, and the prompts the environment captured. In the board
 * modes, CurTable().sCurCZcode is set before the editor is constructed, and the fields are checked
 * without any further action. Fx::whenShown registers a callback that runs inside a modal screen
 * the code under test opens, so a test can act there before the outer click returns.
 */
#include "widgets/buttonedit.h"
#include "data/clock.h"
#include "widgets/datagrid.h"
#include "widgets/numberedit.h"
#include "frontdesk/addxiaofeiedit.h"
#include "frontdesk/canzhuojzedit.h"
#include "frontdesk/cyyudingedit.h"
#include "frontdesk/dlgjiaobanedit.h"
#include "frontdesk/frontdoceditor.h"
#include "data/session.h"
#include "frontdesk/cykaidanedit.h"
#include "frontdesk/cykaidanman.h"
#include "frontdesk/services/orders.h"
#include "frontdeskfixture.h"
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <memory>

namespace {
// Shared seed for every case: admin logged in, clock pinned, hall 大厅, tables A01 (minimum 300) and
// A02 (minimum 500) with state 0, A03 with state 3, and two employees.
void fixture(TestEnv& env)
{
    env.loginAs("admin");
    // Pinning the clock makes order codes and times predictable: March 2024 gives the prefix
    // KD202403, so the first free number is KD202403001 and F_KDtime reads 2024-03-05 18:30:15.
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 30, 15)));
    Fx::hall(env, QStringLiteral("大厅"));
    Fx::table(env, "A01", QStringLiteral("大厅"), 0, 300);
    Fx::table(env, "A02", QStringLiteral("大厅"), 0, 500);
    // A03 is created with state 3, which the validation rows expect to be refused as unavailable.
    Fx::table(env, "A03", QStringLiteral("大厅"), 3);
    QVERIFY(env.exec(QStringLiteral("insert into t_employee(F_Code,F_Name,F_Flag) values('001','小李',0),('002','离职',1)")));
}
}

class TestOpening : public QObject {
    Q_OBJECT
private slots:
    // Rows are named after the board situation: mode 3 on a free table, mode 4 on a table with one
    // or with two live reservations for A01.
    void boardModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("reservations"); // live reservations of A01
        QTest::addColumn<bool>("filled");
        QTest::newRow("free table") << 3 << 0 << true;
        QTest::newRow("reserved table") << 4 << 1 << true;
        // With two live reservations on A01 the test expects every field empty and unlocked, so
        // the editor fills nothing rather than picking one reservation.
        QTest::newRow("reserved table with two reservations") << 4 << 2 << false;
    }

    // From the board: table, hall and minimum (and the reservation) filled and locked, the
    // consumption ticked to follow; with two live reservations nothing is filled.
    void boardModes()
    {
        QFETCH(int, mode);
        QFETCH(int, reservations);
        QFETCH(bool, filled);
        TestEnv env;
        fixture(env);
        // Builds the reservation codes from the loop index, e.g. i = 1 gives YD202403001 and guest
        // 客1, i = 2 gives YD202403002 and 客2.
        for (int i = 1; i <= reservations; ++i)
            Fx::reservation(env, QString("YD20240300%1").arg(i), "A01", QStringLiteral("大厅"), QStringLiteral("客%1").arg(i));
        CurTable().sCurCZcode = "A01";
        // The editor is never shown in this test, so visibility is checked below with isVisibleTo
        // instead of isVisible.
        TfrmCyKaiDanEdit editor(nullptr, mode);
        QCOMPARE(editor.windowTitle(), QStringLiteral("餐桌开单 - 新增"));
        QCOMPARE(editor.lblKDcode->text(), QString("KD202403001"));
        QCOMPARE(editor.cbeCZcode->text(), filled ? QString("A01") : QString());
        QCOMPARE(editor.cbeCZcode->isLocked(), filled);
        // 300 is A01's minimum from the fixture; the field is also expected to be read-only when
        // filled.
        QCOMPARE(editor.ceZDXFprice->value(), filled ? 300.0 : 0.0);
        QCOMPARE(editor.ceZDXFprice->isReadOnly(), filled);
        QCOMPARE(editor.cbKDadd->isVisibleTo(&editor) && editor.cbKDadd->isChecked(), filled);
        // The reservation code and guest name come only in mode 4 with exactly one reservation;
        // mode 3 leaves them empty even on a filled table.
        QCOMPARE(editor.cbeYDcode->text(), mode == 4 && filled ? QString("YD202403001") : QString());
        QCOMPARE(editor.cbeYDcode->isLocked(), mode == 4 && filled);
        QCOMPARE(editor.edtKHname->text(), mode == 4 && filled ? QStringLiteral("客1") : QString());
    }

    // Saving from the board: the order row, the table occupied, the reservation archived with
    // state 2, the log entry, and the consumption screen opened on the new order.
    void saveFromTheBoard()
    {
        TestEnv env;
        fixture(env);
        // The guest name carries a single quote to check it is stored and read back literally.
        Fx::reservation(env, "YD202403001", "A01", QStringLiteral("大厅"), QStringLiteral("张'三"));
        // A reservation on another table, which must still be live after the save.
        Fx::reservation(env, "YD202403002", "A02", QStringLiteral("大厅"), QStringLiteral("别桌"));
        CurTable().sCurCZcode = "A01";
        TfrmCyKaiDanEdit editor(nullptr, 4);
        editor.show();
        editor.rceKHnum->setValue(6);
        editor.cbbFWemp->setEditText(QStringLiteral("小李"));
        editor.Memo1->setPlainText(QStringLiteral("不要香菜\n'%_"));
        int consumption = 0;
        // Runs when the consumption screen opens on the new order; the counter proves it opens
        // exactly once.
        Fx::whenShown<TfrmAddXiaoFeiEdit>([&](TfrmAddXiaoFeiEdit* screen) {
            ++consumption;
            QCOMPARE(screen->edtKDcode->text(), QString("KD202403001"));
            // a second press of "确定" while the order is saved books nothing more
            editor.btnOK->click();
            QVERIFY(!editor.save());
            screen->bbCancel->click();
        });
        // This click saves, closes the editor and opens the consumption screen; the callback above
        // runs before the click returns.
        editor.btnOK->click();
        QCOMPARE(consumption, 1);
        QVERIFY(!editor.isVisible());
        QCOMPARE(env.count("t_kaiDanD"), 1);
        // All stored columns are joined into one string so a single compare covers them. The phone
        // 13900000000 is never typed into the editor, so it comes from the reservation
        // Fx::reservation wrote. 300 is A01's minimum, and the time is the pinned clock.
        QCOMPARE(env.value("select F_KDcode || '|' || F_CZcode || '|' || F_CTname || '|' || F_ZDXFprice || '|' || "
                           "F_KHname || '|' || F_KHphone || '|' || F_KHnum || '|' || F_FWemp || '|' || F_KDtime || '|' || "
                           "F_IFhuiY || '|' || F_HYcode || '|' || F_memo1 || '|' || F_YDcode || '|' || F_operEmp || "
                           "'|' || F_status from t_kaiDanD")
                     .toString(),
                 QStringLiteral("KD202403001|A01|大厅|300|张'三|13900000000|6|小李|2024-03-05 18:30:15|0||"
                                "不要香菜\n'%_|YD202403001|admin|0"));
        // Opening moves A01 to state 2.
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = 'A01'").toInt(), 2);
        // Only the reservation that matched the order's code and table leaves t_YuDingD; the A02
        // one stays.
        QCOMPARE(env.value("select group_concat(F_YDcode) from t_YuDingD").toString(), QString("YD202403002"));
        // The archived row keeps the guest name with its quote and gets state 2.
        QCOMPARE(env.value("select F_YDcode || ':' || F_status || ':' || F_KHname from t_YuDingDold").toString(),
                 QStringLiteral("YD202403001:2:张'三"));
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("增加餐桌开单记录！")}), 1);
    }

    // A reservation is archived only when its code and its table are the order's.
    void reservationOfAnotherTableStaysLive()
    {
        TestEnv env;
        fixture(env);
        Fx::reservation(env, "YD202403001", "A02", QStringLiteral("大厅"), QStringLiteral("别桌"));
        // Calls the service directly, without the editor. ydCode names a reservation whose table
        // (A02) differs from the order's table (A01).
        Order o;
        // valueOr({}) yields an empty code if nextCode fails.
        o.kdCode = Orders::nextCode().valueOr({});
        o.czCode = "A01";
        o.ctName = QStringLiteral("大厅");
        o.ydCode = "YD202403001";
        QCOMPARE(int(Orders::save(o).status), int(Orders::SaveStatus::Saved));
        QCOMPARE(env.count("t_YuDingD"), 1);
        QCOMPARE(env.count("t_YuDingDold"), 0);
    }

    // Two terminals opened the same free table and drew the same number; the other one saved
    // first. The first "确定" here says the table is taken (not a silent new number), saves
    // nothing and keeps the editor open.
    void tableTakenUnderTheSameNumber()
    {
        TestEnv env;
        fixture(env);
        CurTable().sCurCZcode = "A01";
        TfrmCyKaiDanEdit editor(nullptr, 3);
        editor.show();
        QCOMPARE(editor.lblKDcode->text(), QString("KD202403001"));
        // Simulates the other terminal by inserting an order under the same number and table after
        // the editor drew its number.
        Fx::order(env, "KD202403001", "A01", QStringLiteral("大厅"), QStringLiteral("别的终端"));
        editor.btnOK->click();
        // The only prompt is the table-unavailable message; the editor does not switch silently to
        // another number.
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("餐桌 \"A01\"不可用，请检查输入？")});
        QVERIFY(editor.isVisible());
        // The single row is the other terminal's, as the guest name below confirms.
        QCOMPARE(env.count("t_kaiDanD"), 1);
        QCOMPARE(env.value("select F_KHname from t_kaiDanD").toString(), QStringLiteral("别的终端"));
    }

    // Numbers restart every month but never repeat one that was archived; a number taken
    // meanwhile saves nothing and shows the next one.
    void orderNumbers()
    {
        TestEnv env;
        fixture(env);
        // Archives KD202403001 (this month) and KD202402077 (last month). The next March number
        // skips the archived 001 and becomes 002; February's 077 has no effect on March.
        QVERIFY(env.exec("insert into t_kaiDanDold(F_ID,F_KDcode,F_status) values(1,'KD202403001',1),(2,'KD202402077',1)"));
        TfrmCyKaiDanEdit editor(nullptr, 0);
        QCOMPARE(editor.lblKDcode->text(), QString("KD202403002"));
        // A live order takes KD202403002 after the editor showed it.
        Fx::order(env, "KD202403002", "A02", QStringLiteral("大厅"));
        editor.cbbCTname->setEditText(QStringLiteral("大厅"));
        editor.cbeCZcode->setText("A01");
        // The first save fails without any prompt and moves the label to the next number, 003.
        QVERIFY(!editor.save());
        QCOMPARE(editor.lblKDcode->text(), QString("KD202403003"));
        QCOMPARE(env.count("t_kaiDanD"), 1);
        QVERIFY(env.prompts.messages.isEmpty());
        // The second save succeeds under KD202403003.
        QVERIFY(editor.save());
        QCOMPARE(env.value("select F_CZcode from t_kaiDanD where F_KDcode = 'KD202403003'").toString(), QString("A01"));
        // Moving the clock to April restarts the sequence: KD202404 followed by 001.
        Clock::setFixed(QDateTime(QDate(2024, 4, 1), QTime(0, 0, 1)));
        QCOMPARE(Orders::nextCode().valueOr({}), QString("KD202404001"));
    }

    // The box column picks the action: "save" calls save() directly, while "table" and
    // "reservation" type into that box and press Return. An empty message means no prompt is
    // expected.
    void validationAndLookups_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("save without hall") << "save" << "" << QStringLiteral("餐厅不能为空！");
        QTest::newRow("table empty") << "table" << "" << QStringLiteral("请输入餐桌编号！");
        QTest::newRow("table out of service") << "table" << "A03" << QStringLiteral("餐桌 \"A03\"不可用，请检查输入？");
        QTest::newRow("table free") << "table" << "A02" << "";
        QTest::newRow("reservation empty") << "reservation" << "" << QStringLiteral("请输入预订单号！");
        QTest::newRow("reservation unknown") << "reservation" << "YD'9"
                                             << QStringLiteral("预订单号 \"YD'9\"不存在，请检查输入？");
        // The lowercase code must still find YD202403005, so the lookup ignores case.
        QTest::newRow("reservation found") << "reservation" << "yd202403005" << "";
    }

    void validationAndLookups()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TestEnv env;
        fixture(env);
        // The reservation sits on A02, and A02 is set to state 0 so it counts as free. Both
        // successful lookups therefore end with table A02 and its minimum of 500.
        Fx::reservation(env, "YD202403005", "A02", QStringLiteral("大厅"), QStringLiteral("预订客"));
        QVERIFY(env.exec("update t_czInfo set F_status = 0 where F_CZcode = 'A02'"));
        TfrmCyKaiDanEdit editor(nullptr, 0);
        editor.show();
        if (box == "save") {
            QVERIFY(!editor.save());
        } else {
            // The cast gives both branches of the conditional the common type QLineEdit*.
            QLineEdit* edit = box == "table" ? static_cast<QLineEdit*>(editor.cbeCZcode) : editor.cbeYDcode;
            edit->setFocus();
            typeText(edit, typed);
            QTest::keyClick(edit, Qt::Key_Return);
        }
        QCOMPARE(env.prompts.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (message.isEmpty()) {
            QCOMPARE(editor.cbeCZcode->text(), QString("A02"));
            QCOMPARE(editor.ceZDXFprice->value(), 500.0);
            // Only the reservation lookup brings a guest name; the table lookup leaves it empty.
            QCOMPARE(editor.edtKHname->text(), box == "reservation" ? QStringLiteral("预订客") : QString());
        }
        // Lookups and a failed save never write an order.
        QCOMPARE(env.count("t_kaiDanD"), 0);
    }

    // Editing keeps the opening time and occupies the new table; the lines stay under the old
    // table code. Deleting from the list leaves the table occupied and the lines in place.
    void editAndDelete()
    {
        TestEnv env;
        fixture(env);
        // The order and its single detail line G01 are both under A01.
        Fx::order(env, "KD202403001", "A01", QStringLiteral("大厅"), QStringLiteral("甲"));
        Fx::line(env, "KD202403001", "A01", "G01", 10, 1);
        TfrmCyKaiDanMan list;
        list.show();
        QCOMPARE(list.DBGridEh1->recordCount(), 1);
        // Runs inside the editor the list opens in modify mode; it moves the order to A02 and
        // renames the guest.
        Fx::whenShown<TfrmCyKaiDanEdit>([](TfrmCyKaiDanEdit* editor) {
            QCOMPARE(editor->windowTitle(), QStringLiteral("餐桌开单 - 修改"));
            QCOMPARE(editor->edtKHname->text(), QStringLiteral("甲"));
            editor->cbeCZcode->setText("A02");
            editor->edtKHname->setText(QStringLiteral("乙"));
            editor->btnOK->click();
        });
        list.tbEdit->click();
        // F_KDtime stays at 12:00:00, the time Fx::order wrote, and is not replaced by the pinned
        // clock's 18:30:15.
        QCOMPARE(env.value("select F_CZcode || F_KHname || F_KDtime from t_kaiDanD").toString(),
                 QStringLiteral("A02乙2024-03-05 12:00:00"));
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = 'A02'").toInt(), 2);
        // The detail line keeps the old table code A01 after the move.
        QCOMPARE(env.value("select F_czCode from t_kaiDanDetail").toString(), QString("A01"));
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("修改餐桌开单记录！")}), 1);

        list.tbDel->click();
        // The delete prompt is compared exactly as the list builds it, with the code shown empty.
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("真的要删除预定编号 \"\" 的客房档案记录吗？"));
        QCOMPARE(env.count("t_kaiDanD"), 0);
        // Deleting removes only the order row: the detail line stays, nothing is archived and A02
        // keeps state 2.
        QCOMPARE(env.count("t_kaiDanDetail"), 1);
        QCOMPARE(env.count("t_kaiDanDold"), 0);
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = 'A02'").toInt(), 2);
    }

    // Every front-desk box whose list is read again when it is entered keeps the entry picked
    // from that list, with the mouse through the pop-up and with the keys.
    void picksFromRefilledListsStick_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<PickBy>("by");
        // Each entry is screen, combo object name and the text to pick. Every entry becomes two
        // rows, mouse and keys, so the seven entries give fourteen rows.
        const QStringList boxes[] = {{"reservation", "cbbCTname", QStringLiteral("包间")},
                                     {"opening", "cbbCTname", QStringLiteral("包间")},
                                     {"opening", "cbbFWemp", QStringLiteral("小李")},
                                     {"checkout", "cbbXFtype", "5"},
                                     {"checkout", "cbbSKtype", QStringLiteral("微信")},
                                     {"checkout", "cbbSKemp", QStringLiteral("小李")},
                                     {"handover", "cbbBanCI", QStringLiteral("晚班")}};
        for (const QStringList& b : boxes) {
            QTest::addRow("%s %s mouse", qPrintable(b[0]), qPrintable(b[1])) << b[0] << b[1] << b[2] << PickBy::Mouse;
            QTest::addRow("%s %s keys", qPrintable(b[0]), qPrintable(b[1])) << b[0] << b[1] << b[2] << PickBy::Keyboard;
        }
    }
    void picksFromRefilledListsStick()
    {
        QFETCH(QString, screen);
        QFETCH(QString, box);
        QFETCH(QString, entry);
        QFETCH(PickBy, by);
        TestEnv env;
        fixture(env);
        // Adds hall 包间 and table B01 with an open order KD202403001, and points the board at B01
        // for the editors and the checkout screen.
        Fx::hall(env, QStringLiteral("包间"));
        Fx::table(env, "B01", QStringLiteral("包间"), 2);
        Fx::order(env, "KD202403001", "B01", QStringLiteral("包间"));
        CurTable().sCurCZcode = "B01";
        // Holds whichever of the four dialogs the row names; the handover dialog gets a callback
        // that does nothing.
        std::unique_ptr<QDialog> w;
        if (screen == "reservation")
            w = std::make_unique<TfrmCYyudingEdit>(nullptr, 0);
        else if (screen == "opening")
            w = std::make_unique<TfrmCyKaiDanEdit>(nullptr, 0);
        else if (screen == "checkout")
            w = std::make_unique<TfrmCanZhuoJZedit>();
        else
            w = std::make_unique<TdlgJiaoBanEdit>(nullptr, [](QWidget*) {});
        w->show();
        // The checkout member box is clicked only when it is unticked, since a click on a ticked
        // box would untick it.
        if (auto* s = qobject_cast<TfrmCanZhuoJZedit*>(w.get()); s && !s->cbIFhuiY->isChecked())
            s->cbIFhuiY->click(); // the points ratio is a member's
        // The combo is found by object name; QVERIFY fails the row if that name does not exist on
        // the screen.
        auto* combo = w->findChild<QComboBox*>(box);
        QVERIFY(combo);
        pickFromList(combo, entry, by);
        // The picked text must survive the list being refilled on entry, with no prompt shown.
        QCOMPARE(combo->currentText(), entry);
        QVERIFY(env.prompts.messages.isEmpty());
    }

    // Esc on the open list of the hall box closes the list alone; the editor stays open.
    void escClosesOnlyTheOpenList_data()
    {
        // Runs the same check on the reservation editor and on the opening editor, both handled
        // through FrontDocEditor.
        QTest::addColumn<bool>("reservation");
        QTest::newRow("reservation") << true;
        QTest::newRow("opening") << false;
    }
    void escClosesOnlyTheOpenList()
    {
        QFETCH(bool, reservation);
        TestEnv env;
        fixture(env);
        std::unique_ptr<FrontDocEditor> w;
        if (reservation)
            w = std::make_unique<TfrmCYyudingEdit>(nullptr, 0);
        else
            w = std::make_unique<TfrmCyKaiDanEdit>(nullptr, 0);
        w->show();
        // The window must be active before key events reach the pop-up; qWaitForWindowActive fails
        // the test otherwise.
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QComboBox* hall = w->findChild<QComboBox*>("cbbCTname");
        hall->setFocus(Qt::TabFocusReason);
        hall->showPopup();
        // QTRY_VERIFY polls because the pop-up appears and closes through the event loop, not at
        // once.
        QTRY_VERIFY(hall->view()->isVisible());
        // Escape goes to the pop-up's view, not to the editor.
        QTest::keyClick(hall->view(), Qt::Key_Escape);
        QTRY_VERIFY(!hall->view()->isVisible());
        QVERIFY(w->isVisible());
        QVERIFY(env.prompts.messages.isEmpty());
    }
};

HEWU_TEST(TestOpening)
#include "test_opening.moc"
