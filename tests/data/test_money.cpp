/*
 * Checks Money's rounding to four decimals and the comparisons built on it, using a data table of
 * inputs and expected results.
 */
#include "data/money.h"
#include "testenv.h"
#include <QTest>
#include <limits>

class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void round4_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("half up") << 1.00005 << 1.0001;
        // Halves round away from zero for both signs.
        QTest::newRow("half away from zero") << -1.00005 << -1.0001;
        QTest::newRow("below half") << 2.00004999 << 2.0;
        QTest::newRow("carry through nines") << 9.99995 << 10.0;
        // 0.1 + 0.2 is not exactly 0.3 in binary, but rounding to four decimals makes the two
        // equal.
        QTest::newRow("binary noise") << 0.1 + 0.2 << 0.3;
        QTest::newRow("four decimals kept") << 123.4567 << 123.4567;
        QTest::newRow("tiny negative is zero") << -0.00001 << 0.0;
        QTest::newRow("large amount") << 999999999999.9999 << 999999999999.9999;
        QTest::newRow("whole number") << 80.0 << 80.0;
    }
    void round4()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(Money::round4(value), rounded);
        // signbit catches -0.0: for example, -0.00001 must round to plain 0.
        QVERIFY(!std::signbit(Money::round4(value)) || rounded < 0); // no negative zero
    }

    void comparesRoundedAmounts()
    {
        QVERIFY(Money::same(0.1 + 0.2, 0.3));
        QVERIFY(!Money::same(0.3, 0.3001));
        // isZero tests the rounded value: 0.00004 rounds to 0, while 0.00005 rounds to 0.0001.
        QVERIFY(Money::isZero(0.00004));
        QVERIFY(!Money::isZero(0.00005));
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QVERIFY(!Money::isValid(nan) && !Money::isValid(std::numeric_limits<double>::infinity()));
        QVERIFY(std::isnan(Money::round4(nan)));
    }
};

HEWU_TEST(TestMoney)
#include "test_money.moc"
