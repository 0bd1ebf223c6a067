#include "data/numberformat.h"
#include "testenv.h"
#include <QTest>

class TestNumberFormat : public QObject {
    Q_OBJECT
private slots:
    void formatFloat_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("optional decimals hidden") << "0.##" << 5.0 << "5";
        QTest::newRow("optional decimals shown") << "0.##" << 2.5 << "2.5";
        QTest::newRow("rounded to two") << "0.##" << 1.006 << "1.01";
        QTest::newRow("thousands") << ",0.00##" << 1234.5 << "1,234.50";
        QTest::newRow("four decimals") << ",0.00##" << 1234567.12345 << "1,234,567.1235";
        QTest::newRow("negative currency") << "￥,0.00##;-￥,0.00##" << -3.0 << "-￥3.00";
        QTest::newRow("positive currency") << "￥,0.00##;-￥,0.00##" << 12000.0 << "￥12,000.00";
        QTest::newRow("negative one section") << ",0.00" << -1234.5 << "-1,234.50";
        QTest::newRow("negative section") << ",0.00;-,0.00" << -0.5 << "-0.50";
        QTest::newRow("zero") << ",0.00##" << 0.0 << "0.00";
        QTest::newRow("tiny negative is zero") << "0.##" << -0.001 << "0";
        QTest::newRow("point without decimals") << "0." << 7.4 << "7";
        QTest::newRow("empty pattern") << "" << 2.5 << "2.5";
        QTest::newRow("literal suffix") << "0.0 元" << 3.0 << "3.0 元";
    }
    void formatFloat()
    {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(FormatFloat(pattern, value), expected);
    }

    void formatDateTime()
    {
        const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9));
        QCOMPARE(FormatDateTime("yyyy-mm-dd hh:nn:ss", t), QString("2024-03-05 14:07:09"));
        QCOMPARE(FormatDateTime("yyyy-MM-dd hh:mm", t), QString("2024-03-05 14:07"));
        QCOMPARE(FormatDateTime("yyyy年mm月dd日", t), QString("2024年03月05日"));
        QCOMPARE(FormatValue("yyyy-MM-dd", QString("2024-03-05 14:07:09")), QString("2024-03-05"));
        QCOMPARE(FormatValue("0.##", QString("12.50")), QString("12.5"));
        // codes shown as words; a code not listed shows nothing
        QCOMPARE(FormatValue("=0:否;1:是", 1), QString("是"));
        QCOMPARE(FormatValue("=0:否;1:是", QString("0")), QString("否"));
        QCOMPARE(FormatValue("=0:否;1:是", 7), QString());
    }
};

HEWU_TEST(TestNumberFormat)
#include "test_numberformat.moc"
