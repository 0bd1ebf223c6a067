/*
 * Checks the front-desk services for tables, reservations and orders against a small fixture
 * database. Each slot builds a fresh TestEnv and fills it with fillFixture, calls the service,
 * then checks both the returned SqlValue or SqlStatus and the rows left behind, read through env.
 * An SqlValue can be ok without being found: the query ran but returned no row. Some checks make a
 * query fail on purpose by dropping a table, to show that a failed write leaves every earlier
 * change undone.
 */
#include "data/codes.h"
#include "data/database.h"
#include "frontdesk/services/orders.h"
#include "frontdesk/services/reservations.h"
#include "frontdesk/services/tables.h"
#include "testenv.h"
#include <QSqlQueryModel>
#include <QTest>

namespace {
// 大厅: 11 free, 12 reserved (two reservations), 13 occupied (two orders), 14 out of service,
// 15 in state 4, 16 without a state; 包间: A1 free, A2 occupied.
void fillFixture(TestEnv& env)
{
    // The rows go in out of code order, so the sorted lists that loadByHallAndState expects show
    // the query's own ordering. Table 16 gets a null QVariant, so its F_status is NULL.
    const QList<std::tuple<QString, QString, QVariant>> tables = {
        {"大厅", "13", 2}, {"大厅", "11", 0}, {"大厅", "12", 1}, {"大厅", "14", 3},
        {"大厅", "15", 4}, {"大厅", "16", QVariant()}, {"包间", "A2", 2}, {"包间", "A1", 0},
    };
    // Every table gets 6 seats (stored as text), a minimum charge of 200 and an empty memo.
    for (const auto& [hall, code, status] : tables)
        QVERIFY(env.exec("insert into t_czInfo(F_CTname,F_CZcode,F_num,F_price,F_mem,F_status) values(?,?,'6',200,'',?)",
                         {hall, code, status}));
    // Table 12 gets two reservations in state 1, named "客" followed by their code. firstForTable
    // must pick YD202403001 of the two.
    for (const char* yd : {"YD202403001", "YD202403002"})
        QVERIFY(env.exec("insert into t_YuDingD(F_YDcode,F_CTname,F_CZcode,F_status,F_KHname) values(?,'大厅','12',1,?)",
                         {QString(yd), QString("客") + yd}));
    // A1 keeps state 0 even though it has a reservation, so makeFreeArchivesReservations can free
    // it without touching table 12's reservations.
    QVERIFY(env.exec("insert into t_YuDingD(F_YDcode,F_CTname,F_CZcode,F_status) values('YD202403003','包间','A1',1)"));
    // KD202403002 goes in before KD202403001, so the later row holds the lower code and the latest
    // order has to be chosen by code, not by insertion.
    for (const char* kd : {"KD202403002", "KD202403001"})
        QVERIFY(env.exec("insert into t_kaiDanD(F_KDcode,F_CTname,F_CZcode,F_KHname,F_KHnum,F_IFhuiY,F_status) "
                         "values(?,'大厅','13','李女士',4,1,0)",
                         {QString(kd)}));
    // Only KD202403002 gets lines: 38 × 2 = 76 and 2.5 × 4 = 10, which makes the 86 checked in
    // latestOrderAndItsLines.
    for (const auto& [name, price, qty] : QList<std::tuple<QString, double, double>>{{"宫保鸡丁", 38, 2}, {"米饭", 2.5, 4}})
        QVERIFY(env.exec("insert into t_kaiDanDetail(F_KDcode,F_czCode,F_goodName,F_price,F_amount,F_totalprice) "
                         "values('KD202403002','13',?,?,?,?)",
                         {name, price, qty, price * qty}));
}

// Turns tiles into "code:status" strings in the order the service returned them. A failed result
// gives an empty list.
QStringList codes(const SqlValue<QList<TableTile>>& tiles)
{
    QStringList out;
    for (const TableTile& t : tiles.valueOr({}))
        out << QString("%1:%2").arg(t.code).arg(t.status);
    return out;
}
}

class TestFrontDeskServices : public QObject {
    Q_OBJECT
private slots:
    // An empty state list applies no state filter and an empty hall applies no hall filter. Table
    // 16 with a NULL state comes back as "16:0".
    void loadByHallAndState_data()
    {
        QTest::addColumn<QString>("hall");
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("every state of a hall") << "大厅" << QList<int>{}
                                               << QStringList{"11:0", "12:1", "13:2", "14:3", "15:4", "16:0"};
        QTest::newRow("free and occupied") << "大厅" << QList<int>{0, 2} << QStringList{"11:0", "13:2"};
        QTest::newRow("four boxes ticked") << "大厅" << QList<int>{0, 1, 2, 3}
                                           << QStringList{"11:0", "12:1", "13:2", "14:3"};
        QTest::newRow("every hall") << "" << QList<int>{2} << QStringList{"13:2", "A2:2"};
        QTest::newRow("hall without tables") << "雅座" << QList<int>{} << QStringList{};
    }
    void loadByHallAndState()
    {
        QFETCH(QString, hall);
        QFETCH(QList<int>, states);
        QFETCH(QStringList, expected);
        TestEnv env;
        fillFixture(env);
        const SqlValue<QList<TableTile>> tiles = Tables::load(hall, states);
        QVERIFY(tiles.ok);
        QCOMPARE(codes(tiles), expected);
    }

    // One grouped query: tables in other states, or without one, count in the total only.
    void counts()
    {
        TestEnv env;
        fillFixture(env);
        const TableCounts hall = Tables::count(QString("大厅")).valueOr({});
        // In 大厅: 13 is occupied, 12 reserved and 11 free. Tables 14, 15 and 16 add only to the
        // total of 6, so the NULL state of 16 is not counted as free here even though load shows
        // it as 0.
        QCOMPARE((QList<int>{hall.total, hall.occupied, hall.reserved, hall.free}), (QList<int>{6, 1, 1, 1}));
        const TableCounts all = Tables::count(std::nullopt).valueOr({});
        // In all halls, 8 tables: occupied 13 and A2, reserved 12, free 11 and A1.
        QCOMPARE((QList<int>{all.total, all.occupied, all.reserved, all.free}), (QList<int>{8, 2, 1, 2}));
        const SqlValue<TableCounts> none = Tables::count(QString("雅座"));
        // A hall with no tables still yields a found row with zeros, not an empty result.
        QVERIFY(none.found());
        QCOMPARE(none.value->total, 0);
        // With the table gone, the query fails and ok turns false.
        QVERIFY(env.exec("drop table t_czInfo"));
        QVERIFY(!Tables::count(std::nullopt).ok);
    }

    void tableRowAndStoredCode()
    {
        TestEnv env;
        fillFixture(env);
        // The lookup ignores case and returns the code as it is stored.
        QCOMPARE(Tables::storedCode("a1").valueOr({}), QString("A1"));
        QVERIFY(Tables::storedCode("Z9").ok && !Tables::storedCode("Z9").found());
        const DiningTableRow row = Tables::row("14").valueOr({});
        // Seats and minimum charge come back as text, so the integer 200 reads as "200".
        QCOMPARE((QStringList{row.code, row.hall, row.seats, row.minCharge}), (QStringList{"14", "大厅", "6", "200"}));
        QCOMPARE(row.status, int(TableState::OutOfService));
    }

    // Freeing a reserved table archives all its reservations with state 0 in the same
    // transaction; when the archive fails nothing changes.
    void makeFreeArchivesReservations()
    {
        TestEnv env;
        fillFixture(env);
        // Table 12 goes from 1 to 0, and both of its reservations leave t_YuDingD.
        QVERIFY(Tables::makeFree("12", true));
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = '12'").toInt(), 0);
        QCOMPARE(env.count("t_YuDingD", "F_CZcode = '12'"), 0);
        QCOMPARE(env.count("t_YuDingDold", "F_CZcode = '12' and F_status = ?", {int(ReservationState::Released)}), 2);
        // Only the freed table's reservations are archived; A1's one stays.
        QCOMPARE(env.count("t_YuDingD", "F_CZcode = 'A1'"), 1);

        // Marking A1 reserved and dropping the archive table makes the archive step fail.
        QVERIFY(env.exec("update t_czInfo set F_status = 1 where F_CZcode = 'A1'"));
        QVERIFY(env.exec("drop table t_YuDingDold"));
        const SqlStatus failed = Tables::makeFree("A1", true);
        QVERIFY(!failed.ok);
        QVERIFY(!failed.error.isEmpty());
        // The failed free rolls back: A1 is still reserved and its reservation is still live.
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = 'A1'").toInt(), 1);
        QCOMPARE(env.count("t_YuDingD", "F_CZcode = 'A1' and F_status = 1"), 1);

        // Taking a table out of service sets state 3 and archives nothing.
        QVERIFY(Tables::takeOutOfService("A1"));
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = 'A1'").toInt(), 3);
        QCOMPARE(env.count("t_YuDingD", "F_CZcode = 'A1'"), 1); // its reservation stays
    }

    // Opening a table for one of its reservations archives only that one, in state 2.
    void seatArchivesTheReservation()
    {
        TestEnv env;
        fillFixture(env);
        QCOMPARE(Reservations::firstForTable("12").valueOr({}).ydCode, QString("YD202403001"));
        QVERIFY(!Reservations::firstForTable("11").found());
        {
            // seat runs inside an explicit Transaction, and finish is given seat's status to end
            // it with.
            Transaction t;
            QVERIFY(t.finish(Reservations::seat("12", "YD202403002")));
        }
        // Only the chosen reservation moves to the archive, in state 2 and with its customer name.
        QCOMPARE(env.count("t_YuDingDold", "F_YDcode = 'YD202403002' and F_status = 2 and F_KHname = '客YD202403002'"),
                 1);
        QCOMPARE(env.count("t_YuDingD", "F_CZcode = '12'"), 1);
        // a code of another table seats nothing
        {
            Transaction t;
            // A reservation code that belongs to another table still succeeds, but no row changes.
            QVERIFY(t.finish(Reservations::seat("11", "YD202403001")));
        }
        QCOMPARE(env.count("t_YuDingD", "F_CZcode = '12'"), 1);
    }

    void newOrderClaimsItsTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("saved");
        // stateAfter is the table's F_status read as text, with NULL shown as "none". A missing
        // row reads as an empty QVariant, so it compares as "".
        QTest::addColumn<QString>("stateAfter"); // "" for no such table
        QTest::newRow("free") << "11" << true << "2";
        QTest::newRow("reserved") << "12" << true << "2";
        QTest::newRow("occupied") << "13" << false << "2";
        QTest::newRow("out of service") << "14" << false << "3";
        // States 4 and NULL are not in the refused set, so such tables are claimed and set to 2.
        QTest::newRow("in state 4") << "15" << true << "2";
        QTest::newRow("without a state") << "16" << true << "2";
        QTest::newRow("code of no table") << "99" << true << "";
        QTest::newRow("no table code") << "" << true << "";
    }

    // A new order occupies its table; one that is occupied (by another terminal's order, say)
    // or out of service refuses it and nothing is written. A table code that names no table is
    // stored as typed.
    void newOrderClaimsItsTable()
    {
        QFETCH(QString, table);
        QFETCH(bool, saved);
        QFETCH(QString, stateAfter);
        TestEnv env;
        fillFixture(env);
        // The fixture holds 2 orders, so a saved order makes 3 and a refused one leaves 2.
        const int ordersBefore = env.count("t_kaiDanD");
        Order o;
        o.kdCode = "KD202403009";
        o.czCode = table;
        o.ctName = QStringLiteral("大厅");
        const Orders::SaveResult r = Orders::save(o);
        // The enum class values are compared as ints.
        QCOMPARE(int(r.status), int(saved ? Orders::SaveStatus::Saved : Orders::SaveStatus::TableNotFree));
        QCOMPARE(env.count("t_kaiDanD"), ordersBefore + (saved ? 1 : 0));
        QCOMPARE(env.value("select coalesce(cast(F_status as text), 'none') from t_czInfo where F_CZcode = ?", {table}).toString(),
                 stateAfter);

        // An edited order keeps its table whatever the table's state.
        const int id = env.value("select F_ID from t_kaiDanD where F_KDcode = 'KD202403001'").toInt();
        // KD202403001 sits on table 13, which is occupied. Saving it again must not be refused as
        // TableNotFree.
        Order edited = Orders::load(id).valueOr({});
        edited.khName = QStringLiteral("王先生");
        QCOMPARE(int(Orders::save(edited).status), int(Orders::SaveStatus::Saved));
    }

    // The current order of a table is the one with the greatest number.
    void latestOrderAndItsLines()
    {
        TestEnv env;
        fillFixture(env);
        // KD202403002 wins as the greater code, though KD202403001 was inserted after it.
        QCOMPARE(Orders::latestCode("13").valueOr({}), QString("KD202403002"));
        const Order o = Orders::latest("13").valueOr({});
        QCOMPARE(o.kdCode, QString("KD202403002"));
        QCOMPARE(o.khNum, 4);
        QVERIFY(o.ifHuiY);
        QCOMPARE(o.status, int(OrderState::Open));
        QCOMPARE(Orders::total("13", "KD202403002").valueOr(0), 86.0);
        // An order with no lines has no total at all rather than a total of 0.
        QVERIFY(!Orders::total("13", "KD202403001").found());
        const QList<OrderLine> lines = Orders::lines("13", "KD202403002").valueOr({});
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].goodName, QString("宫保鸡丁"));
        QVERIFY(lines[0].stored()); // the column's default marks stored lines
        QCOMPARE(lines[1].totalPrice, 10.0);
        QVERIFY(Orders::latest("11").ok && !Orders::latest("11").found());
        QSqlQueryModel model;
        // The model takes the order's two stored lines.
        QVERIFY(Orders::openLines(&model, "13", "KD202403002"));
        QCOMPARE(model.rowCount(), 2);
        // Opening with no lines empties the model but keeps the full column set, which is why the
        // column count stays above 10.
        QVERIFY(Orders::openNoLines(&model));
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(model.columnCount() > 10);
    }
};

HEWU_TEST(TestFrontDeskServices)
#include "test_frontdeskservices.moc"
