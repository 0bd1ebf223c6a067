/*
 * Checks StatReports::open on orders and lines written straight into the live and archive tables
 * by the fixture. It covers period bounds on settlement or opening time, dropping of zero totals,
 * merging of identical detail rows, how each report's filters match, open orders, item grouping,
 * failure handling and the temporary scratch tables. show() wraps open() and logs its error text.
 * scratchContent() reads a scratch table back in write order, so it can be compared with the
 * model's rows. Each test builds its own TestEnv, so no rows carry over between tests.
 */
#include "data/database.h"
#include "reports/services/statreports.h"
#include "statfixture.h"
#include <QTest>

using StatReports::Filters;
using StatReports::Report;

// Lets Report be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(StatReports::Report)

namespace {
// An unparsable text gives an invalid QDate.
QDate day(const char* text) { return QDate::fromString(text, "yyyy-MM-dd"); }

bool show(Report report, const Filters& f, SqlPageModel& model)
{
    QString error;
    // Only Outcome::Shown counts as success; the error text is logged so that a failed QVERIFY
    // shows the reason.
    const bool ok = StatReports::open(report, f, &model, &error) == StatReports::Outcome::Shown;
    if (!ok)
        qWarning("%s", qPrintable(error));
    return ok;
}

// The rows left in a scratch table, as "key=amount" in rowid order, all of them shown rows.
QString scratchContent(TestEnv& env, const QString& table, const QString& key, const QString& amount)
{
    QSqlQuery q(Db::connection());
    // the order the rows were written in
    q.exec("select " + key + "," + amount + ",F_flag from " + table + " order by " + (TestEnv::onServer() ? "ctid" : "rowid"));
    QStringList out;
    // A row whose F_flag is not 1 gets the "(raw)" mark, so a leftover row that is not shown makes
    // the text differ from the model's.
    while (q.next())
        out << q.value(0).toString() + '=' + QString::number(q.value(1).toDouble())
                + (q.value(2).toInt() == 1 ? "" : "(raw)");
    return out.join(';');
}

void setFilter(Filters& f, const QString& field, const QString& text)
{
    QString* targets[] = {&f.staff, &f.table, &f.hall, &f.order, &f.guest, &f.member, &f.item, &f.settlement,
                        &f.payKind, &f.collector};
    const QStringList names = {"staff", "table", "hall", "order", "guest", "member", "item", "settlement",
                               "payKind", "collector"};
    // An unknown field name fails the test and names the field.
    QVERIFY2(names.contains(field), qPrintable(field));
    *targets[names.indexOf(field)] = text;
}
}

class TestStatReports : public QObject {
    Q_OBJECT
private slots:
    // The period counts whole days on the settlement time; live and archived orders count
    // alike; orders of one day make one row; an order never settled is in no period.
    void dailyPeriod_data()
    {
        QTest::addColumn<bool>("fromOn");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<bool>("toOn");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("rows");
        // Fixture per day: the 9th has 50, the 10th has 30+20=50, the 11th has 7 (K4 at 00:00:01),
        // and K5 is never settled.
        const QDate d9 = day("2026-03-09"), d10 = day("2026-03-10"), d11 = day("2026-03-11");
        QTest::newRow("nothing ticked: all") << false << d9 << false << d10
                                             << "2026-03-09=50;2026-03-10=50;2026-03-11=7";
        // The from-day is unticked, so its value d11 is ignored; the to-day d10 counts up to its
        // end, giving the 9th and the 10th.
        QTest::newRow("only the to-day: up to its end") << false << d11 << true << d10 << "2026-03-09=50;2026-03-10=50";
        QTest::newRow("one day: 23:59 in, 00:00:01 next day out") << true << d10 << true << d10 << "2026-03-10=50";
        QTest::newRow("only the from-day") << true << d10 << false << d9 << "2026-03-10=50;2026-03-11=7";
        // A from-day after the to-day gives no rows; its empty text also drives the zero-row
        // checks below.
        QTest::newRow("from after to: empty") << true << d11 << true << d10 << "";
    }
    void dailyPeriod()
    {
        QFETCH(bool, fromOn);
        QFETCH(QDate, from);
        QFETCH(bool, toOn);
        QFETCH(QDate, to);
        QFETCH(QString, rows);
        TestEnv env;
        addOrder(env, {.kd = "K1", .settled = "2026-03-09 10:00:00", .paid = 50});
        addOrder(env, {.kd = "K2", .settled = "2026-03-10 12:00:00", .paid = 30});
        // A live order settled one minute before midnight counts on the 10th, the same as the
        // archived ones.
        addOrder(env, {.kd = "K3", .settled = "2026-03-10 23:59:00", .paid = 20, .live = true});
        addOrder(env, {.kd = "K4", .settled = "2026-03-11 00:00:01", .paid = 7});
        // Without a settlement time, K5 falls in no day, whatever the period.
        addOrder(env, {.kd = "K5", .live = true}); // open: no settlement time, no amount
        Filters f;
        // Field order: from-ticked, from-date, to-ticked, to-date.
        f.period = {fromOn, from, toOn, to};
        SqlPageModel m;
        QVERIFY(show(Report::DailyTotals, f, m));
        QCOMPARE(keyedAmounts(m, "F_XFdate", "F_XFtotal"), rows);
        // The scratch table holds exactly the shown rows, in the same order, with none left raw.
        QCOMPARE(scratchContent(env, "tempTotal", "F_XFdate", "F_XFtotal"), rows);
        double expected = 0;
        // Example: "2026-03-09=50;2026-03-10=50" gives 100. With no rows the expected sum is 0, so
        // the model must return 0 rather than no value for the empty case to pass.
        for (const QString& r : rows.split(';', Qt::SkipEmptyParts))
            expected += r.section('=', 1).toDouble();
        QCOMPARE(m.sum("F_XFtotal").value_or(-1), expected);
        // SkipEmptyParts makes the empty text count as zero rows instead of one.
        QCOMPARE(m.rowCount(), int(rows.split(';', Qt::SkipEmptyParts).size()));
    }

    // A day, table or employee whose receipts add up to 0 is left out; the totals group by
    // table and by the employee who collected, not the waiter.
    void zeroTotalsDropped_data()
    {
        QTest::addColumn<Report>("report");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("rows");
        // Days: the 9th is 40-40=0 and the 10th is 15-15=0, so both are dropped, leaving the 11th
        // with 5.
        QTest::newRow("days") << Report::DailyTotals << "F_XFdate" << "2026-03-11=5";
        // Tables: A01 40+5=45 and B02 -40 stay; C03 15-15=0 is dropped; D04 has only an open order
        // with no amount.
        QTest::newRow("tables") << Report::TableTotals << "F_CZcode" << "A01=45;B02=-40";
        // By collector: 李四 45, 王五 -40, 赵六 15-15=0 dropped; a negative total is kept, only zero
        // goes.
        QTest::newRow("collectors") << Report::StaffTotals << "F_CZcode" << "李四=45;王五=-40";
    }
    void zeroTotalsDropped()
    {
        QFETCH(Report, report);
        QFETCH(QString, key);
        QFETCH(QString, rows);
        TestEnv env;
        addOrder(env, {.kd = "K1", .settled = "2026-03-09 12:00:00", .paid = 40, .table = "A01", .collector = "李四"});
        addOrder(env, {.kd = "K2", .settled = "2026-03-09 13:00:00", .paid = -40, .table = "B02", .collector = "王五"});
        addOrder(env, {.kd = "K3", .settled = "2026-03-10 12:00:00", .paid = 15, .table = "C03", .collector = "赵六"});
        addOrder(env, {.kd = "K4", .settled = "2026-03-10 13:00:00", .paid = -15, .table = "C03", .collector = "赵六"});
        addOrder(env, {.kd = "K5", .settled = "2026-03-11 12:00:00", .paid = 5, .table = "A01", .collector = "李四"});
        addOrder(env, {.kd = "K6", .table = "D04", .live = true}); // open, no amount
        SqlPageModel m;
        QVERIFY(show(report, Filters(), m));
        QCOMPARE(keyedAmounts(m, key, "F_XFtotal"), rows);
        QCOMPARE(m.rowCount(), rows.count(';') + 1);
        QCOMPARE(scratchContent(env, "tempTotal", key, "F_XFtotal"), rows);
    }

    // Orders identical in every shown column are one row with their amounts summed; an order
    // whose amount is 0 is left out; the scratch table holds exactly the shown rows.
    void detailsMergeIdenticalRows()
    {
        TestEnv env;
        // Both copies match in every shown column, including the settlement number; only the
        // generated F_ID differs.
        const OrderRow twin{.kd = "K1", .settled = "2026-03-10 12:00:00", .paid = 25, .jz = "JZ1"};
        addOrder(env, twin);
        addOrder(env, twin);
        addOrder(env, {.kd = "K2", .settled = "2026-03-10 11:00:00", .paid = 30});
        addOrder(env, {.kd = "K3", .settled = "2026-03-10 13:00:00", .paid = 0});
        SqlPageModel m;
        QVERIFY(show(Report::DailyDetails, Filters(), m));
        // K1's two copies merge into 25+25=50. K3 with amount 0 is absent, and K2, settled at
        // 11:00, comes before K1 at 12:00.
        QCOMPARE(keyedAmounts(m, "F_KDcode", "F_YSprice"), QString("K2=30;K1=50"));
        QCOMPARE(scratchContent(env, "tempDetail", "F_KDcode", "F_YSprice"), QString("K2=30;K1=50"));
        // Both scratch rows have F_operEmp and F_YWemp null.
        QCOMPARE(env.count("tempDetail", "F_operEmp is null and F_YWemp is null"), 2);
        QCOMPARE(m.sum("F_YSprice").value_or(0), 80.0);
    }

    // The staff details bound the period by the opening time and filter by the waiter; the
    // daily details bound it by the settlement time.
    void staffDetailsUseOpeningTimeAndWaiter()
    {
        TestEnv env;
        // K1 opened on the 10th but settled on the 11th, with the default waiter 张三. So the staff
        // details include it through the opening time, and the daily details exclude it through
        // the settlement time.
        addOrder(env, {.kd = "K1", .settled = "2026-03-11 00:20:00", .paid = 10, .opened = "2026-03-10 23:50:00"});
        // K2's collector starts with 张 but its waiter does not, so the staff filter excludes it
        // from both reports.
        addOrder(env, {.kd = "K2", .settled = "2026-03-10 12:00:00", .paid = 20, .opened = "2026-03-10 11:00:00",
                       .waiter = "王二", .collector = "张三"});
        // K3 opened on the 9th, outside the staff period, but was settled on the 10th with the
        // default waiter 张三, so the daily details keep it.
        addOrder(env, {.kd = "K3", .settled = "2026-03-10 13:00:00", .paid = 30, .opened = "2026-03-09 23:00:00"});
        Filters f;
        f.period = {true, day("2026-03-10"), true, day("2026-03-10")};
        f.staff = QStringLiteral("张");
        SqlPageModel m;
        QVERIFY(show(Report::StaffDetails, f, m));
        QCOMPARE(columnTexts(m, "F_KDcode"), QStringList{"K1"});
        QVERIFY(show(Report::DailyDetails, f, m));
        QCOMPARE(columnTexts(m, "F_KDcode"), QStringList{"K3"});
    }

    // Each filter tests its report's column with its pattern; typed quotes, % and _ match
    // only themselves; Chinese text matches.
    void filters_data()
    {
        QTest::addColumn<Report>("report");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys");
        const auto row = [](const char* name, Report r, const char* field, const QString& text, QStringList keys) {
            QTest::newRow(name) << r << QString(field) << text << keys;
        };
        row("quote in guest", Report::DailyDetails, "guest", "O'Br", {"K1"});
        row("percent is literal", Report::DailyDetails, "guest", "%", {"K2"});
        row("underscore is literal", Report::DailyDetails, "guest", "_", {"K3"});
        row("Chinese guest", Report::DailyDetails, "guest", QStringLiteral("张三"), {"K4"});
        // "13_9" is only K4's phone; the daily details match the guest name alone, so nothing is
        // found.
        row("daily guest is the name only", Report::DailyDetails, "guest", "13_9", {});
        // The table details match the name or the phone, and the spaces around the text do not
        // prevent the match.
        row("guest name or phone", Report::TableDetails, "guest", " 13_9 ", {"K4"});
        row("daily waiter is a prefix", Report::DailyDetails, "staff", QStringLiteral("张三"), {"K1", "K2"});
        row("daily waiter not inside", Report::DailyDetails, "staff", QStringLiteral("三"), {});
        row("table details waiter inside", Report::TableDetails, "staff", QStringLiteral("三"), {"K1", "K2"});
        row("table code inside", Report::DailyDetails, "table", "01", {"K1", "K3"});
        row("hall is a prefix", Report::DailyDetails, "hall", QStringLiteral("大厅"), {"K1", "K2"});
        row("order number inside", Report::DailyDetails, "order", "2", {"K2"});
        row("member inside", Report::DailyDetails, "member", "VIP", {"K1", "K2"});
        // Every table stays although only K1 holds VIP001, so the member filter has no effect on
        // this report.
        row("table totals ignore the member", Report::TableTotals, "member", "VIP001", {"A01", "A10", "B01", "C02"});
        // K3's settlement number defaults to "JZ" followed by its order number.
        row("table totals settlement", Report::TableTotals, "settlement", "JZK3", {"B01"});
        row("pay kind is a prefix", Report::TableDetails, "payKind", QStringLiteral("微"), {"K2"});
        row("collector is a prefix", Report::TableDetails, "collector", QStringLiteral("赵"), {"K3", "K4"});
        // The staff filter of the staff totals tests the collector: 李 matches the default
        // collector 李四 of K1 and K2.
        row("staff totals by collector prefix", Report::StaffTotals, "staff", QStringLiteral("李"), {QStringLiteral("李四")});
        row("staff details order inside", Report::StaffDetails, "order", "3", {"K3"});
        // Here the staff filter tests the line's entering user: only K2's line is entered by 收银乙.
        row("item operator inside", Report::ItemDetails, "staff", QStringLiteral("乙"), {"K2"});
        row("item member of the order", Report::ItemDetails, "member", "001", {"K1"});
        row("item name inside", Report::ItemTotals, "item", QStringLiteral("鸭"), {QStringLiteral("北京烤鸭")});
        // Every order number starts with K, so a prefix of "2" matches no line.
        row("item order is a prefix", Report::ItemDetails, "order", "2", {});
        // K4 has no line, so the item reports only ever show K1 to K3.
        row("item hall", Report::ItemDetails, "hall", QStringLiteral("包"), {"K3"});
    }
    void filters()
    {
        QFETCH(Report, report);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        TestEnv env;
        const QString at = "2026-03-10 12:00:00";
        // Four settled orders at the same time. Their texts carry a quote, a literal % and _,
        // Chinese names, and a phone containing _. Waiters, collectors, halls and pay kinds differ
        // so that prefix and contains matching give different results.
        addOrder(env, {.kd = "K1", .settled = at, .paid = 10, .table = "A01", .guest = "O'Brien", .phone = "111",
                       .member = "VIP001"});
        addOrder(env, {.kd = "K2", .settled = at, .paid = 20, .table = "A10", .hall = QStringLiteral("大厅二"),
                       .waiter = QStringLiteral("张三丰"), .payKind = QStringLiteral("微信"),
                       .guest = QStringLiteral("100%满意"), .phone = "222", .member = "VIP002"});
        addOrder(env, {.kd = "K3", .settled = at, .paid = 30, .table = "B01", .hall = QStringLiteral("包厢"),
                       .waiter = QStringLiteral("王五"), .collector = QStringLiteral("赵六"), .guest = "a_b",
                       .phone = "333"});
        addOrder(env, {.kd = "K4", .settled = at, .paid = 40, .table = "C02", .hall = QStringLiteral("露台"),
                       .waiter = QStringLiteral("王五"), .collector = QStringLiteral("赵六"),
                       .guest = QStringLiteral("张三"), .phone = "13_9"});
        addLine(env, {.kd = "K1", .name = QStringLiteral("北京烤鸭"), .table = "A01"});
        addLine(env, {.kd = "K2", .code = "RC002", .name = QStringLiteral("清蒸鲈鱼"), .table = "A10",
                      .enteredBy = QStringLiteral("收银乙")});
        addLine(env, {.kd = "K3", .code = "RC003", .name = QStringLiteral("小炒肉"), .table = "B01",
                      .hall = QStringLiteral("包厢")});
        Filters f;
        setFilter(f, field, text);
        SqlPageModel m;
        QVERIFY(show(report, f, m));
        // Deduplicated and sorted, so the result does not depend on how many rows a report shows
        // per key or in what order.
        QStringList got = columnTexts(m, keyOf(report));
        got.removeDuplicates();
        got.sort();
        QCOMPARE(got, keys);
    }

    // The table details list settled orders only until unsettled ones are asked for.
    void tableDetailsSettledOnly()
    {
        TestEnv env;
        addOrder(env, {.kd = "K1", .settled = "2026-03-10 12:00:00", .paid = 10});
        // A live order with no settlement columns.
        addOrder(env, {.kd = "K2", .live = true});
        Filters f;
        SqlPageModel m;
        QVERIFY(show(Report::TableDetails, f, m));
        QCOMPARE(columnTexts(m, "F_KDcode"), QStringList{"K1"});
        f.includeOpen = true;
        QVERIFY(show(Report::TableDetails, f, m));
        QCOMPARE(columnTexts(m, "F_KDcode"), (QStringList{"K1", "K2"}));
    }

    // Item totals: one row per code, name and unit, live and archived lines together.
    void itemTotalsGroupByCodeNameAndUnit()
    {
        TestEnv env;
        // K1 (2×10) and the live K2 (1×10) share code, name and unit, so they merge into quantity
        // 3.
        addLine(env, {.kd = "K1", .qty = 2, .price = 10});
        addLine(env, {.kd = "K2", .qty = 1, .price = 10, .live = true});
        // Same code but a different name, so it makes its own row.
        addLine(env, {.kd = "K3", .name = QStringLiteral("烤鸭(新)"), .qty = 1, .price = 12});
        addLine(env, {.kd = "K4", .code = "RC000", .name = QStringLiteral("米饭"), .unit = QStringLiteral("碗"), .qty = 3, .price = 2});
        SqlPageModel m;
        QVERIFY(show(Report::ItemTotals, Filters(), m));
        QCOMPARE(keyedAmounts(m, "F_goodName", "F_amount"), QStringLiteral("米饭=3;北京烤鸭=3;烤鸭(新)=1"));
        // Line totals: 20+10+12+6=48; quantities: 2+1+1+3=7.
        QCOMPARE(m.sum("F_totalPrice").value_or(0), 48.0);
        QCOMPARE(m.sum("F_amount").value_or(0), 7.0);
    }

    // A failing statement leaves the shown rows and the scratch table as they were.
    void failureKeepsPreviousRows()
    {
        TestEnv env;
        addOrder(env, {.kd = "K1", .settled = "2026-03-10 12:00:00", .paid = 10});
        SqlPageModel m;
        QVERIFY(show(Report::DailyTotals, Filters(), m));
        // Renaming a table the daily totals read makes the next fill statement fail.
        QVERIFY(env.exec("alter table t_kaiDanD rename to t_kaiDanD_away"));
        QString error;
        QCOMPARE(StatReports::open(Report::DailyTotals, Filters(), &m, &error), StatReports::Outcome::FillFailed);
        QVERIFY(!error.isEmpty());
        // The model and the scratch table both still hold the first run's single row.
        QCOMPARE(keyedAmounts(m, "F_XFdate", "F_XFtotal"), QString("2026-03-10=10"));
        QCOMPARE(scratchContent(env, "tempTotal", "F_XFdate", "F_XFtotal"), QString("2026-03-10=10"));
    }

    // The scratch tables are the connection's own: the file keeps its tables empty.
    void scratchTablesAreTemporary()
    {
        TestEnv env;
        addOrder(env, {.kd = "K1", .settled = "2026-03-10 12:00:00", .paid = 10});
        SqlPageModel m;
        QVERIFY(show(Report::DailyDetails, Filters(), m));
        // The scratch table lives in the connection's temporary schema, pg_temp on the server and
        // temp on SQLite, while the same names in main stay empty.
        QCOMPARE(env.count(TestEnv::onServer() ? "pg_temp.tempDetail" : "temp.tempDetail"), 1);
        QCOMPARE(env.count("main.tempDetail"), 0);
        QCOMPARE(env.count("main.tempTotal"), 0);
    }
};

HEWU_TEST(TestStatReports)
#include "test_statreports.moc"
