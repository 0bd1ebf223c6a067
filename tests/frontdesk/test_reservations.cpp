/*
 * Tests the table-reservation editor, its reservation list and the Reservations service, each case
 * in a fresh TestEnv. The fixture logs in admin and pins the clock at 2024-03-05 18:00. It creates
 * halls 大厅 and 包间, tables A01 and B01 with state 0 and A02 with state 2, and member HY001. Tests
 * drive the widgets, then compare stored rows, table states, log entries and captured prompts. The
 * column helper turns one grid field into a list, so row order and filtering can be checked in one
 * compare. The last test also runs the opening list through the shared FrontListScreen base.
 */
#include "widgets/buttonedit.h"
#include "data/clock.h"
#include "data/tablestate.h"
#include "widgets/datagrid.h"
#include "widgets/datecheckedit.h"
#include "widgets/prompts.h"
#include "widgets/radiogroup.h"
#include "widgets/sidelist.h"
#include "data/session.h"
#include "frontdesk/cyyudingedit.h"
#include "frontdesk/cyyudingman.h"
#include "frontdesk/cykaidanman.h"
#include "frontdesk/services/reservations.h"
#include "frontdeskfixture.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <memory>

namespace {
// The pinned time makes the first reservation code YD202403001, the reservation time 18:00 and the
// default hold time 19:00.
void fixture(TestEnv& env)
{
    env.loginAs("admin");
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0, 0)));
    Fx::hall(env, QStringLiteral("大厅"));
    Fx::hall(env, QStringLiteral("包间"));
    Fx::table(env, "A01", QStringLiteral("大厅"), 0);
    // A02 starts in state 2, so it is not free for a new reservation.
    Fx::table(env, "A02", QStringLiteral("大厅"), 2);
    Fx::table(env, "B01", QStringLiteral("包间"), 0);
    Fx::member(env, "HY001", QStringLiteral("王五"), "13811112222");
}

// Reads field from every row in grid order and returns an empty list for an empty grid.
QStringList column(const DataGrid* grid, const QString& field)
{
    QStringList out;
    for (int r = 0; r < grid->recordCount(); ++r)
        out << grid->value(r, field).toString();
    return out;
}
}

class TestReservations : public QObject {
    Q_OBJECT
private slots:
    // Mode 0 opens from the list; mode 3 opens from the board on the table in boardTable. On A02,
    // which is not free, the board mode fills and locks nothing.
    void editorModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("boardTable");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("locked");
        QTest::newRow("new from the list") << 0 << "A01" << QStringLiteral("餐桌预订 - 新增") << "" << false;
        QTest::newRow("board, free table") << 3 << "A01" << QStringLiteral("餐桌预订 - 新增") << "A01" << true;
        QTest::newRow("board, table no longer free") << 3 << "A02" << QStringLiteral("餐桌预订 - 新增") << "" << false;
    }

    void editorModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, boardTable);
        QFETCH(QString, caption);
        QFETCH(QString, table);
        QFETCH(bool, locked);
        TestEnv env;
        fixture(env);
        CurTable().sCurCZcode = boardTable;
        TfrmCYyudingEdit editor(nullptr, mode);
        QCOMPARE(editor.windowTitle(), caption);
        QCOMPARE(editor.lblYDcode->text(), QString("YD202403001"));
        QCOMPARE(editor.cbeCZcode->text(), table);
        // The hall is filled only together with the table, from that table's hall.
        QCOMPARE(editor.cbbCTname->currentText(), table.isEmpty() ? QString() : QStringLiteral("大厅"));
        QCOMPARE(editor.cbeCZcode->isLocked(), locked);
        // While the table is locked, the hall combo is disabled.
        QCOMPARE(editor.cbbCTname->isEnabled(), !locked);
        // The continuous-add box appears only in mode 0; the navigator never appears when adding.
        QCOMPARE(editor.CheckBox1->isVisibleTo(&editor), mode == 0);
        QVERIFY(!editor.DBNavigator1->isVisibleTo(&editor));
        QCOMPARE(editor.edtOperEmp->text(), QString("admin"));
        QCOMPARE(editor.dtpYDtime->time(), QTime(18, 0));
        // The hold time defaults to one hour after the reservation time.
        QCOMPARE(editor.dtpBLtime->time(), QTime(19, 0));
        // member box: read-only and empty until "是否会员" is ticked
        QVERIFY(editor.cbeHYcode->isReadOnly());
        editor.cbIFhuiY->setChecked(true);
        QVERIFY(!editor.cbeHYcode->isReadOnly());
        editor.cbeHYcode->setText("HY001");
        // Unticking the member box must clear the member code typed while it was ticked.
        editor.cbIFhuiY->setChecked(false);
        QVERIFY(editor.cbeHYcode->text().isEmpty());
    }

    // Bad input is stored as typed; the table becomes reserved; "连续新增" goes on with the next code.
    void saveFromTheList()
    {
        TestEnv env;
        fixture(env);
        TfrmCYyudingMan list;
        list.show();
        // Opened with the list as parent.
        TfrmCYyudingEdit editor(&list, 0);
        editor.show();
        editor.CheckBox1->setChecked(true);
        const QString guest = QStringLiteral("O'Brien \"老王\" 100%_");
        // Typing a table code and pressing Return looks the table up and fills its hall.
        typeText(editor.cbeCZcode, "A01");
        QTest::keyClick(editor.cbeCZcode, Qt::Key_Return);
        QCOMPARE(editor.cbbCTname->currentText(), QStringLiteral("大厅"));
        editor.edtKHname->setText(guest);
        // Surrounding spaces are dropped while the inner hyphen is kept, as the stored value below
        // shows.
        editor.edtKHphone->setText("  139-0000 ");
        editor.Memo1->setPlainText(QStringLiteral("靠窗\n生日'蛋糕'"));
        editor.dtpDDdate->setDate(QDate(2024, 3, 6));
        editor.dtpDDtime->setTime(QTime(19, 30, 5));
        editor.cbIFhuiY->setChecked(true);
        editor.cbeHYcode->setText("HY001");
        // With the continuous-add box ticked, saving keeps the editor open, draws the next code
        // and clears the table.
        editor.Button1->click();
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.lblYDcode->text(), QString("YD202403002"));
        QVERIFY(editor.cbeCZcode->text().isEmpty());
        // One joined string checks every column. F_YDtime is the pinned clock, F_DDtime the date
        // and time set above including seconds, F_BLtime 19:00, F_status 1 and F_IFhuiY 1.
        QCOMPARE(env.value("select F_YDcode || '|' || F_CZcode || '|' || F_CTname || '|' || F_KHname || '|' || "
                           "F_KHphone || '|' || F_YDtime || '|' || F_DDtime || '|' || F_BLtime || '|' || F_status || "
                           "'|' || F_IFhuiY || '|' || F_HYcode || '|' || F_memo1 || '|' || F_operEmp from t_YuDingD")
                     .toString(),
                 QStringLiteral("YD202403001|A01|大厅|%1|139-0000|2024-03-05 18:00:00|2024-03-06 19:30:05|"
                                "2024-03-05 19:00:00|1|1|HY001|靠窗\n生日'蛋糕'|admin")
                     .arg(guest));
        // Saving moves A01 from state 0 to state 1.
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = 'A01'").toInt(), 1);
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("增加餐桌预订记录！")}), 1);
        // The new reservation arrives on March 6, after the default end of the range, so the list
        // starts empty. Extending dtpTo to the end of March 6 brings it in.
        QCOMPARE(list.DBGridEh1->recordCount(), 0); // arrives tomorrow: outside today's filter
        list.dtpTo->setDateTime(QDateTime(QDate(2024, 3, 6), QTime(23, 59, 59)));
        QCOMPARE(column(list.DBGridEh1, "F_YDcode"), QStringList{"YD202403001"});
        QVERIFY(env.prompts.messages.isEmpty());
    }

    void validation_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("hall");
        QTest::addColumn<QString>("message");
        // A hall made of one space counts as empty.
        QTest::newRow("empty hall") << "YD202403001" << " " << QStringLiteral("餐厅名称不能为空！");
        // A code whose last three characters are not all digits is refused, because the next code
        // is derived from them.
        QTest::newRow("code without digits") << "YD2024030AB" << QStringLiteral("大厅")
                                             << QStringLiteral("采用自动编号，预订编号最后三位必须全为数字！");
        QTest::newRow("empty code") << "" << QStringLiteral("大厅") << QStringLiteral("当前预订编号不能为空！");
    }

    void validation()
    {
        QFETCH(QString, code);
        QFETCH(QString, hall);
        QFETCH(QString, message);
        TestEnv env;
        fixture(env);
        TfrmCYyudingEdit editor(nullptr, 0);
        editor.lblYDcode->setText(code);
        editor.cbbCTname->setEditText(hall);
        QVERIFY(!editor.save());
        QCOMPARE(env.prompts.texts(), QStringList{message});
        // Every refusal is shown as a prompt of kind 0 and writes no row.
        QCOMPARE(env.prompts.messages.first().kind, 0);
        QCOMPARE(env.count("t_YuDingD"), 0);
    }

    // A code taken meanwhile, by a live or an archived reservation, gives way to the next one
    // and the reservation is saved at once under it; an empty table code reserves no table.
    void takenCodeIsRedrawn()
    {
        TestEnv env;
        fixture(env);
        TfrmCYyudingEdit editor(nullptr, 0);
        QCOMPARE(editor.lblYDcode->text(), QString("YD202403001"));
        // YD202403001 is now live and YD202403002 archived; both count as taken, so the save moves
        // on to 003.
        Fx::reservation(env, "YD202403001", "B01", QStringLiteral("包间"), QStringLiteral("先到"));
        QVERIFY(env.exec("insert into t_YuDingDold(F_ID,F_YDcode,F_status) values(9,'YD202403002',2)"));
        editor.cbbCTname->setEditText(QStringLiteral("大厅"));
        // Only the hall is filled; no table code is entered.
        QVERIFY(editor.save());
        QCOMPARE(editor.lblYDcode->text(), QString("YD202403003"));
        // The reservation is stored with an empty table code.
        QCOMPARE(env.value("select F_CZcode from t_YuDingD where F_YDcode = 'YD202403003'").toString(), QString());
        // Tables ordered by F_ID show that saving reserved none: A01 stays 0, A02 keeps its 2, and
        // B01 is at 1 from Fx::reservation.
        QCOMPARE(env.value("select group_concat(F_CZcode || F_status) from (select * from t_czInfo order by F_ID) as c").toString(),
                 QString("A010,A022,B011"));
    }

    void tableTakenMeanwhile_data()
    {
        QTest::addColumn<int>("takenAs");
        QTest::newRow("occupied") << int(TableState::Occupied);
        QTest::newRow("out of service") << int(TableState::OutOfService);
    }

    // The table was free when chosen, then another terminal opened it or took it out of service:
    // the reservation is not written and the table keeps that state. Editing a reservation of
    // an occupied table leaves the table occupied.
    void tableTakenMeanwhile()
    {
        QFETCH(int, takenAs);
        TestEnv env;
        fixture(env);
        TfrmCYyudingEdit editor(nullptr, 0);
        editor.show();
        editor.cbeCZcode->setFocus();
        typeText(editor.cbeCZcode, "A01");
        QTest::keyClick(editor.cbeCZcode, Qt::Key_Return);
        QCOMPARE(editor.cbbCTname->currentText(), QStringLiteral("大厅"));
        // Another terminal changes A01 after the lookup found it free and before the save.
        QVERIFY(env.exec("update t_czInfo set F_status = ? where F_CZcode = 'A01'", {takenAs}));
        editor.Button1->click();
        // The save re-checks the table, shows the not-found message and writes nothing.
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("餐桌编号 \"A01\"不存在，请检查输入？")});
        QCOMPARE(env.count("t_YuDingD"), 0);
        // The table keeps the state the other terminal set, not the reserved state.
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = 'A01'").toInt(), takenAs);

        Fx::reservation(env, "YD202403009", "A02", QStringLiteral("大厅"), QStringLiteral("先到"));
        QVERIFY(env.exec("update t_czInfo set F_status = ? where F_CZcode = 'A02'", {int(TableState::Occupied)}));
        // Loads the live reservation by code; r.id above 0 shows it was found.
        Reservation r = Reservations::pending("YD202403009").valueOr({});
        QVERIFY(r.id > 0);
        r.khPhone = "13700000000";
        QVERIFY(Reservations::save(r).status);
        // The edited phone is stored, while A02 stays occupied and does not drop back to reserved.
        QCOMPARE(env.value("select F_KHphone from t_YuDingD where F_ID = ?", {r.id}).toString(), r.khPhone);
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = 'A02'").toInt(), int(TableState::Occupied));
    }

    // Rows type into the table or member box and press Return. filled is the hall expected for
    // table rows, or name|phone for member rows.
    void enterLookups_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("filled");
        QTest::newRow("table empty") << "table" << "" << QStringLiteral("请输入餐桌编号！") << "";
        QTest::newRow("table occupied") << "table" << "A02" << QStringLiteral("餐桌编号 \"A02\"不存在，请检查输入？") << "";
        // Surrounding spaces and lowercase still resolve to B01 in hall 包间.
        QTest::newRow("table free") << "table" << " b01 " << "" << QStringLiteral("包间");
        QTest::newRow("member unknown") << "member" << "X'1" << QStringLiteral("会员编号 \"X'1\"不可用，请检查输入？") << "";
        QTest::newRow("member found") << "member" << "HY001" << "" << QStringLiteral("王五|13811112222");
    }

    void enterLookups()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, filled);
        TestEnv env;
        fixture(env);
        TfrmCYyudingEdit editor(nullptr, 0);
        editor.show();
        // The member box is editable only while the member box is ticked.
        editor.cbIFhuiY->setChecked(true);
        QLineEdit* edit = box == "table" ? static_cast<QLineEdit*>(editor.cbeCZcode) : editor.cbeHYcode;
        edit->setFocus();
        typeText(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(env.prompts.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (box == "table")
            QCOMPARE(editor.cbbCTname->currentText(), filled);
        else
            QCOMPARE(editor.edtKHname->text() + (filled.isEmpty() ? "" : "|" + editor.edtKHphone->text()), filled);
    }

    // Filters of the list: the arrival range from 00:00:01, search text as typed, state, side list.
    void listFilters()
    {
        TestEnv env;
        fixture(env);
        // The first two arrivals sit on the lower edge of the default range: March 1 at 00:00:00
        // is left out, and at 00:00:01 it is kept.
        Fx::reservation(env, "YD202403001", "A01", QStringLiteral("大厅"), QStringLiteral("张三"), "2024-03-01 00:00:00");
        Fx::reservation(env, "YD202403002", "B01", QStringLiteral("包间"), QStringLiteral("李'四%"), "2024-03-01 00:00:01");
        Fx::reservation(env, "YD202403003", "A01", QStringLiteral("大厅"), QStringLiteral("王五"), "2024-03-05 23:59:59");
        // Gives only YD202403003 a member code, for the side list's member view.
        QVERIFY(env.exec("update t_YuDingD set F_HYcode = 'HY001' where F_YDcode = 'YD202403003'"));
        TfrmCYyudingMan list;
        list.show();
        QCOMPARE(list.windowTitle(), QStringLiteral("餐厅预订管理"));
        QCOMPARE(column(list.DBGridEh1, "F_YDcode"), (QStringList{"YD202403002", "YD202403003"}));
        QCOMPARE(list.panelText(2), QStringLiteral("记录数：2"));
        // The panel text is compared exactly, including its two trailing spaces.
        QCOMPARE(list.panelText(3), QStringLiteral("禾梧餐厅  "));
        QCOMPARE(list.DBGridEh1->model()->index(0, list.DBGridEh1->columnIndex("F_status")).data().toString(),
                 QStringLiteral("已预订"));
        // Unticking the from date removes the lower bound, so all three rows show.
        list.dtpFrom->checkBox()->setChecked(false);
        QCOMPARE(list.DBGridEh1->recordCount(), 3);

        list.ComboBox1->setCurrentIndex(1); // 宾客姓名
        // The quote and the percent sign match literally in the guest-name search.
        typeText(list.Edit1, "'四%");
        QCOMPARE(column(list.DBGridEh1, "F_YDcode"), QStringList{"YD202403002"});
        // Changing the search field clears the typed text and with it the filter.
        list.ComboBox1->setCurrentIndex(0); // the text is emptied
        QVERIFY(list.Edit1->text().isEmpty());
        QCOMPARE(list.DBGridEh1->recordCount(), 3);

        // All three reservations are in state 1, so filtering by states 2, 3 or 4 shows none, and
        // state 1 shows all three.
        for (int state : {2, 3, 4}) {
            list.rgStatus->button(state)->click();
            QCOMPARE(list.DBGridEh1->recordCount(), 0);
        }
        list.rgStatus->button(1)->click();
        QCOMPARE(list.DBGridEh1->recordCount(), 3);

        // The side list shows the halls in order behind a leading row 0, so selectRow(2) picks 包间.
        QCOMPARE(list.sideList->values(), (QStringList{QStringLiteral("大厅"), QStringLiteral("包间")}));
        list.sideList->selectRow(2);
        QCOMPARE(column(list.DBGridEh1, "F_YDcode"), QStringList{"YD202403002"});
        // Switching the side list to member codes lists HY001 and returns to the leading row.
        list.sideList->cbbListType->setCurrentIndex(1); // 会员编号
        QCOMPARE(list.sideList->values(), QStringList{"HY001"});
        QCOMPARE(list.DBGridEh1->recordCount(), 3); // "全部" selected again
        list.sideList->selectRow(1);
        QCOMPARE(column(list.DBGridEh1, "F_YDcode"), QStringList{"YD202403003"});
    }

    // Delete removes without archiving and leaves the table reserved; editing moves through the list.
    void deleteAndEdit()
    {
        TestEnv env;
        fixture(env);
        Fx::reservation(env, "YD202403001", "A01", QStringLiteral("大厅"), QStringLiteral("张三"));
        Fx::reservation(env, "YD202403002", "B01", QStringLiteral("包间"), QStringLiteral("李四"));
        TfrmCYyudingMan list;
        list.show();
        // The first row is current, so First is disabled and Last is enabled.
        QVERIFY(!list.tbFirst->isEnabled() && list.tbLast->isEnabled());
        // Ctrl+E on the grid opens the editor in modify mode with the navigator. nbNext moves to
        // YD202403002, which is then moved to A01 and renamed.
        Fx::whenShown<TfrmCYyudingEdit>([&](TfrmCYyudingEdit* editor) {
            QCOMPARE(editor->windowTitle(), QStringLiteral("餐桌预订 - 修改"));
            QVERIFY(editor->DBNavigator1->isVisible());
            QCOMPARE(editor->edtKHname->text(), QStringLiteral("张三"));
            editor->nbNext->click();
            QCOMPARE(editor->lblYDcode->text(), QString("YD202403002"));
            editor->cbeCZcode->setText("A01"); // to another table
            editor->edtKHname->setText(QStringLiteral("李四四"));
            editor->Button1->click();
            QVERIFY(!editor->isVisible());
        });
        QTest::keyClick(list.DBGridEh1, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(env.value("select F_KHname || F_CZcode || F_status from t_YuDingD where F_YDcode = 'YD202403002'")
                     .toString(),
                 QStringLiteral("李四四A011"));
        // Moving a reservation away from a table leaves that table reserved.
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = 'B01'").toInt(), 1); // stays reserved
        // After the edit, the grid's current row follows the reservation the editor navigated to.
        QCOMPARE(list.DBGridEh1->value("F_YDcode").toString(), QString("YD202403002"));
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("修改餐桌预订记录！")}), 1);

        // The queued answer 2 makes the first delete remove nothing.
        env.prompts.answers.enqueue(2);
        list.tbDel->click();
        QCOMPARE(env.count("t_YuDingD"), 2);
        // Without a queued answer the delete goes through: the row is removed, nothing is archived
        // and A01 stays reserved.
        list.tbDel->click();
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("真的要删除预订编号 \"YD202403002\" 的餐桌记录吗？"));
        QCOMPARE(env.count("t_YuDingD"), 1);
        QCOMPARE(env.count("t_YuDingDold"), 0);
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = 'A01'").toInt(), 1);
        // The third delete empties the table, so editing then only shows the empty-table message.
        list.tbDel->click();
        list.tbEdit->click();
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("此表为空，没有记录需要修改！"));
    }

    // A key typed into a list's search box belongs to the box: Ctrl+A selects its text and
    // Delete deletes it; neither opens the editor nor deletes a row. On the grid they are the
    // list's "新增" and "删除".
    void searchBoxKeepsItsKeys_data()
    {
        // The same key checks run on the reservation list and the order list through
        // FrontListScreen.
        QTest::addColumn<bool>("orders");
        QTest::newRow("reservations") << false;
        QTest::newRow("orders") << true;
    }
    void searchBoxKeepsItsKeys()
    {
        QFETCH(bool, orders);
        TestEnv env;
        fixture(env);
        Fx::reservation(env, "YD202403001", "B01", QStringLiteral("包间"), QStringLiteral("李四"));
        Fx::order(env, "KD202403001", "A01", QStringLiteral("大厅"));
        std::unique_ptr<FrontListScreen> list;
        if (orders)
            list = std::make_unique<TfrmCyKaiDanMan>();
        else
            list = std::make_unique<TfrmCYyudingMan>();
        list->show();
        QApplication::setActiveWindow(list.get());
        QVERIFY(QTest::qWaitForWindowActive(list.get()));
        const int rows = list->DBGridEh1->recordCount();
        QVERIFY(rows > 0);
        // ModalCatcher records each dialog that opens, so the test can check that none did.
        auto catcher = std::make_unique<ModalCatcher>();
        list->Edit1->setFocus();
        QTest::keyClicks(list->Edit1, "a");
        QTest::keyClick(list->Edit1, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(list->Edit1->selectedText(), QString("a"));
        QTest::keyClick(list->Edit1, Qt::Key_Delete);
        QCOMPARE(list->Edit1->text(), QString());
        // Lets queued events run before checking that no dialog opened from the search box keys.
        QTest::qWait(50);
        QCOMPARE(catcher->opened, QStringList());
        QVERIFY(env.prompts.messages.isEmpty());
        // Reloading shows the same row count, so Delete in the search box removed no row.
        list->openList();
        QCOMPARE(list->DBGridEh1->recordCount(), rows);

        // On the grid the same keys act on the list: Ctrl+A opens one editor, and Delete asks a
        // question that the queued No declines.
        QTest::keyClick(list->DBGridEh1, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(catcher->opened.size(), 1);
        env.prompts.answers << Answer::No;
        QTest::keyClick(list->DBGridEh1, Qt::Key_Delete);
        QCOMPARE(env.prompts.messages.size(), 1); // the delete question
    }
};

HEWU_TEST(TestReservations)
#include "test_reservations.moc"
