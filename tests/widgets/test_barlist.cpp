#include "testenv.h"
#include "widgets/barlist.h"
#include <QAccessible>
#include <QImage>
#include <QTest>

namespace {
// The first and last column of row's band painted in the bars' colour, or {-1, -1}.
QPair<int, int> barSpan(const QImage& image, int y)
{
    const QRgb blue = qRgb(0x20, 0x9f, 0xdf);
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == blue) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return {first, last};
}
}

class TestBarList : public QObject {
    Q_OBJECT
private slots:
    // The value axis runs from zero (or the smallest value) to the largest on nice numbers,
    // whole numbers over a range of 100 or more, two decimals below.
    void axis_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QStringList>("ticks");
        QTest::newRow("small amounts") << QList<double>{0.125, 0.5}
                                       << QStringList{"0.00", "0.10", "0.20", "0.30", "0.40", "0.50"};
        QTest::newRow("a refund below zero") << QList<double>{-50, 120} << QStringList{"-50", "0", "50", "100", "150"};
        QTest::newRow("tens of millions") << QList<double>{126948.5, 20613000}
                                          << QStringList{"0", "10000000", "20000000", "30000000"};
        QTest::newRow("all zero") << QList<double>{0, 0} << QStringList{"0.00", "0.20", "0.40", "0.60", "0.80", "1.00"};
    }
    void axis()
    {
        QFETCH(QList<double>, values);
        QFETCH(QStringList, ticks);
        BarListChart chart;
        QStringList labels;
        for (double v : values)
            labels << QString::number(v);
        chart.setRows(labels, values);
        QCOMPARE(chart.tickTexts(), ticks);
    }

    // Every bar starts at the zero line and is as long as its value: a negative one to the
    // left of it, none for zero. Rows follow each other from the top, and the chart is as
    // tall as its rows.
    void barsFromTheZeroLine()
    {
        BarListChart chart;
        chart.setTitle(QStringLiteral("餐桌营业额汇总柱状图"));
        chart.setRows({QStringLiteral("T01：-50.00"), QStringLiteral("T02：120.00"), QStringLiteral("T03：0.00"),
                       QStringLiteral("T04：60.00")},
                      {-50, 120, 0, 60});
        chart.resize(500, chart.minimumHeight());
        const QImage image = chart.grab().toImage();
        if (!qEnvironmentVariableIsEmpty("HEWU_SHOT"))
            image.save(qEnvironmentVariable("HEWU_SHOT") + "/barlist.png");
        QList<QPair<int, int>> spans;
        for (int r = 0; r < 4; ++r) {
            QVERIFY(chart.rowRect(r).bottom() < chart.minimumHeight());
            QCOMPARE(chart.rowAt(chart.rowRect(r).center().y()), r);
            spans << barSpan(image, chart.rowRect(r).center().y());
        }
        const auto [refundLeft, refundRight] = spans[0];
        const auto [zero, longRight] = spans[1];
        QVERIFY(refundLeft > 0 && refundRight < zero && zero - refundRight <= 2);
        QCOMPARE(spans[2], qMakePair(-1, -1));
        QCOMPARE(spans[3].first, zero);
        const double unit = (longRight - zero + 1) / 120.0;
        QVERIFY(std::abs((zero - refundLeft) - 50 * unit) <= 2);
        QVERIFY(std::abs((spans[3].second - zero + 1) - 60 * unit) <= 2);
        // the labels' column ends before the refund's bar
        QVERIFY(refundLeft > QFontMetrics(chart.font()).horizontalAdvance(chart.label(0)));
    }

    // Screen readers read the chart as a list named by its title, an item per row.
    void readByScreenReaders()
    {
        BarListChart chart;
        chart.setTitle(QStringLiteral("客房营业额汇总柱状图"));
        chart.setRows({QStringLiteral("员工A：10.00"), QStringLiteral("员工B：20.50")}, {10, 20.5});
        chart.resize(300, chart.minimumHeight());
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&chart);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->text(QAccessible::Name), chart.title());
        QCOMPARE(list->childCount(), 2);
        QAccessibleInterface* second = list->child(1);
        QCOMPARE(second->text(QAccessible::Name), QStringLiteral("员工B：20.50"));
        QCOMPARE(list->indexOfChild(second), 1);
        QCOMPARE(list->child(1), second);
        chart.setRows({QStringLiteral("员工A：10.00")}, {10});
        QCOMPARE(list->childCount(), 1);
        QVERIFY(!second->isValid());
    }
};

HEWU_TEST(TestBarList)
#include "test_barlist.moc"
