/*
 * Tests FormatFloat's pattern language, FormatDateTime and FormatValue, and ParseDateTime, using
 * data tables. In the patterns, "," groups thousands, "0" is a required digit, "#" is an optional
 * digit, and ";" starts a separate section for negatives. Each data row gives a pattern or text
 * together with the exact string or date expected.
 */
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
        // 1.006 rounds to 1.01 when two optional decimals are allowed.
        QTest::newRow("rounded to two") << "0.##" << 1.006 << "1.01";
        QTest::newRow("thousands") << ",0.00##" << 1234.5 << "1,234.50";
        QTest::newRow("four decimals") << ",0.00##" << 1234567.12345 << "1,234,567.1235";
        // When a negative section exists, its own text supplies the minus sign and the symbol.
        QTest::newRow("negative currency") << "￥,0.00##;-￥,0.00##" << -3.0 << "-￥3.00";
        QTest::newRow("positive currency") << "￥,0.00##;-￥,0.00##" << 12000.0 << "￥12,000.00";
        // Without a negative section, a minus is put before the formatted digits.
        QTest::newRow("negative one section") << ",0.00" << -1234.5 << "-1,234.50";
        QTest::newRow("negative section") << ",0.00;-,0.00" << -0.5 << "-0.50";
        QTest::newRow("zero") << ",0.00##" << 0.0 << "0.00";
        // -0.001 rounds to 0 and prints with no sign.
        QTest::newRow("tiny negative is zero") << "0.##" << -0.001 << "0";
        // A point with no digit places after it rounds to a whole number: 7.4 gives 7.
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
        // In this pattern mm is the month and nn the minutes; in the next one, mm after hh reads
        // as minutes.
        QCOMPARE(FormatDateTime("yyyy-mm-dd hh:nn:ss", t), QString("2024-03-05 14:07:09"));
        QCOMPARE(FormatDateTime("yyyy-MM-dd hh:mm", t), QString("2024-03-05 14:07"));
        QCOMPARE(FormatDateTime("yyyy年mm月dd日", t), QString("2024年03月05日"));
        // FormatValue reads a date text before applying a date pattern, and a numeric text before
        // a number pattern.
        QCOMPARE(FormatValue("yyyy-MM-dd", QString("2024-03-05 14:07:09")), QString("2024-03-05"));
        QCOMPARE(FormatValue("0.##", QString("12.50")), QString("12.5"));
        // codes shown as words; a code not listed shows nothing
        QCOMPARE(FormatValue("=0:否;1:是", 1), QString("是"));
        QCOMPARE(FormatValue("=0:否;1:是", QString("0")), QString("否"));
        QCOMPARE(FormatValue("=0:否;1:是", 7), QString());
    }

    // Stored date texts are read by hand in their usual shapes; every text reads as Qt's own
    // parser of those shapes reads it, the odd ones included.
    void parseDateTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDate d(2026, 3, 5);
        QTest::newRow("seconds") << "2026-03-05 14:07:09" << QDateTime(d, QTime(14, 7, 9));
        QTest::newRow("milliseconds") << "2026-03-05 14:07:09.250" << QDateTime(d, QTime(14, 7, 9, 250));
        QTest::newRow("minutes") << "2026-03-05 14:07" << QDateTime(d, QTime(14, 7));
        QTest::newRow("date") << "2026-03-05" << QDateTime(d, QTime(0, 0));
        QTest::newRow("T and spaces") << " 2026-03-05T14:07:09 " << QDateTime(d, QTime(14, 7, 9));
        QTest::newRow("leap day") << "2024-02-29 23:59:59" << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59));
        // An impossible day yields a null QDateTime.
        QTest::newRow("no such day") << "2026-02-30 10:00:00" << QDateTime();
        // Hour 24 reads as midnight of the same day, not the next day.
        QTest::newRow("hour 24 keeps the date") << "2026-03-05 24:00:00" << QDateTime(d, QTime(0, 0));
        QTest::newRow("letters") << "2026-0a-05" << QDateTime();
        QTest::newRow("other separator") << "2026/03/05" << QDateTime();
        // A one-digit seconds field drops the time to midnight, while the date is still read.
        QTest::newRow("seconds cut short") << "2026-03-05 14:07:0" << QDateTime(d, QTime(0, 0));
        QTest::newRow("empty") << "" << QDateTime();
    }
    void parseDateTime()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(ParseDateTime(text), expected);
    }
};

HEWU_TEST(TestNumberFormat)
#include "test_numberformat.moc"
