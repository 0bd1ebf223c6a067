// Times the table status board on a large restaurant: 2,000 tables in 10 halls, an open
// order on every occupied table and a year of settled orders in the archives.
//   bench_board [rounds]      (runs headless; QT_QPA_PLATFORM defaults to offscreen)
#include "data/apppaths.h"
#include "data/database.h"
#include "data/prompts.h"
#include "data/schema.h"
#include "data/session.h"
#include "frontdesk/canzhuostatus.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Messages go to the terminal; no dialog ever waits.
class QuietPrompts : public DesktopPrompts {
public:
    int message(const QString& text, int kind) override
    {
        std::fprintf(stderr, "message (%d): %s\n", kind, qPrintable(text));
        return 1;
    }
    void errorBox(const QString& text, const QString& title) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
};

constexpr int kHalls = 10;
constexpr int kTablesPerHall = 200;
constexpr int kOrdersPerDay = 150;
constexpr int kLinesPerOrder = 6;
constexpr int kOpenLines = 8;

QString hallName(int h) { return QStringLiteral("餐厅%1").arg(h + 1, 2, 10, QChar('0')); }
QString tableCode(int h, int t) { return QString("%1%2").arg(h).arg(t, 3, 10, QChar('0')); }
// Per hall: 40% free, 20% reserved, 30% occupied, 10% out of service.
int tableStatus(int t)
{
    const int r = t % 10;
    return r < 4 ? 0 : r < 6 ? 1 : r < 9 ? 2 : 3;
}

bool run(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (q.exec())
        return true;
    std::fprintf(stderr, "insert failed: %s\n", qPrintable(q.lastError().text()));
    return false;
}

bool fill()
{
    QSqlDatabase db = Db::connection();
    Transaction t;
    QSqlQuery hall(db), table(db), yd(db), kd(db), line(db), kdOld(db), lineOld(db), ydOld(db), jz(db);
    hall.prepare("insert into t_ctInfo(F_name,F_num) values(?,?)");
    table.prepare("insert into t_czInfo(F_CTname,F_CZcode,F_num,F_price,F_mem,F_flag,F_status) values(?,?,?,?,?,0,?)");
    yd.prepare("insert into t_YuDingD(F_YDcode,F_CTname,F_CZcode,F_YDtime,F_DDtime,F_BLtime,F_status,F_KHname,"
               "F_KHphone,F_memo1,F_operEmp,F_IFhuiY,F_HYcode) values(?,?,?,?,?,?,1,?,?,?,'admin',0,'')");
    kd.prepare("insert into t_kaiDanD(F_KDcode,F_CTname,F_CZcode,F_ZDXFprice,F_KHname,F_KHphone,F_KHnum,F_FWemp,"
               "F_KDtime,F_YDcode,F_IFhuiY,F_HYcode,F_memo1,F_status,F_operEmp) values(?,?,?,'200',?,?,4,?,?,'',0,'','',0,'admin')");
    const QString lineSql = "insert into %1(F_KDcode,F_czCode,F_ctName,F_KHname,F_KHphone,F_goodCode,F_goodName,"
                            "F_unit,F_rate,F_amount,F_price,F_totalprice,F_memo1,F_date,F_YWemp) "
                            "values(?,?,?,'','',?,?,'份',1,?,?,?,'',?,'admin')";
    line.prepare(lineSql.arg("t_kaiDanDetail"));
    // Archive rows carry the live F_ID explicitly.
    kdOld.prepare("insert into t_kaiDanDold(F_ID,F_KDcode,F_CTname,F_CZcode,F_ZDXFprice,F_KHname,F_KHnum,F_FWemp,"
                  "F_KDtime,F_YDcode,F_IFhuiY,F_status,F_operEmp,F_JZcode,F_JZtime,F_XFprice,F_MLprice,F_YSprice,"
                  "F_JZstatus,F_SKtype,F_SKemp) values(?,?,?,?,'200','',4,'',?,'',0,1,'admin',?,?,?,0,?,1,'现金','')");
    lineOld.prepare("insert into t_kaiDanDetailold(F_ID,F_KDcode,F_czCode,F_ctName,F_KHname,F_KHphone,F_goodCode,"
                    "F_goodName,F_unit,F_rate,F_amount,F_price,F_totalprice,F_memo1,F_date,F_flag,F_YWemp) "
                    "values(?,?,?,?,'','',?,?,'份',1,?,?,?,'',?,1,'admin')");
    ydOld.prepare("insert into t_YuDingDold(F_ID,F_YDcode,F_CTname,F_CZcode,F_YDtime,F_DDtime,F_BLtime,F_status,"
                  "F_KHname,F_KHphone,F_memo1,F_operEmp,F_IFhuiY) values(?,?,?,?,?,?,?,2,'','','','admin',0)");
    jz.prepare("insert into t_jieZ(F_JZcode,F_JZdate,F_CZcode,F_KDcode,F_SKtype,F_YSprice,F_AddJF,F_KHZFprice,"
               "F_ZLprice,F_operEmp,F_HyCode,F_JZflag) values(?,?,?,?,'现金',?,0,?,0,'admin','',0)");

    const QDateTime now(QDate(2024, 12, 31), QTime(12, 0));
    auto ts = [](const QDateTime& d) { return d.toString("yyyy-MM-dd HH:mm:ss"); };
    int lineId = 1, orderSeq = 0, ydSeq = 0;

    for (int h = 0; h < kHalls; ++h) {
        if (!run(hall, {hallName(h), kTablesPerHall * 4}))
            return false;
        for (int i = 0; i < kTablesPerHall; ++i) {
            const QString code = tableCode(h, i);
            const int status = tableStatus(i);
            if (!run(table, {hallName(h), code, "4", 200, QString(), status}))
                return false;
            if (status == 1
                && !run(yd, {QString("YD202412%1").arg(++ydSeq, 4, 10, QChar('0')), hallName(h), code,
                             ts(now.addSecs(-3600)), ts(now.addSecs(3600 * 6)), ts(now.addSecs(3600 * 7)),
                             QStringLiteral("客人%1").arg(ydSeq), "13800000000", QStringLiteral("靠窗")}))
                return false;
            if (status == 2) {
                const QString kdCode = QString("KD2024129%1").arg(++orderSeq, 3, 10, QChar('0'));
                if (!run(kd, {kdCode, hallName(h), code, QStringLiteral("客人"), "13900000000", QStringLiteral("小张"),
                              ts(now.addSecs(-1800))}))
                    return false;
                for (int l = 0; l < kOpenLines; ++l)
                    if (!run(line, {kdCode, code, hallName(h), QString("G%1").arg(l), QStringLiteral("菜品%1").arg(l),
                                    2.0, 18.5, 37.0, ts(now.addSecs(-1700 + l * 60))}))
                        return false;
            }
        }
    }

    // A year of settled orders, their lines, settlements and seated reservations.
    int archived = 0;
    for (int day = 365; day >= 1; --day) {
        const QDateTime d0 = now.addDays(-day);
        for (int o = 0; o < kOrdersPerDay; ++o) {
            ++archived;
            const int h = archived % kHalls, t = (archived * 7) % kTablesPerHall;
            const QString code = tableCode(h, t);
            const QString kdCode = QString("KD%1%2").arg(d0.toString("yyyyMM")).arg(archived, 6, 10, QChar('0'));
            const QString jzCode = QString("JZ%1%2").arg(d0.toString("yyyyMM")).arg(archived, 6, 10, QChar('0'));
            const QDateTime opened = d0.addSecs(o * 300), settled = opened.addSecs(3600);
            const double total = kLinesPerOrder * 37.0;
            if (!run(kdOld, {archived, kdCode, hallName(h), code, ts(opened), jzCode, ts(settled), total, total}))
                return false;
            for (int l = 0; l < kLinesPerOrder; ++l)
                if (!run(lineOld, {lineId++, kdCode, code, hallName(h), QString("G%1").arg(l),
                                   QStringLiteral("菜品%1").arg(l), 2.0, 18.5, 37.0, ts(opened.addSecs(l * 60))}))
                    return false;
            if (!run(jz, {jzCode, ts(settled), code, kdCode, total, total}))
                return false;
            if (o % 5 == 0
                && !run(ydOld, {archived, QString("YD%1%2").arg(d0.toString("yyyyMM")).arg(archived, 6, 10, QChar('0')),
                                hallName(h), code, ts(opened.addDays(-1)), ts(opened), ts(opened.addSecs(1800))}))
                return false;
        }
    }
    std::printf("data: %d halls, %d tables, %d open orders with %d lines each, %d archived orders with %d lines\n",
                kHalls, kHalls * kTablesPerHall, orderSeq, kOpenLines, archived, lineId - 1);
    return t.commit();
}

struct Stats {
    double min, median, max;
};
Stats stats(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.first(), v[v.size() / 2], v.last()};
}
void print(const char* what, const QList<double>& samples)
{
    const Stats s = stats(samples);
    std::printf("%-52s n=%3lld  min %7.2f ms  median %7.2f ms  max %7.2f ms\n", what, qlonglong(samples.size()), s.min,
                s.median, s.max);
}

void explain(const QString& sql, const QVariantList& params)
{
    QSqlQuery q(Db::connection());
    q.prepare("explain query plan " + sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    q.exec();
    QStringList plan;
    while (q.next())
        plan << q.value(3).toString();
    std::printf("  %s\n    -> %s\n", qPrintable(sql), qPrintable(plan.join(" ; ")));
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    HewuInitResources();
    const int rounds = argc > 1 ? QString(argv[1]).toInt() : 5;
    QuietPrompts prompts;
    Prompts::install(&prompts);

    QTemporaryDir dir;
    const QString path = dir.filePath("bench.mdb");
    QString error;
    if (!Schema::buildDatabaseFile(path, &error) || !Db::open(path, &error)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(error));
        return 1;
    }
    Login().OperName = "admin";
    QElapsedTimer fillTime;
    fillTime.start();
    if (!fill())
        return 1;
    std::printf("filled in %.1f s\n", fillTime.elapsed() / 1000.0);

    std::printf("query plans:\n");
    explain("select F_CZcode, F_status from t_czInfo where (1=1) and (F_status in (0,1,2,3,5)) and F_CTname = ? "
            "order by F_CZcode", {hallName(3)});
    explain("select count(*) from t_czInfo where F_status = 2 and F_CTname = ?", {hallName(3)});
    explain("select F_KDcode from t_kaiDanD where F_CZcode = ? order by F_KDcode desc limit 1", {tableCode(3, 6)});
    explain("select * from t_kaiDanDetail where F_czCode = ? and F_KDcode = ? order by F_ID", {tableCode(3, 6), "x"});
    explain("select * from t_YuDingD where F_CZcode = ? order by F_ID", {tableCode(3, 4)});

    TfrmCanZhuoStatus board;
    board.resize(1010, 640);
    QElapsedTimer openTime;
    openTime.start();
    board.show();
    app.processEvents();
    std::printf("board opened and painted in %.2f ms\n", openTime.nsecsElapsed() / 1e6);

    auto* tabs = board.findChild<QTabBar*>("TCroom");
    auto* list = board.findChild<QListWidget*>("lvRoom");
    auto* allHalls = board.findChild<QCheckBox*>("cbTotal");

    auto timeTabs = [&](const char* what) {
        QList<double> load, painted;
        for (int r = 0; r < rounds; ++r)
            for (int i = 1; i <= tabs->count(); ++i) {
                QElapsedTimer t;
                t.start();
                tabs->setCurrentIndex(i % tabs->count());
                load << t.nsecsElapsed() / 1e6;
                board.repaint();
                app.processEvents();
                painted << t.nsecsElapsed() / 1e6;
            }
        std::printf("%s\n", what);
        print("  tab change: load tables + counts", load);
        print("  tab change: ... + layout and paint", painted);
    };
    timeTabs("counts over all halls (所有餐厅 ticked):");
    allHalls->setChecked(false);
    timeTabs("counts of the shown hall:");

    QList<double> select, selectPainted;
    for (int r = 0; r < rounds; ++r)
        for (int h = 0; h < tabs->count(); ++h) {
            tabs->setCurrentIndex(h);
            app.processEvents();
            for (int i = 0; i < list->count(); ++i) {
                if (!list->item(i)->text().endsWith(QStringLiteral("占用")) || i % 5 != r % 5)
                    continue;
                QElapsedTimer t;
                t.start();
                list->setCurrentItem(list->item(i));
                select << t.nsecsElapsed() / 1e6;
                board.repaint();
                app.processEvents();
                selectPainted << t.nsecsElapsed() / 1e6;
            }
        }
    std::printf("selecting an occupied table:\n");
    print("  select: details + consumption (8 lines)", select);
    print("  select: ... + layout and paint", selectPainted);

    Prompts::install(nullptr);
    return 0;
}
