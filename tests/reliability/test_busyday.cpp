#include "data/codes.h"
#include "data/database.h"
#include "deskfixture.h"
#include "deskdriver.h"
#include <QTest>

// A busy day worked through the services the screens call: orders opened, filled in two
// rounds and settled (cash and member cards, some amounts waived), cards topped up, the shift
// handed over four times; then every statistics report over the day. Every figure of the
// takings must be the same wherever it is read. (bench_busyday runs the full 2,000 orders.)
class TestBusyDay : public QObject {
    Q_OBJECT
private slots:
    void totalsReconcile_data()
    {
        QTest::addColumn<bool>("tableMoves");
        QTest::newRow("one bill a party") << false;
        QTest::newRow("with 换台, 并台 and 拆单") << true;
    }

    void totalsReconcile()
    {
        QFETCH(bool, tableMoves);
        TestEnv env;
        Desk::restaurant(env, 16);
        DeskDriver desk(20240305);
        desk.useTableMoves(tableMoves);
        QString error;
        QVERIFY2(desk.load(&error), qPrintable(error));
        const QDate day(2024, 3, 5);
        const int orders = 300;
        BusyDay figures;
        QVERIFY2(runBusyDay(desk, day, orders, 4, &figures, &error), qPrintable(error));

        // Each split-off bill is settled on its own; a merged order is archived unsettled.
        const int settled = orders + desk.splits();
        if (tableMoves)
            QVERIFY2(desk.tablesChanged() > 10 && desk.merges() > 10 && desk.splits() > 10,
                     qPrintable(QString("%1 moves, %2 merges, %3 splits")
                                    .arg(desk.tablesChanged()).arg(desk.merges()).arg(desk.splits())));
        QCOMPARE(figures.orders, orders);
        QCOMPARE(figures.handovers, 4);
        QCOMPARE(figures.tableDetailRows, settled);
        QCOMPARE(env.count("t_jieZ"), settled);
        QCOMPARE(env.count("t_kaiDanDold"), settled + desk.merges());
        QCOMPARE(env.count("t_kaiDanDold", "F_status = ?", {int(OrderState::Merged)}), desk.merges());
        QCOMPARE(env.count("t_kaiDanD") + env.count("t_kaiDanDetail"), 0);
        QCOMPARE(env.count("t_czInfo", "F_status <> 0"), 0);
        QVERIFY(figures.settlements > 0);
        QVERIFY(figures.consumption > figures.settlements); // some amounts were waived
        QVERIFY(env.count("t_jieZ", "F_JZflag = 1") > 0);
        QVERIFY(env.count("t_jieZ", "F_JZflag = 0") > 0);

        auto same = [](double a, double b) { return qAbs(a - b) < 0.00005; };
        QVERIFY2(same(figures.shiftTakings, figures.settlements),
                 qPrintable(QString("shift takings %1, settlements %2").arg(figures.shiftTakings).arg(figures.settlements)));
        for (const auto& [sum, value] : figures.reportSums) {
            if (sum.endsWith(".F_amount"))
                continue;
            const double expected = sum.startsWith("Item") ? figures.consumption : figures.settlements;
            QVERIFY2(same(value, expected), qPrintable(QString("%1 is %2, expected %3").arg(sum).arg(value).arg(expected)));
        }
        QCOMPARE(figures.reportSums.size(), 9);
        // Every line was settled once: the archived lines add up to the settled consumption.
        QVERIFY(same(env.value("select sum(F_totalprice) from t_kaiDanDetailold").toDouble(), figures.consumption));
        // Each card's consumption and points are its opening figures plus its settlements.
        QCOMPARE(env.count("t_member",
                           "F_hycode in (select F_HyCode from t_jieZ) and (abs(F_hyXF - F_beginXF - (select sum(F_YSprice) "
                           "from t_jieZ where F_HyCode = t_member.F_hycode)) > 0.00005 or abs(F_hyJF - F_beginJF - "
                           "(select sum(F_AddJF) from t_jieZ where F_HyCode = t_member.F_hycode)) > 0.00005)"),
                 0);
    }
};
HEWU_TEST(TestBusyDay)
#include "test_busyday.moc"
