/*
 * Tests the settlement service against a test database: each case builds one occupied table with
 * an open two-line order and a topped-up member, settles it, then reads the rows back with SQL. A
 * settlement either stamps and archives the order, frees the table, writes a t_jieZ row and
 * recomputes the member's consumption, points and card balance from the history, or it changes
 * nothing at all. fixture must run before the settlement builder, because the builder takes its
 * number from the service and its date from the clock that fixture fixes. snapshot reads every
 * touched table before and after a refused or failed call, so the two readings can be compared.
 */
#include "data/clock.h"
#include "members/services/memberrecord.h"
#include "frontdesk/services/settlements.h"
#include "frontdeskfixture.h"
#include <QTest>

namespace {
// An occupied table T1 with an open order of two lines (38 x 1 and 10.1 x 3 = 68.3) and the
// member HY001 holding 500 from a top-up.
void fixture(TestEnv& env)
{
    env.loginAs("admin");
    // Both the settlement date and the expected JZtime/JZdate text "2024-03-05 20:15:30" rest on
    // this fixed time, and the expected numbers JZ202403… follow the same month.
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(20, 15, 30)));
    Fx::table(env, "T1", QStringLiteral("大厅"), 2);
    Fx::order(env, "KD202403001", "T1", QStringLiteral("大厅"), QStringLiteral("王'五"), "HY001");
    Fx::line(env, "KD202403001", "T1", "G01", 38, 1, QStringLiteral("少辣"));
    Fx::line(env, "KD202403001", "T1", "G02", 10.1, 3);
    // The member starts at 100 consumption and 10 points, which is the "100.0:10.0:500.0" a guest
    // settlement leaves untouched.
    Fx::member(env, "HY001", QStringLiteral("王五"), "138", QStringLiteral("可  用"), 100, 10);
    Fx::topUp(env, "HY001", 500);
    // Sets the stored balance to the single 500 top-up, so the starting row agrees with the
    // history that settle recomputes from.
    QVERIFY(env.exec("update t_member set F_beginJE = 500 where F_hycode = 'HY001'"));
}

Settlement settlement(double total, double waived, bool member, bool fromCard)
{
    Settlement s;
    // The number is taken before settling, so a test can write a row under it first and make
    // settle move on to the next one.
    s.jzCode = Settlements::nextCode().valueOr({});
    s.jzDate = Clock::now();
    s.czCode = "T1";
    s.kdCode = "KD202403001";
    // The apostrophe here and the newline, apostrophe and percent sign in memo1 must come back
    // unchanged in the written rows.
    s.khName = QStringLiteral("王'五");
    s.khPhone = "139";
    s.xfPrice = total;
    s.mlPrice = waived;
    // Due is total minus waiver with no clamping: 68.3 - 0.3 = 68.0, and 68.3 - 100 = -31.7.
    s.ysPrice = Settlements::amountDue(total, waived);
    s.xfType = "10";
    // Points come from the total, not the due: 68.3 at ratio "10" gives 6.83 in every data row,
    // whatever is waived.
    s.addJF = Settlements::pointsFor(total, s.xfType, 0);
    s.memo1 = QStringLiteral("发票\n抬头'%");
    s.operEmp = "admin";
    // Without a card code the member row must stay as it was, as in the guest row of settles_data.
    s.hyCode = member ? "HY001" : QString();
    // The expected rows map FromCard to F_JZflag 1 and F_JZstatus 2, and PaidNow to 0 and 1; a
    // card payment carries no payment type or cashier.
    s.jzFlag = fromCard ? SettlementPayment::FromCard : SettlementPayment::PaidNow;
    s.skType = fromCard ? QString() : QStringLiteral("现金");
    s.skEmp = fromCard ? QString() : QStringLiteral("小李");
    return s;
}

// Everything a settlement touches, to compare before and after a failed one.
QStringList snapshot(TestEnv& env)
{
    QStringList out;
    // coalesce keeps an order without a settlement number from turning its whole entry NULL, and
    // the ordered subqueries fix the order of the concatenated entries.
    for (const char* sql :
         {"select group_concat(F_KDcode || ':' || F_status || ':' || coalesce(F_JZcode,'')) from (select * from t_kaiDanD order by F_ID) as k",
          "select group_concat(F_CZcode || ':' || F_status) from (select * from t_czInfo order by F_ID) as c",
          "select count(*) from t_jieZ", "select count(*) from t_kaiDanDold", "select count(*) from t_kaiDanDetailold",
          "select count(*) from t_kaiDanDetail",
          "select F_hyXF || ':' || F_hyJF || ':' || F_beginJE from t_member where F_hycode = 'HY001'"})
        out << env.value(sql).toString();
    return out;
}
}

class TestSettlement : public QObject {
    Q_OBJECT
private slots:
    void settles_data()
    {
        QTest::addColumn<double>("waived");
        QTest::addColumn<bool>("member");
        QTest::addColumn<bool>("fromCard");
        QTest::addColumn<double>("due");
        QTest::addColumn<QString>("memberAfter"); // consumption:points:balance
        // A guest leaves the member at 100:10:500 even though 68 is due.
        QTest::newRow("guest paying cash") << 0.3 << false << false << 68.0 << "100.0:10.0:500.0";
        // A member paying now gains 68 consumption (168) and 6.83 points (16.83), with the balance
        // untouched.
        QTest::newRow("member paying cash") << 0.3 << true << false << 68.0 << "168.0:16.83:500.0";
        // Paying from the card also takes the 68 due from the 500 balance, leaving 432.
        QTest::newRow("member paying from the card") << 0.3 << true << true << 68.0 << "168.0:16.83:432.0";
        // A waiver above the total makes the due -31.7, so consumption becomes 100 - 31.7 = 68.3
        // and the balance 500 + 31.7 = 531.7; points still grow by 6.83.
        QTest::newRow("waiver above the total") << 100.0 << true << true << -31.7 << "68.3:16.83:531.7";
    }

    // The order is stamped, the table freed, the settlement written, the member's totals
    // recomputed from the history and the order with its lines archived.
    void settles()
    {
        QFETCH(double, waived);
        QFETCH(bool, member);
        QFETCH(bool, fromCard);
        QFETCH(double, due);
        QFETCH(QString, memberAfter);
        TestEnv env;
        fixture(env);
        const Settlement s = settlement(68.3, waived, member, fromCard);
        const Settlements::Result r = Settlements::settle(s);
        QCOMPARE(int(r.status), int(Settlements::Status::Settled));
        QCOMPARE(r.jzCode, QString("JZ202403001"));

        // Both live tables are emptied and the table is set back to status 0.
        QCOMPARE(env.count("t_kaiDanD"), 0);
        QCOMPARE(env.count("t_kaiDanDetail"), 0);
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = 'T1'").toInt(), 0);
        // Both lines reach the archive with F_flag 1, and the note on G01 survives the move.
        QCOMPARE(env.count("t_kaiDanDetailold", "F_KDcode = 'KD202403001' and F_flag = 1"), 2);
        QCOMPARE(env.value("select F_memo1 from t_kaiDanDetailold where F_goodCode = 'G01'").toString(),
                 QStringLiteral("少辣"));
        // The three strings go in with one multi-argument arg call, so the inserted memo with its
        // '%' is not scanned again for placeholders.
        QCOMPARE(env.value("select F_JZcode || '|' || F_JZtime || '|' || F_XFtype || '|' || F_status || '|' || "
                           "F_JZstatus || '|' || F_SKtype || '|' || F_SKemp || '|' || F_memo2 || '|' || F_operEmp "
                           "from t_kaiDanDold")
                     .toString(),
                 QString("JZ202403001|2024-03-05 20:15:30|10|1|%1|%2|%3|%4|admin")
                     .arg(fromCard ? 2 : 1)
                     .arg(fromCard ? QString() : QStringLiteral("现金"), fromCard ? QString() : QStringLiteral("小李"),
                          QStringLiteral("发票\n抬头'%")));
        QCOMPARE(env.value("select F_XFprice from t_kaiDanDold").toDouble(), 68.3);
        QCOMPARE(env.value("select F_MLprice from t_kaiDanDold").toDouble(), waived);
        QCOMPARE(env.value("select F_YSprice from t_kaiDanDold").toDouble(), due);
        QCOMPARE(env.value("select F_AddJF from t_kaiDanDold").toDouble(), 6.83);
        QCOMPARE(env.value("select F_JZcode || '|' || F_JZdate || '|' || F_CZcode || '|' || F_KDcode || '|' || "
                           "F_KHname || '|' || F_KHphone || '|' || F_HyCode || '|' || F_JZflag || '|' || F_operEmp "
                           "from t_jieZ")
                     .toString(),
                 QString("JZ202403001|2024-03-05 20:15:30|T1|KD202403001|王'五|139|%1|%2|admin")
                     .arg(member ? "HY001" : "")
                     .arg(fromCard ? 1 : 0));
        QCOMPARE(env.value("select F_YSprice from t_jieZ").toDouble(), due);
        QCOMPARE(env.value("select F_AddJF from t_jieZ").toDouble(), 6.83);
        // Holds consumption, points and balance in the form given in the data column.
        QCOMPARE(env.value("select F_hyXF || ':' || F_hyJF || ':' || F_beginJE from t_member").toString(), memberAfter);
    }

    // The balance follows the history, not the stored figure: top-ups minus card settlements.
    void balanceIsRecomputedFromTheHistory()
    {
        TestEnv env;
        fixture(env);
        // These two top-ups raise the history to 500.3 and test that small amounts add up exactly.
        Fx::topUp(env, "HY001", 0.1);
        Fx::topUp(env, "HY001", 0.2);
        // Earlier settlements: 100.1 paid from the card (flag 1) and 50 paid now (flag 0); both
        // count as consumption and points, but only the first comes off the balance.
        QVERIFY(env.exec("insert into t_jieZ(F_JZcode,F_JZdate,F_YSprice,F_AddJF,F_HyCode,F_JZflag) values "
                         "('JZ202402001','2024-02-01 12:00:00',100.1,3,'HY001',1),"
                         "('JZ202402002','2024-02-02 12:00:00',50,1,'HY001',0)"));
        // An absurd stored balance that settle must overwrite rather than build on.
        QVERIFY(env.exec("update t_member set F_beginJE = 99999 where F_hycode = 'HY001'"));
        QCOMPARE(int(Settlements::settle(settlement(68.3, 0.3, true, true)).status), int(Settlements::Status::Settled));
        // 500.3 topped up - (100.1 + 68) paid from the card; 100 + 150.1 + 68 consumed; 10 + 4 + 6.83 points
        QCOMPARE(env.value("select F_beginJE from t_member").toDouble(), 332.2);
        // Consumption adds every settlement whatever its flag: 100 + 100.1 + 50 + 68 = 318.1.
        QCOMPARE(env.value("select F_hyXF from t_member").toDouble(), 318.1);
        QCOMPARE(env.value("select F_hyJF from t_member").toDouble(), 20.83);
        const SqlValue<MemberRecord> m = Settlements::findCard("HY001");
        QVERIFY(m.found());
        // The card lookup reports the same recomputed balance as the stored row.
        QCOMPARE(m.value->balance, 332.2);
    }

    void pointsAndDue_data()
    {
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<double>("points");
        QTest::newRow("ratio 10") << "10" << 6.83;
        // 68.3 / 7 = 9.757142…, kept to four decimals.
        QTest::newRow("ratio 7, four decimals") << "7" << 9.7571;
        // A zero or empty ratio returns the points passed in, 4.0, instead of dividing.
        QTest::newRow("ratio 0 keeps the points") << "0" << 4.0;
        QTest::newRow("empty ratio keeps the points") << "" << 4.0;
    }

    void pointsAndDue()
    {
        QFETCH(QString, ratio);
        QFETCH(double, points);
        QCOMPARE(Settlements::pointsFor(68.3, ratio, 4.0), points);
        QCOMPARE(Settlements::amountDue(0.3, 0.1), 0.2);
        // A waiver above the amount gives a negative due, not zero.
        QCOMPARE(Settlements::amountDue(10, 12.5), -2.5);
    }

    // A fault at any statement of the settlement undoes every statement before it.
    void faultRollsEverythingBack_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("freeing the table") << "t_czInfo";
        QTest::newRow("settlement row") << "t_jieZ";
        QTest::newRow("member totals") << "t_member";
        QTest::newRow("lines to the archive") << "t_kaiDanDetailold";
        QTest::newRow("order to the archive") << "t_kaiDanDold";
        QTest::newRow("removing the live order") << "t_kaiDanD";
    }

    void faultRollsEverythingBack()
    {
        QFETCH(QString, table);
        TestEnv env;
        fixture(env);
        const QStringList before = snapshot(env);
        const Settlement s = settlement(68.3, 0.3, true, true);
        // The order is stamped by an update before the delete, so only deletes are made to fail
        // here, which puts the fault on the last statement.
        if (table == "t_kaiDanD") {
            // the stamp runs first; let the delete at the very end fail
            QVERIFY(env.failWrites("fault_delete", "delete", "t_kaiDanD"));
        } else {
            Fx::breakWrites(env, table);
        }
        // The settlement reports Failed, and every table in the snapshot reads as it did before
        // the call.
        QCOMPARE(int(Settlements::settle(s).status), int(Settlements::Status::Failed));
        QCOMPARE(snapshot(env), before);
        // the same settlement goes through once the fault is gone
        for (const char* op : {"insert", "update", "delete"})
            env.dropFault(QString("fault_%1_%2").arg(op, table), table);
        // The dropFault calls also name fault triggers that may not exist for this table; the same
        // Settlement value then settles, so nothing of the failed attempt remains in the way.
        env.dropFault("fault_delete", "t_kaiDanD");
        QCOMPARE(int(Settlements::settle(s).status), int(Settlements::Status::Settled));
        QCOMPARE(env.count("t_jieZ"), 1);
    }

    // A lost card (or none) cannot pay from its balance; settling twice books once.
    void refusals()
    {
        TestEnv env;
        fixture(env);
        // Every member row is marked unusable, unlike the fixture's status text.
        QVERIFY(env.exec(QStringLiteral("update t_member set F_HYstatus = '不可用'")));
        const QStringList before = snapshot(env);
        QCOMPARE(int(Settlements::settle(settlement(68.3, 0, true, true)).status),
                 int(Settlements::Status::CardUnusable));
        Settlement noCard = settlement(68.3, 0, true, true);
        noCard.hyCode.clear();
        // Without a card code a card payment is refused with the same status as an unusable card.
        QCOMPARE(int(Settlements::settle(noCard).status), int(Settlements::Status::CardUnusable));
        QCOMPARE(snapshot(env), before);

        // a lost card still earns points and consumption when the guest pays now
        const Settlement cash = settlement(68.3, 0, true, false);
        QCOMPARE(int(Settlements::settle(cash).status), int(Settlements::Status::Settled));
        // After the first settlement the order is archived, so the same settlement again finds no
        // open order and writes no second row.
        QCOMPARE(int(Settlements::settle(cash).status), int(Settlements::Status::OrderNotOpen));
        QCOMPARE(env.count("t_jieZ"), 1);
        QCOMPARE(env.count("t_kaiDanDold"), 1);
    }

    // An order without lines settles at 0; a taken settlement number gives way to the next.
    void emptyOrderAndTakenNumber()
    {
        TestEnv env;
        fixture(env);
        // With no lines left, a total of 0 must still settle and archive the order.
        QVERIFY(env.exec("delete from t_kaiDanDetail"));
        Settlement s = settlement(0, 0, false, false);
        // Takes the number the builder already got, so settle finds it in use.
        QVERIFY(env.exec("insert into t_jieZ(F_JZcode,F_JZdate,F_YSprice) values(?,'2024-03-01 10:00:00',5)", {s.jzCode}));
        const Settlements::Result r = Settlements::settle(s);
        QCOMPARE(int(r.status), int(Settlements::Status::Settled));
        // settle moves on to the next free number rather than failing on the duplicate.
        QCOMPARE(r.jzCode, QString("JZ202403002"));
        QCOMPARE(env.value("select F_YSprice from t_jieZ where F_KDcode = 'KD202403001'").toDouble(), 0.0);
        QCOMPARE(env.value("select F_XFprice from t_kaiDanDold").toDouble(), 0.0);
    }
};

HEWU_TEST(TestSettlement)
#include "test_settlement.moc"
