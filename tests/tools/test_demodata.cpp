/*
 * Checks that DemoData::fill, run on the fixed moment 2024-03-10 14:00 with a small DemoSize,
 * leaves a consistent database: table states that match their orders and reservations, monthly
 * document numbers, separate archive and live rows, settlements and member balances that add up,
 * chained shift handovers, catalogue and staff that refer to existing codes, repeatable output,
 * refusal of a filled database, and wider serials in busy months. Each test gets its own TestEnv
 * and filled database from init(), which cleanup() drops. The helper rows() reads whole result
 * sets and same() compares money within 1e-6.
 */
#include "data/clock.h"
#include "data/database.h"
#include "tools/demodata.h"
#include "data/schema.h"
#include "testenv.h"
#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Kept small so each fill is quick; the tests check its counts directly: 3 halls × 8 tables gives
// 24 tables, plus 25 members and 40 goods.
DemoSize smallSize()
{
    DemoSize s;
    s.halls = 3;
    s.tablesPerHall = 8;
    s.members = 25;
    s.employees = 12;
    s.goods = 40;
    s.months = 3;
    s.ordersPerDay = 14;
    return s;
}

// All rows of a query, each row as a list of values.
QList<QVariantList> rows(const QString& sql)
{
    // On a failed query the list comes back empty, so a caller's later size check fails as well.
    // Values are read by column index in select order.
    QList<QVariantList> out;
    QSqlQuery q(Db::connection());
    if (!q.exec(sql)) {
        // Fails the running test and lets the others run.
        QTest::qFail(qPrintable(sql + ": " + q.lastError().text()), __FILE__, __LINE__);
        return out;
    }
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i);
        out << r;
    }
    return out;
}

// The tolerance absorbs rounding in summed money; for example 0.1 + 0.2 differs from 0.3 by about
// 5.6e-17, far inside 1e-6.
bool same(double a, double b) { return std::abs(a - b) < 1e-6; }

} // namespace

class TestDemoData : public QObject {
    Q_OBJECT
private:
    // Made in init() and reset in cleanup(), so every test starts from a freshly filled database
    // of its own.
    std::unique_ptr<TestEnv> env;

    // Writes to the shared connection, which is the database of whichever TestEnv was built last.
    // A failed QVERIFY2 here returns only from this helper, and the test is marked failed.
    void fill(const DemoSize& size)
    {
        QSqlDatabase db = Db::connection();
        QString error;
        QVERIFY2(DemoData::fill(db, size, &error), qPrintable(error));
    }

private slots:
    // The clock is fixed before filling so generated times end at 2024-03-10 14:00, the moment the
    // "today" and "still to come" checks below compare against.
    void init()
    {
        env = std::make_unique<TestEnv>();
        // A period that crosses a year end, so numbering restarts at month and year changes.
        Clock::setFixed(QDateTime(QDate(2024, 3, 10), QTime(14, 0)));
        fill(smallSize());
    }
    void cleanup() { env.reset(); }

    // Each of the states 0 to 3 must occur. Per table, state 2 must have exactly one live order,
    // open (F_status 0), and state 1 exactly one live reservation, with F_status 1. Any other
    // state has neither. Times are compared as text, so the "like" and "<" conditions need the
    // 'yyyy-MM-dd hh:mm:ss' form.
    void everyTableStateWithItsDocuments()
    {
        for (int state = 0; state <= 3; ++state)
            QVERIFY2(env->count("t_czInfo", "F_status = ?", {state}) > 0, qPrintable(QString::number(state)));

        // Occupied tables: exactly one live order each, open; no live order anywhere else.
        for (const QVariantList& r : rows("select c.F_CZcode, c.F_status, "
                                          "(select count(*) from t_kaiDanD k where k.F_CZcode = c.F_CZcode), "
                                          "(select count(*) from t_kaiDanD k where k.F_CZcode = c.F_CZcode and k.F_status = 0), "
                                          "(select count(*) from t_YuDingD y where y.F_CZcode = c.F_CZcode), "
                                          "(select count(*) from t_YuDingD y where y.F_CZcode = c.F_CZcode and y.F_status = 1) "
                                          "from t_czInfo c")) {
            const QString code = r[0].toString();
            const int state = r[1].toInt();
            QCOMPARE(r[2].toInt(), state == 2 ? 1 : 0);
            QCOMPARE(r[3].toInt(), state == 2 ? 1 : 0);
            QCOMPARE(r[4].toInt(), state == 1 ? 1 : 0);
            QCOMPARE(r[5].toInt(), state == 1 ? 1 : 0);
            QVERIFY2(!code.isEmpty() && code.size() <= 4, qPrintable(code));
        }
        // Open orders are today's, with lines of their own and no settlement yet.
        QCOMPARE(env->count("t_kaiDanD", "F_KDtime not like '2024-03-10 %' or F_KDtime > '2024-03-10 14:00:00' "
                                          "or coalesce(F_JZcode,'') <> ''"),
                 0);
        // No live order line may belong to an order that does not exist, and every live line must
        // carry F_flag 1.
        QCOMPARE(env->count("t_kaiDanDetail", "F_KDcode not in (select F_KDcode from t_kaiDanD)"), 0);
        QVERIFY(env->count("t_kaiDanDetail") > 0);
        QCOMPARE(env->count("t_kaiDanDetail", "F_flag <> 1"), 0);
        // Live reservations are still to come.
        QCOMPARE(env->count("t_YuDingD", "F_DDtime < '2024-03-10' or F_YDtime > '2024-03-10 14:00:00'"), 0);
    }

    void hallsAndTables()
    {
        // 3 halls and 3 × 8 = 24 tables. The distinct count proves the 24 codes are unique.
        QCOMPARE(env->count("t_ctInfo"), 3);
        QCOMPARE(env->count("t_czInfo"), 24);
        QCOMPARE(env->value("select count(distinct F_CZcode) from t_czInfo").toInt(), 24);
        QCOMPARE(env->count("t_czInfo", "F_CTname not in (select F_name from t_ctInfo)"), 0);
        // A hall's F_num must equal the summed F_num of its tables.
        for (const QVariantList& r : rows("select h.F_name, h.F_num, (select sum(cast(c.F_num as integer)) from "
                                          "t_czInfo c where c.F_CTname = h.F_name) from t_ctInfo h"))
            QCOMPARE(r[1].toInt(), r[2].toInt());
    }

    // Orders and reservations union archive and live rows because one numbering sequence covers
    // both.
    void documentNumbersFollowTheMonthlyScheme_data()
    {
        QTest::addColumn<QString>("sql"); // code, moment
        QTest::newRow("orders") << "select F_KDcode, F_KDtime from t_kaiDanDold union all "
                                   "select F_KDcode, F_KDtime from t_kaiDanD";
        QTest::newRow("settlements") << "select F_JZcode, F_JZdate from t_jieZ";
        QTest::newRow("reservations") << "select F_YDcode, F_YDtime from t_YuDingDold union all "
                                         "select F_YDcode, F_YDtime from t_YuDingD";
    }
    void documentNumbersFollowTheMonthlyScheme()
    {
        QFETCH(QString, sql);
        // Prefix, four-digit year, two-digit month and three-digit serial; for example,
        // KD202403014 is the 14th order of March 2024. A fourth serial digit would not match, and
        // busyMonthsWidenTheSerial covers that case instead.
        const QRegularExpression form("^(KD|JZ|YD)(\\d{4})(\\d{2})(\\d{3})$");
        QSet<QString> seen;
        QMap<QString, QList<int>> serials; // prefix + yyyymm -> serials
        const QList<QVariantList> all = rows(sql);
        // More than 100 rows ensures the numbering checks run on real volume.
        QVERIFY(all.size() > 100);
        for (const QVariantList& r : all) {
            const QString code = r[0].toString();
            const QRegularExpressionMatch m = form.match(code);
            QVERIFY2(m.hasMatch(), qPrintable(code));
            QVERIFY2(!seen.contains(code), qPrintable("duplicate " + code));
            seen.insert(code);
            // The month of the number is the month the document was made in.
            QCOMPARE(m.captured(2) + "-" + m.captured(3), r[1].toString().left(7));
            // Serials are grouped by prefix and month, for example under "KD202403".
            serials[code.left(8)] << m.captured(4).toInt();
        }
        // Every month starts again at 001 and runs without gaps.
        QVERIFY(serials.size() >= 4);
        // The sorted serials must be exactly 1..n. {3,1,2} sorts to 1,2,3 and passes; {1,3} fails
        // at index 1, and so would a repeated serial.
        for (auto it = serials.begin(); it != serials.end(); ++it) {
            QList<int> s = it.value();
            std::sort(s.begin(), s.end());
            for (int i = 0; i < s.size(); ++i)
                QCOMPARE(s[i], i + 1);
        }
    }

    void archiveAndLiveKeepApart()
    {
        // No document code and no F_ID may appear in both the live and the archive tables, and
        // archived lines must belong to archived orders.
        QCOMPARE(env->count("t_kaiDanD", "F_KDcode in (select F_KDcode from t_kaiDanDold)"), 0);
        QCOMPARE(env->count("t_YuDingD", "F_YDcode in (select F_YDcode from t_YuDingDold)"), 0);
        QCOMPARE(env->count("t_kaiDanDetailold", "F_KDcode not in (select F_KDcode from t_kaiDanDold)"), 0);
        QCOMPARE(env->count("t_kaiDanD", "F_ID in (select F_ID from t_kaiDanDold)"), 0);
        QCOMPARE(env->count("t_kaiDanDetail", "F_ID in (select F_ID from t_kaiDanDetailold)"), 0);
        // Archived reservations were seated (2) or freed on the board (0); a seated one names its order.
        QCOMPARE(env->count("t_YuDingDold", "F_status not in (0, 2)"), 0);
        // Archived reservations with status 2 must match, one for one in count, the orders
        // (archived or live) that name a reservation.
        QCOMPARE(env->value("select count(*) from t_YuDingDold where F_status = 2").toInt(),
                 env->value("select count(*) from (select F_YDcode from t_kaiDanDold where F_YDcode <> '' union all "
                            "select F_YDcode from t_kaiDanD where F_YDcode <> '') as seated").toInt());
        // A new live row never takes an identity an archived row keeps.
        QVERIFY(env->exec("insert into t_kaiDanD(F_KDcode) values('KD202403999')"));
        // Inserting a live row without an F_ID must yield an identity above every archived one, so
        // later saves cannot collide with the archive.
        QVERIFY(env->value("select max(F_ID) from t_kaiDanD").toInt()
                > env->value("select max(F_ID) from t_kaiDanDold").toInt());
        QVERIFY(env->exec("insert into t_YuDingD(F_YDcode) values('YD202403999')"));
        QVERIFY(env->value("select max(F_ID) from t_YuDingD").toInt()
                > env->value("select max(F_ID) from t_YuDingDold").toInt());
    }

    void settledOrdersAddUp()
    {
        // One row per archived order, with its settlement left-joined. Indexes: 1 consumption, 2
        // waived amount, 3 receivable, 7 sum of lines, 8 to 10 and 12 and 14 taken from the
        // settlement.
        const QList<QVariantList> orders =
            rows("select o.F_KDcode, o.F_XFprice, o.F_MLprice, o.F_YSprice, o.F_status, o.F_JZcode, o.F_JZstatus, "
                 "(select sum(d.F_totalprice) from t_kaiDanDetailold d where d.F_KDcode = o.F_KDcode), "
                 "j.F_YSprice, j.F_JZflag, j.F_KDcode, o.F_HYcode, j.F_HyCode, o.F_AddJF, j.F_AddJF "
                 "from t_kaiDanDold o left join t_jieZ j on j.F_JZcode = o.F_JZcode");
        // Equal counts mean every archived order has a settlement row.
        QCOMPARE(orders.size(), env->count("t_jieZ"));
        int waived = 0;
        for (const QVariantList& r : orders) {
            const QString kd = r[0].toString();
            // Consumption must equal the sum of its lines, and receivable must equal consumption
            // minus the waived amount; for example, 120 − 20 = 100. The settlement must bill that
            // same receivable.
            QVERIFY2(same(r[1].toDouble(), r[7].toDouble()), qPrintable(kd));
            QVERIFY2(same(r[3].toDouble(), r[1].toDouble() - r[2].toDouble()), qPrintable(kd));
            QCOMPARE(r[4].toInt(), 1);
            QVERIFY2(same(r[8].toDouble(), r[3].toDouble()), qPrintable(kd));
            // The settlement's flag is 1 exactly when the order's F_JZstatus is 2. Its order code,
            // member card and added points must match the order.
            QCOMPARE(r[9].toInt(), r[6].toInt() == 2 ? 1 : 0);
            QCOMPARE(r[10].toString(), kd);
            QCOMPARE(r[12].toString(), r[11].toString());
            QVERIFY(same(r[13].toDouble(), r[14].toDouble()));
            // At least one order must waive something, so the subtraction above is actually
            // exercised.
            waived += r[2].toDouble() > 0;
        }
        QVERIFY(waived > 0);
        // Each line total must equal price × amount, in both the archive and the live tables.
        QCOMPARE(env->count("t_kaiDanDetailold", "abs(F_totalprice - F_price * F_amount) > 1e-9"), 0);
        QCOMPARE(env->count("t_kaiDanDetail", "abs(F_totalprice - F_price * F_amount) > 1e-9"), 0);
        // Lines are ordered between opening and settlement.
        QCOMPARE(env->count("t_kaiDanDetailold d join t_kaiDanDold o on o.F_KDcode = d.F_KDcode",
                            "d.F_date < o.F_KDtime or d.F_date > o.F_JZtime"),
                 0);
    }

    void memberFiguresFollowTheRules()
    {
        // Card settlements and top-up records must both exist, and every member status must be one
        // of the two fixed texts.
        QVERIFY(env->count("t_jieZ", "F_JZflag = 1") > 0);
        QVERIFY(env->count("t_xuFeiRec") > 0);
        QVERIFY(env->count("t_member", "F_HYstatus not in (?, ?)", {QStringLiteral("可  用"), QStringLiteral("不可用")})
                == 0);
        // Per member: balance (1) = top-ups (6) − card payments (7), so 500 topped up and 320 paid
        // by card leave 180. Consumption (2) = starting consumption (3) + all settlements (8).
        // Points (4) = starting points (5) + points added (9).
        const QList<QVariantList> members = rows(
            "select m.F_hycode, m.F_beginJE, m.F_hyXF, m.F_beginXF, m.F_hyJF, m.F_beginJF, "
            "coalesce((select sum(F_YHprice) from t_xuFeiRec x where x.F_HYcode = m.F_hycode), 0), "
            "coalesce((select sum(F_YSprice) from t_jieZ j where j.F_HyCode = m.F_hycode and j.F_JZflag = 1), 0), "
            "coalesce((select sum(F_YSprice) from t_jieZ j where j.F_HyCode = m.F_hycode), 0), "
            "coalesce((select sum(F_AddJF) from t_jieZ j where j.F_HyCode = m.F_hycode), 0), "
            "m.F_jibie, m.F_rate, (select F_rate from T_jibie where F_name = m.F_jibie), m.F_type "
            "from t_member m");
        // The 25 members of smallSize().
        QCOMPARE(members.size(), 25);
        for (const QVariantList& r : members) {
            const QString card = r[0].toString();
            QVERIFY2(same(r[1].toDouble(), r[6].toDouble() - r[7].toDouble()), qPrintable(card));
            QVERIFY2(same(r[2].toDouble(), r[3].toDouble() + r[8].toDouble()), qPrintable(card));
            QVERIFY2(same(r[4].toDouble(), r[5].toDouble() + r[9].toDouble()), qPrintable(card));
            // The level must be set and the member's rate must equal that level's rate. F_type
            // must name exactly one 'goodtype' code in t_treecode.
            QVERIFY2(!r[10].toString().isEmpty() && same(r[11].toDouble(), r[12].toDouble()), qPrintable(card));
            QVERIFY2(env->count("t_treecode", "F_likecode = ? and F_flag = 'goodtype'", {r[13]}) == 1,
                     qPrintable(r[13].toString()));
        }
        // Settlements of a card name a member, and a member's orders carry the card.
        QCOMPARE(env->count("t_jieZ", "F_HyCode <> '' and F_HyCode not in (select F_hycode from t_member)"), 0);
        // Settlements naming a card must name an existing member, and archived orders flagged as
        // member orders must carry a card.
        QCOMPARE(env->count("t_kaiDanDold", "F_IFhuiY = 1 and F_HYcode = ''"), 0);
    }

    void handoversChain()
    {
        // Shifts are read in F_ID order so that each can be compared with the one before it.
        const QList<QVariantList> shifts = rows("select F_fromDate, F_toDate, F_beginPrice, F_enterPrice, F_SJprice, "
                                                "F_BCprice, F_endPrice from JiaoBanR order by F_ID");
        QVERIFY(shifts.size() > 100);
        // The first shift starts on the fixed moment 2000-01-01 00:00:01 with an opening of 0.
        QCOMPARE(shifts.first()[0].toString(), QString("2000-01-01 00:00:01"));
        QCOMPARE(shifts.first()[2].toDouble(), 0.0);
        for (int i = 0; i < shifts.size(); ++i) {
            const QVariantList& r = shifts[i];
            if (i > 0) {
                // Each shift must start where the previous one ended, and must open with the
                // previous shift's closing amount.
                QCOMPARE(r[0].toString(), shifts[i - 1][1].toString());
                QVERIFY(same(r[2].toDouble(), shifts[i - 1][6].toDouble()));
            }
            // Takings are the receivables settled inside the shift's bounds, both ends included.
            const double takings = env->value("select coalesce(sum(F_YSprice), 0) from t_jieZ where F_JZdate >= ? "
                                              "and F_JZdate <= ?",
                                              {r[0], r[1]})
                                       .toDouble();
            QVERIFY(same(r[3].toDouble(), takings));
            // Closing = opening + takings − F_SJprice + F_BCprice; for example, 100 + 500 − 450 +
            // 0 = 150.
            QVERIFY(same(r[6].toDouble(), r[2].toDouble() + r[3].toDouble() - r[4].toDouble() + r[5].toDouble()));
        }
    }

    void catalogueStaffAndOperators()
    {
        // Service goods exist and have no stock bookings.
        QVERIFY(env->count("t_Goods", "F_type = ?", {QStringLiteral("服务类")}) > 0);
        QCOMPARE(env->count("T_goodJHrec", "F_GoodCode in (select F_code from t_Goods where F_type = ?)",
                            {QStringLiteral("服务类")}),
                 0);
        // Stock is what the bookings brought in minus what they sent back.
        QCOMPARE(env->count("t_Goods g", "abs(g.F_amount - coalesce((select sum(F_amount * F_OperFlag) from "
                                         "T_goodJHrec b where b.F_GoodCode = g.F_code), 0)) > 1e-9"),
                 0);
        QCOMPARE(env->count("t_Goods", "F_unit not in (select F_name from t_code where F_type = 'unit')"), 0);
        // The 40 goods of smallSize(), with distinct codes. Units, duties and departments must all
        // come from t_code.
        QCOMPARE(env->value("select count(distinct F_code) from t_Goods").toInt(), 40);
        QCOMPARE(env->count("t_employee", "F_Duty not in (select F_name from t_code where F_type = 'empduty') or "
                                          "F_Dept not in (select F_name from t_code where F_type = 'dept')"),
                 0);
        // Employee codes start at "001", and both waiters and cashiers must be present.
        QCOMPARE(env->value("select min(F_Code) from t_employee").toString(), QString("001"));
        QVERIFY(env->count("t_employee", "F_Duty = ?", {QStringLiteral("服务员")}) > 0);
        QVERIFY(env->count("t_employee", "F_Duty = ?", {QStringLiteral("收银员")}) > 0);
        // Grants name real operators and permissions; the administrator needs none.
        QVERIFY(env->value("select count(distinct F_OperName) from OperLimit").toInt() >= 2);
        QCOMPARE(env->count("OperLimit", "F_OperName not in (select F_Name from OperList) or "
                                         "F_lmtName not in (select F_name from Limits) or lower(F_OperName) = 'admin'"),
                 0);
        // Orders name staff and operators that exist.
        QCOMPARE(env->count("t_kaiDanDold", "F_FWemp not in (select F_Name from t_employee) or "
                                            "F_operEmp not in (select F_Name from OperList)"),
                 0);
    }

    void sameSizeSameData()
    {
        // The digest joins the order count, the total takings, the table codes with their states,
        // and the member balances. Ordering the inner selects by F_ID makes group_concat's text
        // depend only on the data.
        const QString digest = "select (select count(*) from t_kaiDanDold) || '/' || (select sum(F_YSprice) from t_jieZ)"
                               " || '/' || (select group_concat(F_CZcode || F_status, ',') from (select * from t_czInfo order by F_ID) as c)"
                               " || '/' || (select group_concat(F_hycode || ':' || F_beginJE, ',') from (select * from t_member order by F_ID) as m)";
        // Taken before `other` is built, while the shared connection is still this test's own
        // database.
        const QString first = env->value(digest).toString();
        TestEnv other;
        // Fixed again to the same moment, so the second fill sees the same clock as the first one
        // did in init().
        Clock::setFixed(QDateTime(QDate(2024, 3, 10), QTime(14, 0)));
        fill(smallSize());
        QCOMPARE(other.value(digest).toString(), first);
    }

    void refusesAFilledDatabase()
    {
        // A second fill must fail with an error text and leave the orders and halls as they were.
        const int orders = env->count("t_kaiDanDold");
        QSqlDatabase db = Db::connection();
        QString error;
        QVERIFY(!DemoData::fill(db, smallSize(), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(env->count("t_kaiDanDold"), orders);
        QCOMPARE(env->count("t_ctInfo"), 3);
    }

    // One month at 60 orders a day. The expected width is 8 + max(3, digits of the month's count):
    // 434 orders gives 11 characters, 1200 gives 12, and every number in the month has that width.
    void busyMonthsWidenTheSerial()
    {
        // More than 999 orders in a month: the month's serials get four digits, all of them.
        TestEnv other;
        Clock::setFixed(QDateTime(QDate(2024, 3, 10), QTime(14, 0)));
        DemoSize s = smallSize();
        s.months = 1;
        s.ordersPerDay = 60;
        s.tablesPerHall = 20;
        fill(s);
        const QList<QVariantList> months =
            rows("select j.m, count(*), min(length(j.F_JZcode)), max(length(j.F_JZcode)), max(j.F_JZcode), "
                 "(select k.F_JZcode from t_jieZ k where substr(k.F_JZcode, 1, 8) = j.m "
                 "order by k.F_JZdate desc, k.F_ID desc limit 1) "
                 "from (select substr(F_JZcode, 1, 8) as m, F_JZcode from t_jieZ) as j group by j.m");
        bool wide = false;
        for (const QVariantList& r : months) {
            const int count = r[1].toInt();
            const int width = 8 + qMax(3, int(QString::number(count).size()));
            QCOMPARE(r[2].toInt(), width);
            QCOMPARE(r[3].toInt(), width);
            // With equal widths, text order equals numeric order, so the latest settlement must
            // hold the greatest code.
            QCOMPARE(r[4].toString(), r[5].toString()); // the month's last number is its greatest
            wide = wide || count > 999;
        }
        // At least one month must pass 999 orders, and no code may repeat.
        QVERIFY(wide);
        QCOMPARE(other.value("select count(*) - count(distinct F_JZcode) from t_jieZ").toInt(), 0);
    }
};

// Registers the class, so the folder's test program runs it.
HEWU_TEST(TestDemoData)
#include "test_demodata.moc"
