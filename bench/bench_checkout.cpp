// Times the front desk's two heaviest saves on demo restaurants with one and with five years of
// archived orders: the settlement of an order of 20 lines paid from a member's card (number
// drawn, order stamped, table freed, settlement written, the member's totals recomputed from
// the history, lines and order archived, all in one transaction) and the save of 20 new
// consumption lines. Beside them it times a single durable commit on the same file, the floor
// any write transaction stands on.
//   bench_checkout [rounds] [orders per day]     (runs headless)
#include "data/apppaths.h"
#include "data/codes.h"
#include "data/database.h"
#include "tools/demodata.h"
#include "widgets/prompts.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/sql.h"
#include "frontdesk/services/consumption.h"
#include "frontdesk/services/orders.h"
#include "frontdesk/services/settlements.h"
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Writes every message with its kind to stderr and answers 1, so a prompt raised during a timed
// save never waits for a user.
class QuietPrompts : public DesktopPrompts {
public:
    int message(const QString& text, int kind) override
    {
        std::fprintf(stderr, "message (%d): %s\n", kind, qPrintable(text));
        return 1;
    }
};

// The first column of the first row, or an invalid QVariant when Sql::value yields nothing.
QVariant first(const QString& sql, const QVariantList& params = {})
{
    return Sql::value(sql, params).valueOr(QVariant());
}

// The upper middle after sorting, and 0 for an empty list. For example, 3, 1, 2, 5 sorts to 1, 2,
// 3, 5, and index 2 gives 3.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

void explain(const QString& sql, const QVariantList& params)
{
    QSqlQuery q;
    // Runs through Sql::run on a default QSqlQuery. Only the first 110 characters of the statement
    // are printed, followed by the detail column of each plan row.
    Sql::run(q, "explain query plan " + sql, params);
    QStringList plan;
    while (q.next())
        plan << q.value(3).toString();
    std::printf("    %s\n      -> %s\n", qPrintable(sql.left(110)), qPrintable(plan.join(" ; ")));
}

// One demo file and what its rounds need: the card, the first 20 goods codes and one free table
// per round. The four lists collect one sample per round, and `ratios` holds each round's settle
// time over its own commit time.
struct Fixture {
    QString path;
    QString card;
    QStringList goods;
    QStringList tables;
    QList<double> commits, settles, lines, ratios;
};

// Builds the demo restaurant of some years into its own file and notes what the rounds use.
void build(Fixture& f, const QString& path, int years, int rounds, int ordersPerDay)
{
    // Each build opens its file and closes it again at the end, so the second build and every
    // round open their own file in turn.
    f.path = path;
    QString error;
    if (!Schema::buildDatabaseFile(path, &error) || !Db::open(path, &error)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(error));
        std::exit(1);
    }
    DemoSize size;
    size.halls = 10;
    size.tablesPerHall = 200;
    // The months grow with the years, so the five-year fixture holds 60 months of archived orders.
    size.months = 12 * years;
    size.ordersPerDay = ordersPerDay;
    size.members = 3000;
    size.employees = 60;
    size.goods = 200;
    QElapsedTimer fill;
    fill.start();
    {
        QSqlDatabase db = Db::connection();
        if (!DemoData::fill(db, size, &error)) {
            std::fprintf(stderr, "demo data: %s\n", qPrintable(error));
            std::exit(1);
        }
    }
    // The busiest usable card: the most settlements to sum.
    f.card = first(QStringLiteral("select j.F_HyCode from t_jieZ j join t_member m on m.F_hycode = j.F_HyCode "
                                  "where m.F_HYstatus <> '不可用' and m.F_useFlag = 0 "
                                  "group by j.F_HyCode order by count(*) desc limit 1"))
                 .toString();
    std::printf("%d year(s): filled in %.0f s; %s archived orders, %s archived lines, %s settlements; card %s with %s "
                "settlements\n",
                years, fill.elapsed() / 1000.0, qPrintable(first("select count(*) from t_kaiDanDold").toString()),
                qPrintable(first("select count(*) from t_kaiDanDetailold").toString()),
                qPrintable(first("select count(*) from t_jieZ").toString()), qPrintable(f.card),
                qPrintable(first("select count(*) from t_jieZ where F_HyCode = ?", {f.card}).toString()));
    // Collects the first column of every row as text, or an empty list when the query fails.
    auto texts = [](const QString& sql, const QVariantList& params) {
        return Sql::rows<QString>(sql, params, [](const QSqlQuery& q) { return q.value(0).toString(); })
            .valueOr({});
    };
    f.goods = texts("select F_code from t_Goods order by F_code limit 20", {});
    // Free tables (F_status 0) in code order, at most `rounds` of them. Round i uses
    // f.tables.value(i).
    f.tables = texts("select F_CZcode from t_czInfo where F_status = 0 order by F_CZcode limit ?", {rounds});
    Db::close();
}

// One round on the fixture's file: a durable commit, an order opened (not timed), 20 lines
// saved, the order settled from the card.
void round(Fixture& f, int i)
{
    // Every round reopens the file, so the two fixtures never hold connections at the same time.
    Db::open(f.path);
    double commit = 0;
    {
        QElapsedTimer t;
        t.start();
        // The timer runs from before the Transaction is built until finish returns. The
        // Transaction's destruction at the end of the scope is not counted.
        Transaction tx;
        tx.finish(Sql::exec("insert into LogRec(F_EmpName,F_OperType,F_OperDate) "
                            "values('bench','commit','2000-01-01 00:00:00')"));
        commit = t.nsecsElapsed() / 1e6;
    }
    Order o;
    // Opening the order is not timed. It carries the fixture's table, its hall and its card.
    o.kdCode = Orders::nextCode().valueOr({});
    o.czCode = f.tables.value(i);
    o.ctName = first("select F_CTname from t_czInfo where F_CZcode = ?", {o.czCode}).toString();
    o.khName = QStringLiteral("基准");
    o.ifHuiY = true;
    o.hyCode = f.card;
    o.operEmp = "admin";
    if (Orders::save(o).status != Orders::SaveStatus::Saved) {
        std::fprintf(stderr, "opening failed\n");
        std::exit(1);
    }
    Consumption::Changes changes;
    // The 20 lines cycle through the goods by g modulo their count. Prices run from 10.1 to 29.1
    // and quantities repeat 1, 2, 3: g = 4 gives price 14.1 and quantity 2.
    for (int g = 0; g < 20; ++g)
        changes.inserts << Consumption::newLine(o, f.goods.value(g % f.goods.size()), QStringLiteral("菜"),
                                                QStringLiteral("份"), 10.1 + g, 1 + g % 3, "admin",
                                                QDateTime::currentDateTime());
    {
        QElapsedTimer t;
        t.start();
        if (!Consumption::save(o.kdCode, changes)) {
            std::fprintf(stderr, "line save failed\n");
            std::exit(1);
        }
        f.lines << t.nsecsElapsed() / 1e6;
    }
    // The settled amount is the sum of totalPrice as newLine computed it for each inserted line.
    double total = 0;
    for (const OrderLine& l : changes.inserts)
        total += l.totalPrice;
    {
        QElapsedTimer t;
        t.start();
        Settlement s;
        s.jzCode = Settlements::nextCode().valueOr({});
        s.jzDate = QDateTime::currentDateTime();
        s.czCode = o.czCode;
        s.kdCode = o.kdCode;
        s.khName = o.khName;
        s.xfPrice = total;
        s.mlPrice = 0.5;
        // ysPrice is whatever amountDue derives from the total and the same 0.5 that goes into
        // mlPrice.
        s.ysPrice = Settlements::amountDue(total, 0.5);
        s.xfType = "10";
        s.addJF = Settlements::pointsFor(total, "10", 0);
        s.operEmp = "admin";
        s.hyCode = f.card;
        s.jzFlag = SettlementPayment::FromCard;
        if (Settlements::settle(s).status != Settlements::Status::Settled) {
            std::fprintf(stderr, "settlement failed\n");
            std::exit(1);
        }
        // The settle time also covers drawing the number, amountDue and pointsFor, since the timer
        // starts before they run.
        const double settle = t.nsecsElapsed() / 1e6;
        f.settles << settle;
        f.commits << commit;
        // The ratio is taken per round and its median reported later. That is not the same as the
        // ratio of the two medians.
        f.ratios << settle / commit;
    }
    Db::close();
}

void plans(Fixture& f)
{
    Db::open(f.path);
    std::printf("query plans of the settlement's reads:\n");
    // "KD" plus yyyyMM is 8 characters, which is why the code must be longer than 8 and the
    // sequence part is read with substr from position 9. The glob keeps only suffixes made wholly
    // of digits.
    const QString month = "KD" + QDate::currentDate().toString("yyyyMM");
    explain("select c from (select F_KDcode as c from t_kaiDanD where F_KDcode like ? and length(F_KDcode) > ? and "
            "substr(F_KDcode, ?) not glob '*[^0-9]*' union all select F_KDcode as c from t_kaiDanDold where F_KDcode "
            "like ? and length(F_KDcode) > ? and substr(F_KDcode, ?) not glob '*[^0-9]*') order by length(c) desc, "
            "c desc limit 1",
            {month + "%", 8, 9, month + "%", 8, 9});
    // Looks for the month's first code on any other row (F_ID other than 0) and in the archive.
    explain("select 1 from t_kaiDanD where F_KDcode = ? and F_ID <> ? union all select 1 from t_kaiDanDold where "
            "F_KDcode = ? limit 1",
            {month + "001", 0, month + "001"});
    explain("select * from t_member where F_hycode = ?", {f.card});
    explain("select sum(F_YSprice) from t_jieZ where F_HyCode = ?", {f.card});
    explain("select sum(F_YSprice) from t_jieZ where F_JZflag = 1 and F_HyCode = ?", {f.card});
    explain("select sum(F_YHprice) from t_xuFeiRec where F_HYcode = ?", {f.card});
    explain("select * from t_kaiDanDetail where F_KDcode = ?", {"x"});
    explain("select sum(F_YSprice) from t_jieZ where F_JZdate >= ? and F_JZdate <= ?",
            {"2024-01-01 00:00:00", "2024-01-01 08:00:00"});
    Db::close();
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    HewuInitResources();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // 15 rounds and 274 orders a day unless the arguments give other numbers.
    const int rounds = argc > 1 ? QString(argv[1]).toInt() : 15;
    const int perDay = argc > 2 ? QString(argv[2]).toInt() : 274;
    QuietPrompts prompts;
    Prompts::install(&prompts);
    Login().OperName = "admin";
    QTemporaryDir dir;
    Fixture one, five;
    build(one, dir.filePath("one.mdb"), 1, rounds, perDay);
    // Both files are built before any round runs. The plans are printed for the five-year file
    // only.
    build(five, dir.filePath("five.mdb"), 5, rounds, perDay);
    plans(five);
    // The two files take turns, so that both meet the same disk.
    for (int i = 0; i < rounds; ++i) {
        round(one, i);
        round(five, i);
    }
    // Pointers in the pairs let the loop read each Fixture without copying its lists.
    for (const auto& [name, f] : {std::pair<const char*, Fixture*>{"one year", &one}, {"five years", &five}})
        std::printf("%-10s medians of %d rounds: durable commit %6.2f ms, save of 20 lines %6.2f ms, checkout of 20 "
                    "lines from the card %6.2f ms, checkout / commit %.2f\n",
                    name, rounds, median(f->commits), median(f->lines), median(f->settles), median(f->ratios));
    // The targets are only printed. The exit status is 0 whatever the ratios turn out to be.
    std::printf("five years / one year: checkout %.2f, line save %.2f   (target within 1.2)\n",
                median(five.settles) / median(one.settles), median(five.lines) / median(one.lines));
    std::printf("checkout / durable commit: %.2f at one year, %.2f at five years   (target within 3)\n",
                median(one.ratios), median(five.ratios));
    Prompts::install(nullptr);
    return 0;
}
