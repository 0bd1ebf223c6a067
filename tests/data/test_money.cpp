#include "data/money.h"
#include "testenv.h"
#include <QTest>

// Amounts are rounded half away from zero to four decimals by the decimal value shown.
class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void roundMoney_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("binary drift of a sum") << 0.1 + 0.2 << 0.3;
        QTest::newRow("price x quantity") << 10.1 * 3 << 30.3;
        QTest::newRow("half up at the fifth decimal") << 1.00005 << 1.0001;
        QTest::newRow("half away from zero, negative") << -2.00005 << -2.0001;
        QTest::newRow("below half") << 1.000049 << 1.0;
        QTest::newRow("tiny positive") << 0.00005 << 0.0001;
        QTest::newRow("tiny below half") << 0.00004 << 0.0;
        QTest::newRow("whole") << 500.0 << 500.0;
        QTest::newRow("large") << 123456789.12345 << 123456789.1235;
        QTest::newRow("points of a ratio") << 30.3 / 7 << 4.3286;
        QTest::newRow("not a number") << qQNaN() << 0.0;
    }

    void roundMoney()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(RoundMoney(value), rounded);
        QVERIFY(SameMoney(value, rounded));
    }

    // Sums of many rounded amounts come back to the sum of what was shown.
    void sumsOfShownAmounts()
    {
        double sum = 0;
        for (int i = 0; i < 1000; ++i)
            sum += 0.1;
        QVERIFY(sum != 100.0);
        QCOMPARE(RoundMoney(sum), 100.0);
    }
};

HEWU_TEST(TestMoney)
#include "test_money.moc"
