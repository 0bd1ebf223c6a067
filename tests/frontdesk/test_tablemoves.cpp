/*
 * Tests moving a party to another table, merging one open order into another, and splitting lines
 * off into a new order, each checked by reading the tables back. Each case calls fixture first,
 * which fixes the clock and builds two halls with tables in every state; snapshot then records
 * every table the three operations write, so a refused or failed call can be shown to change
 * nothing, not even the log. Merged and split bills are then settled through the settlement
 * service, to show that amounts and member points are booked once. The per-line arithmetic of a
 * split is checked on its own through splitLine.
 */
#include "data/clock.h"
#include "data/codes.h"
#include "data/money.h"
#include "frontdesk/services/orders.h"
#include "frontdesk/services/settlements.h"
#include "frontdesk/services/tablemoves.h"
#include "frontdeskfixture.h"
#include <QTest>

namespace {
const QString kHall = QStringLiteral("大厅");
const QString kUp = QStringLiteral("二楼");

// 大厅: T1 occupied by KD202403001 (member HY001; lines G01 38 x 1 with a note, G02 10.1 x 3),
// with a live reservation for the evening; T2 free, T4 reserved, T5 out of service.
// 二楼: T3 occupied by KD202403002 (G03 12 x 2), U1 free.
void fixture(TestEnv& env)
{
    env.loginAs("admin");
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(19, 30, 0)));
    Fx::member(env, "HY001", QStringLiteral("王五"), "138", QStringLiteral("可  用"), 100, 10);
    Fx::table(env, "T1", kHall);
    Fx::table(env, "T2", kHall);
    Fx::table(env, "T4", kHall);
    // The fixture comment describes T5 as out of service.
    Fx::table(env, "T5", kHall, 3);
    Fx::table(env, "T3", kUp);
    Fx::table(env, "U1", kUp);
    Fx::reservation(env, "YD202403001", "T4", kHall, QStringLiteral("赵六"));
    // The evening reservation on the occupied T1 must stay on T1 when the party moves.
    Fx::reservation(env, "YD202403002", "T1", kHall, QStringLiteral("晚宴"), "2024-03-05 21:00:00");
    Fx::order(env, "KD202403001", "T1", kHall, QStringLiteral("王五"), "HY001");
    Fx::line(env, "KD202403001", "T1", "G01", 38, 1, QStringLiteral("少辣"));
    Fx::line(env, "KD202403001", "T1", "G02", 10.1, 3);
    Fx::order(env, "KD202403002", "T3", kUp, QStringLiteral("李四"));
    Fx::line(env, "KD202403002", "T3", "G03", 12, 2, QStringLiteral("加冰"));
    // Lines start with F_ctName equal to their table code and a named waiter; a move then rewrites
    // F_ctName with the hall, and a merge leaves these fields empty.
    QVERIFY(env.exec("update t_kaiDanDetail set F_ctName = F_czCode, F_YWemp = 'admin'"));
}

// Everything the three operations touch, to compare before and after a refused one.
QStringList snapshot(TestEnv& env)
{
    QStringList out;
    // Covers orders, lines, tables, reservations, the order archive and the log row count, so a
    // refusal that writes only a log row still shows up.
    for (const char* sql :
         {"select group_concat(F_KDcode || ':' || F_CZcode || ':' || F_CTname || ':' || F_status, ',') from "
          "(select * from t_kaiDanD order by F_KDcode) as k",
          "select group_concat(F_ID || ':' || F_KDcode || ':' || F_czCode || ':' || F_amount || ':' || F_totalprice, ',') "
          "from (select * from t_kaiDanDetail order by F_ID) as l",
          "select group_concat(F_CZcode || ':' || F_status, ',') from (select * from t_czInfo order by F_CZcode) as c",
          "select group_concat(F_YDcode || ':' || F_CZcode, ',') from (select * from t_YuDingD order by F_YDcode) as y",
          "select count(*) from t_kaiDanDold", "select count(*) from LogRec"})
        out << env.value(sql).toString();
    return out;
}

int lineId(TestEnv& env, const QString& good)
{
    return env.value("select F_ID from t_kaiDanDetail where F_goodCode = ?", {good}).toInt();
}

QString tableState(TestEnv& env, const QString& code)
{
    return env.value("select F_status from t_czInfo where F_CZcode = ?", {code}).toString();
}

// Due equals the total with no waiver, and points use ratio "10"; with no card code the member row
// is left alone.
Settlement cashSettlement(const QString& kd, const QString& table, double total, const QString& card = {})
{
    Settlement s;
    s.jzCode = Settlements::nextCode().valueOr({});
    s.jzDate = Clock::now();
    s.czCode = table;
    s.kdCode = kd;
    s.xfPrice = total;
    s.ysPrice = total;
    s.xfType = "10";
    s.addJF = Settlements::pointsFor(total, s.xfType, 0);
    s.operEmp = "admin";
    s.hyCode = card;
    s.skType = QStringLiteral("现金");
    return s;
}
}

class TestTableMoves : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function and passes a null time to the clock, so one test's fixed time
    // does not carry into the next.
    void cleanup() { Clock::setFixed(QDateTime()); }

    // The order and every line follow the party to the free table, with its hall; the target
    // is occupied, the source free, the source's reservation stays, one log row.
    void changeTableMovesTheParty()
    {
        TestEnv env;
        fixture(env);
        // T1 is in 大厅 and U1 in 二楼, so the move has to rewrite the hall name as well as the table
        // code.
        const TableMoves::Result r = TableMoves::changeTable("KD202403001", "T1", "U1");
        QCOMPARE(int(r.status), int(TableMoves::Status::Done));
        QCOMPARE(env.value("select F_CZcode || ':' || F_CTname || ':' || F_status from t_kaiDanD "
                           "where F_KDcode = 'KD202403001'").toString(),
                 QStringLiteral("U1:二楼:0"));
        QCOMPARE(env.count("t_kaiDanDetail", "F_KDcode = 'KD202403001' and F_czCode = 'U1' and F_ctName = ?", {kUp}), 2);
        QCOMPARE(env.value("select F_memo1 from t_kaiDanDetail where F_goodCode = 'G01'").toString(), QStringLiteral("少辣"));
        QCOMPARE(tableState(env, "U1"), QString("2"));
        QCOMPARE(tableState(env, "T1"), QString("0"));
        QCOMPARE(env.value("select F_CZcode from t_YuDingD where F_YDcode = 'YD202403002'").toString(), QString("T1"));
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("餐桌换台：T1 → U1")}), 1);
        // The latest order on U1 is now the moved one.
        QCOMPARE(Orders::latestCode("U1").valueOr({}), QString("KD202403001"));
        // the other party is untouched
        QCOMPARE(env.count("t_kaiDanDetail", "F_KDcode = 'KD202403002' and F_czCode = 'T3'"), 1);
    }

    void changeTableRefusals_data()
    {
        QTest::addColumn<QString>("kd");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("status");
        const int notFree = int(TableMoves::Status::TableNotFree);
        QTest::newRow("target occupied") << "KD202403001" << "T1" << "T3" << notFree;
        QTest::newRow("target reserved") << "KD202403001" << "T1" << "T4" << notFree;
        QTest::newRow("target out of service") << "KD202403001" << "T1" << "T5" << notFree;
        // An unknown code and an empty code are refused with the same status as a busy table.
        QTest::newRow("target names no table") << "KD202403001" << "T1" << "X9" << notFree;
        QTest::newRow("target empty") << "KD202403001" << "T1" << "" << notFree;
        // "t1" counts as T1, so table codes are compared without regard to case.
        QTest::newRow("the same table") << "KD202403001" << "T1" << "t1" << int(TableMoves::Status::SameTable);
        // another terminal moved the party already: the order is no longer on T1
        QTest::newRow("order on another table") << "KD202403002" << "T1" << "T2" << int(TableMoves::Status::OrderNotOpen);
        QTest::newRow("order settled") << "KD202403009" << "T1" << "T2" << int(TableMoves::Status::OrderNotOpen);
    }

    // A refusal writes nothing, not even the log row.
    void changeTableRefusals()
    {
        QFETCH(QString, kd);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, status);
        TestEnv env;
        fixture(env);
        const QStringList before = snapshot(env);
        QCOMPARE(int(TableMoves::changeTable(kd, from, to).status), status);
        QCOMPARE(snapshot(env), before);
    }

    // Two terminals moving the same party, or two parties to the same table: the second finds
    // the rows changed and is refused.
    void secondTerminalIsRefused()
    {
        TestEnv env;
        fixture(env);
        // The Result is tested directly as a condition; the first move to T2 goes through.
        QVERIFY(TableMoves::changeTable("KD202403001", "T1", "T2"));
        QCOMPARE(int(TableMoves::changeTable("KD202403001", "T1", "U1").status), int(TableMoves::Status::OrderNotOpen));
        // T2 is occupied by the first move, so the second party is refused.
        QCOMPARE(int(TableMoves::changeTable("KD202403002", "T3", "T2").status), int(TableMoves::Status::TableNotFree));
        // the board of the first terminal saw T1 occupied; it was freed and stopped meanwhile
        QVERIFY(env.exec("update t_kaiDanD set F_CZcode = 'T1' where F_KDcode = 'KD202403002'"));
        QVERIFY(env.exec("update t_czInfo set F_status = 3 where F_CZcode = 'T1'"));
        // The order's table is no longer occupied (status 3), so the move is refused with
        // TableChanged rather than TableNotFree.
        QCOMPARE(int(TableMoves::changeTable("KD202403002", "T1", "U1").status), int(TableMoves::Status::TableChanged));
        // a merged order cannot be merged or split again
        QVERIFY(env.exec("update t_kaiDanD set F_CZcode = 'T3' where F_KDcode = 'KD202403002'"));
        QVERIFY(TableMoves::merge("KD202403001", "KD202403002", Clock::now()));
        // Once merged, the picked order has been archived, so neither a second merge nor a split
        // finds it open.
        QCOMPARE(int(TableMoves::merge("KD202403001", "KD202403002", Clock::now()).status),
                 int(TableMoves::Status::OrderNotOpen));
        QCOMPARE(int(TableMoves::split("KD202403002", {{1, 1}}, "admin").status), int(TableMoves::Status::OrderNotOpen));
    }

    // A fault in any write undoes the whole operation.
    void faultRollsBack_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("table");
        QTest::newRow("换台, lines") << "move" << "t_kaiDanDetail";
        QTest::newRow("换台, freeing the source") << "move" << "t_czInfo";
        QTest::newRow("并台, archive") << "merge" << "t_kaiDanDold";
        QTest::newRow("并台, table") << "merge" << "t_czInfo";
        QTest::newRow("拆单, lines") << "split" << "t_kaiDanDetail";
        QTest::newRow("拆单, log") << "split" << "LogRec";
    }

    void faultRollsBack()
    {
        QFETCH(QString, op);
        QFETCH(QString, table);
        TestEnv env;
        fixture(env);
        const QStringList before = snapshot(env);
        // Only the update that sets status 0 fails, so the fault hits freeing the source after the
        // target has already been occupied.
        if (table == "t_czInfo" && op == "move")
            QVERIFY(env.failWrites("fault", "update", "t_czInfo", "new.F_status = 0"));
        else
            Fx::breakWrites(env, table);
        TableMoves::Result r;
        if (op == "move")
            r = TableMoves::changeTable("KD202403001", "T1", "T2");
        else if (op == "merge")
            r = TableMoves::merge("KD202403001", "KD202403002", Clock::now());
        else
            r = TableMoves::split("KD202403001", {{lineId(env, "G02"), 1}}, "admin");
        QCOMPARE(int(r.status), int(TableMoves::Status::Failed));
        // A failure carries its own details with ok false, beside the Failed status.
        QVERIFY(!r.failure.ok);
        QCOMPARE(snapshot(env), before);
    }

    // The picked order's lines join this order as a line move takes them; the picked order is
    // archived as merged with nothing to settle, its table freed. Settling the joined bill
    // books everything once: one settlement, the member's points from it alone.
    void mergeJoinsTheBills()
    {
        TestEnv env;
        fixture(env);
        const QDateTime when(QDate(2024, 3, 5), QTime(19, 45, 0));
        // Keeps KD202403001 and merges KD202403002 into it, at the given time.
        const TableMoves::Result r = TableMoves::merge("KD202403001", "KD202403002", when);
        QCOMPARE(int(r.status), int(TableMoves::Status::Done));
        // The result names the picked order's table, T3, which is the one freed.
        QCOMPARE(r.table, QString("T3"));
        QCOMPARE(env.count("t_kaiDanDetail", "F_KDcode = 'KD202403001'"), 3);
        // G03 now sits on T1 under the kept order's customer, with its amount and total unchanged,
        // its note, hall and waiver cleared, and the merge time as its date.
        QCOMPARE(env.value("select F_czCode || '|' || F_KHname || '|' || F_amount || '|' || F_totalprice || '|' || "
                           "coalesce(F_memo1,'') || '|' || coalesce(F_ctName,'') || '|' || coalesce(F_YWemp,'') || '|' || F_date "
                           "from t_kaiDanDetail where F_goodCode = 'G03'")
                     .toString(),
                 QStringLiteral("T1|王五|2.0|24.0||||2024-03-05 19:45:00"));
        QCOMPARE(env.count("t_kaiDanD", "F_KDcode = 'KD202403002'"), 0);
        // The archived picked order has no settlement number and zero amounts, so nothing of it is
        // settled twice; F_memo2 names the order it joined.
        QCOMPARE(env.value("select F_status || '|' || F_JZcode || '|' || F_JZtime || '|' || F_XFprice || '|' || F_YSprice "
                           "|| '|' || F_memo2 from t_kaiDanDold where F_KDcode = 'KD202403002'")
                     .toString(),
                 QString("%1||2024-03-05 19:45:00|0.0|0.0|并入 KD202403001").arg(int(OrderState::Merged)));
        QCOMPARE(tableState(env, "T3"), QString("0"));
        QCOMPARE(tableState(env, "T1"), QString("2"));
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("餐桌并台：KD202403002(T3) 并入 KD202403001(T1)")}), 1);
        // a later order never takes the merged order's number
        QCOMPARE(Orders::nextCode().valueOr({}), QString("KD202403003"));

        // 68.3 from the kept order plus 24 from G03 gives the 92.3 settled.
        QCOMPARE(int(Settlements::settle(cashSettlement("KD202403001", "T1", 92.3, "HY001")).status),
                 int(Settlements::Status::Settled));
        QCOMPARE(env.count("t_jieZ"), 1);
        QCOMPARE(env.value("select sum(F_YSprice) from t_jieZ").toDouble(), 92.3);
        QCOMPARE(env.value("select sum(F_YSprice) from t_kaiDanDold").toDouble(), 92.3);
        QCOMPARE(env.value("select sum(F_totalprice) from t_kaiDanDetailold").toDouble(), 92.3);
        // The member gains the whole bill once: 100 + 92.3 = 192.3 consumption and 10 + 9.23 =
        // 19.23 points.
        QCOMPARE(env.value("select F_hyXF || ':' || F_hyJF from t_member").toString(), QString("192.3:19.23"));
        QCOMPARE(env.count("t_czInfo", "F_status = 2"), 0);
    }

    // The quantities and amounts of the two halves add up to the line's, to the cent.
    void splitLineHalves_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("moved");
        QTest::addColumn<double>("movedTotal");
        QTest::addColumn<double>("keptTotal");
        // The moved share is total × moved / quantity rounded to the cent, and the kept share is
        // what remains: 30.3 × 1/3 = 10.1, leaving 20.2.
        QTest::newRow("even") << 3.0 << 30.3 << 1.0 << 10.1 << 20.2;
        // 10 / 3 = 3.333… rounds to 3.33, and the kept half takes the remaining 6.67.
        QTest::newRow("thirds of 10") << 3.0 << 10.0 << 1.0 << 3.33 << 6.67;
        QTest::newRow("two thirds of 10") << 3.0 << 10.0 << 2.0 << 6.67 << 3.33;
        // 6.67 / 2 = 3.335 rounds half up to 3.34, leaving 3.33.
        QTest::newRow("half a cent rounds up") << 2.0 << 6.67 << 1.0 << 3.34 << 3.33;
        // 7.5 × 0.5 / 2.5 = 1.5, and quantities need not be whole.
        QTest::newRow("part quantity") << 2.5 << 7.5 << 0.5 << 1.5 << 6.0;
        QTest::newRow("given away") << 4.0 << 0.0 << 1.0 << 0.0 << 0.0;
        // 10.0001 / 3 rounds to 3.33 and the kept half keeps the four-decimal remainder 6.6701, so
        // the two halves still add up to the total.
        QTest::newRow("four-decimal amount") << 3.0 << 10.0001 << 1.0 << 3.33 << 6.6701;
    }

    void splitLineHalves()
    {
        QFETCH(double, quantity);
        QFETCH(double, total);
        QFETCH(double, moved);
        QFETCH(double, movedTotal);
        QFETCH(double, keptTotal);
        const TableMoves::LineHalves h = TableMoves::splitLine(quantity, total, moved);
        QCOMPARE(h.movedQuantity, moved);
        QCOMPARE(h.keptQuantity, quantity - moved);
        QCOMPARE(h.movedTotal, movedTotal);
        QCOMPARE(h.keptTotal, keptTotal);
        // Money::same checks that the two halves add back to the line total.
        QVERIFY(Money::same(h.movedTotal + h.keptTotal, total));
    }

    // A whole line and part of another go to a new order on the same table with the header
    // copied; the rest stays open; the table stays occupied until the last bill is settled.
    void splitMakesASecondBill()
    {
        TestEnv env;
        fixture(env);
        const int g01 = lineId(env, "G01");
        const int g02 = lineId(env, "G02");
        // All of G01 and one of G02's three units go to the new bill, with 收银员 as its operator.
        const TableMoves::Result r = TableMoves::split("KD202403001", {{g01, 1}, {g02, 1}}, QStringLiteral("收银员"));
        QCOMPARE(int(r.status), int(TableMoves::Status::Done));
        // KD202403002 is already taken, so the new order gets KD202403003.
        QCOMPARE(r.kdCode, QString("KD202403003"));
        // The header is copied from the source order; its time reads 12:00, not the fixed clock's
        // 19:30; memo1 points back to the source, and the operator is the one passed in.
        QCOMPARE(env.value("select F_CZcode || '|' || F_CTname || '|' || F_KHname || '|' || F_IFhuiY || '|' || F_HYcode "
                           "|| '|' || F_KDtime || '|' || F_memo1 || '|' || F_operEmp || '|' || F_status "
                           "from t_kaiDanD where F_KDcode = 'KD202403003'")
                     .toString(),
                 QStringLiteral("T1|大厅|王五|1|HY001|2024-03-05 12:00:00|拆自 KD202403001|收银员|0"));
        // the whole line moved as it is, the split line became two
        QCOMPARE(env.value("select F_KDcode || '|' || F_memo1 from t_kaiDanDetail where F_ID = ?", {g01}).toString(),
                 QStringLiteral("KD202403003|少辣"));
        // The split line keeps its id on the source with 2 units at 20.2, and the moved unit
        // becomes a new row.
        QCOMPARE(env.value("select F_KDcode || '|' || F_amount || '|' || F_totalprice from t_kaiDanDetail where F_ID = ?",
                           {g02})
                     .toString(),
                 QString("KD202403001|2.0|20.2"));
        // The new row's date is not the clock's 19:30, and it keeps the table code T1 in F_ctName.
        QCOMPARE(env.value("select F_amount || '|' || F_totalprice || '|' || F_price || '|' || F_date || '|' || F_ctName "
                           "from t_kaiDanDetail where F_goodCode = 'G02' and F_KDcode = 'KD202403003'")
                     .toString(),
                 QString("1.0|10.1|10.1|2024-03-05 12:10:00|T1"));
        // 48.1 (38 + 10.1) and 20.2 make up the original 68.3.
        QCOMPARE(Orders::linesTotal("KD202403001").valueOr(0) + Orders::linesTotal("KD202403003").valueOr(0), 68.3);
        // The newest order on the table is the split one until it is settled.
        QCOMPARE(Orders::latestCode("T1").valueOr({}), QString("KD202403003"));
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("拆单：KD202403001 → KD202403003")}), 1);

        // the split bill first: the table stays occupied with the rest
        QCOMPARE(int(Settlements::settle(cashSettlement("KD202403003", "T1", 48.1, "HY001")).status),
                 int(Settlements::Status::Settled));
        // With KD202403001 still open, T1 stays occupied and the table's latest order falls back
        // to it.
        QCOMPARE(tableState(env, "T1"), QString("2"));
        QCOMPARE(Orders::latestCode("T1").valueOr({}), QString("KD202403001"));
        QCOMPARE(int(Settlements::settle(cashSettlement("KD202403001", "T1", 20.2, "HY001")).status),
                 int(Settlements::Status::Settled));
        QCOMPARE(tableState(env, "T1"), QString("0"));
        QCOMPARE(env.value("select sum(F_YSprice) from t_jieZ").toDouble(), 68.3);
        // Both bills count for the member: 100 + 48.1 + 20.2 = 168.3 consumption and 10 + 4.81 +
        // 2.02 = 16.83 points.
        QCOMPARE(env.value("select F_hyXF || ':' || F_hyJF from t_member").toString(), QString("168.3:16.83"));

        // a merge back of a split bill keeps the table occupied by the bill that stays
        QVERIFY(env.exec("delete from t_jieZ"));
        Fx::order(env, "KD202403010", "T2", kHall);
        Fx::line(env, "KD202403010", "T2", "G05", 5, 2);
        const TableMoves::Result s = TableMoves::split("KD202403010", {{lineId(env, "G05"), 1}}, "admin");
        QVERIFY(s);
        // Both orders are on T2, so freeing the picked order's table must not free the table the
        // kept order still uses.
        QVERIFY(TableMoves::merge("KD202403010", s.kdCode, Clock::now()));
        QCOMPARE(tableState(env, "T2"), QString("2"));
        // The moved-back unit stays a separate line next to the kept half; the merge does not
        // recombine them.
        QCOMPARE(env.count("t_kaiDanDetail", "F_KDcode = 'KD202403010'"), 2);
    }

    void splitRefusals_data()
    {
        QTest::addColumn<QString>("kd");
        QTest::addColumn<QString>("good");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<int>("status");
        // A zero quantity is refused as nothing chosen.
        QTest::newRow("nothing chosen") << "KD202403001" << "G02" << 0.0 << int(TableMoves::Status::NothingChosen);
        // G02 holds 3, so 3.5 is refused as if the lines had changed.
        QTest::newRow("more than the line holds") << "KD202403001" << "G02" << 3.5 << int(TableMoves::Status::LinesChanged);
        // G03's id belongs to KD202403002, not to the order being split.
        QTest::newRow("a line of another order") << "KD202403001" << "G03" << 1.0 << int(TableMoves::Status::LinesChanged);
        QTest::newRow("order not open") << "KD202403099" << "G02" << 1.0 << int(TableMoves::Status::OrderNotOpen);
    }

    void splitRefusals()
    {
        QFETCH(QString, kd);
        QFETCH(QString, good);
        QFETCH(double, quantity);
        QFETCH(int, status);
        TestEnv env;
        fixture(env);
        const QStringList before = snapshot(env);
        QCOMPARE(int(TableMoves::split(kd, {{lineId(env, good), quantity}}, "admin").status), status);
        QCOMPARE(snapshot(env), before);
    }
};

HEWU_TEST(TestTableMoves)
#include "test_tablemoves.moc"
