/*
 * Fills a freshly built restaurant database with demonstration data drawn from a seeded random
 * generator. The data covers halls and tables, a menu with stock bookings, staff and operators,
 * and members with card top-ups. It also covers booked and walk-in orders over a period of months
 * ending today, shift handovers, an operation log and today's open orders. Generator first checks
 * that the database is empty and that the sizes fit. It then builds all reference data and plans
 * every order and reservation in memory, numbers them by time, and only then writes rows through
 * Stmt, so codes and ids follow time order. A failing statement throws Failure, which fillRows
 * turns into an error text; fillInTransaction rolls back, and fill relaxes the SQLite sync and
 * cache settings for the run and restores them afterwards.
 */
#include "tools/demodata.h"
#include "data/helperlib.h"
#include "data/clock.h"
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Raised by the generator on the first failing statement; fill() rolls back and reports it.
struct Failure {
    // Driver error text, followed by the SQL for statement failures; it becomes the caller's error
    // message.
    QString text;
};

// Member card states written to F_HYstatus; about one member in twenty gets kUnusable.
const QString kUsable = QStringLiteral("可  用");
const QString kUnusable = QStringLiteral("不可用");
// Type name of service goods; writeReference compares against it so services get no stock
// bookings.
const QString kService = QStringLiteral("服务类");
// Seconds per day; times throughout are seconds counted from midnight of day 0, the first history
// day.
const qint64 kDay = 86400;

// One prepared statement, executed once per row with positional values.
class Stmt {
public:
    // Prepares sql once and throws Failure if preparing fails; the query is forward-only since it
    // only inserts or updates.
    Stmt(QSqlDatabase& db, const QString& sql) : m_q(db), m_sql(sql)
    {
        m_q.setForwardOnly(true);
        if (!m_q.prepare(sql))
            throw Failure{m_q.lastError().text() + " | " + sql};
    }
    // Binds the values to placeholders 0, 1, 2, … in list order and executes; the list must supply
    // every placeholder. Each call overwrites the previous call's bindings on the same prepared
    // query.
    void operator()(std::initializer_list<QVariant> values)
    {
        int i = 0;
        for (const QVariant& v : values)
            m_q.bindValue(i++, v);
        if (!m_q.exec())
            throw Failure{m_q.lastError().text() + " | " + m_sql};
    }

private:
    QSqlQuery m_q;
    QString m_sql;
};

// A catalogue entry; empty spec or origin become empty columns, and makeGoods may repeat an entry
// with a variant suffix and another price.
struct GoodDef {
    const char* name;
    double price;
    const char* unit;
    const char* spec;
    const char* origin;
};

// The catalogue, by kind, in the order items are taken.
const std::vector<GoodDef> kHot = {
    {"宫保鸡丁", 38, "份", "", ""},       {"鱼香肉丝", 32, "份", "", ""},     {"红烧肉", 48, "份", "", ""},
    {"水煮鱼", 78, "份", "", ""},         {"糖醋里脊", 42, "份", "", ""},     {"麻婆豆腐", 22, "份", "", ""},
    {"回锅肉", 36, "份", "", ""},         {"清蒸鲈鱼", 88, "份", "约600克", ""}, {"北京烤鸭", 138, "份", "整只", ""},
    {"东坡肘子", 68, "份", "", ""},       {"干锅花菜", 28.5, "份", "", ""},   {"小炒黄牛肉", 58, "份", "", ""},
    {"剁椒鱼头", 88, "份", "", ""},       {"香辣蟹", 128, "份", "", ""},      {"蒜蓉粉丝蒸扇贝", 68, "份", "6只", ""},
    {"京酱肉丝", 36, "份", "", ""},       {"地三鲜", 26.5, "份", "", ""},     {"酸菜鱼", 68, "份", "", ""},
    {"辣子鸡", 48, "份", "", ""},         {"葱爆羊肉", 58, "份", "", ""},     {"油焖大虾", 98, "份", "", ""},
    {"红烧排骨", 58, "份", "", ""},       {"毛血旺", 58, "份", "", ""},       {"干煸豆角", 26, "份", "", ""},
    {"番茄炒蛋", 22.5, "份", "", ""},     {"蚝油生菜", 18, "份", "", ""},     {"清炒时蔬", 18.5, "份", "", ""},
    {"手撕包菜", 18, "份", "", ""},       {"铁板牛柳", 62, "份", "", ""},     {"孜然羊肉", 58, "份", "", ""},
    {"梅菜扣肉", 48, "份", "", ""},       {"啤酒鸭", 58, "份", "", ""},       {"水煮牛肉", 62, "份", "", ""},
    {"香煎带鱼", 48, "份", "", ""},       {"白灼虾", 88, "份", "", ""},       {"蒜蓉西兰花", 22, "份", "", ""},
    {"鱼香茄子", 26, "份", "", ""},       {"土豆烧牛腩", 58, "份", "", ""},   {"红烧狮子头", 48, "份", "4只", ""},
    {"农家小炒肉", 38, "份", "", ""},     {"松鼠桂鱼", 98, "份", "", ""},     {"糖醋排骨", 52, "份", "", ""},
};
const std::vector<GoodDef> kCold = {
    {"拍黄瓜", 12, "盘", "", ""},     {"夫妻肺片", 32, "盘", "", ""},   {"凉拌木耳", 16.5, "盘", "", ""},
    {"口水鸡", 36, "盘", "", ""},     {"皮蛋豆腐", 16, "盘", "", ""},   {"凉拌海带丝", 12, "盘", "", ""},
    {"酱牛肉", 48, "盘", "", ""},     {"蒜泥白肉", 32, "盘", "", ""},   {"老醋花生", 14.5, "盘", "", ""},
    {"糖拌西红柿", 14, "盘", "", ""}, {"凉拌三丝", 14, "盘", "", ""},   {"卤水拼盘", 58, "盘", "", ""},
    {"白切鸡", 42, "盘", "半只", ""}, {"芥末鸭掌", 38, "盘", "", ""},   {"醉虾", 48, "盘", "", ""},
};
// linesFor takes the first staple good as a rice line for every guest, so this list's first entry
// appears on every bill.
const std::vector<GoodDef> kStaple = {
    {"米饭", 2, "份", "", ""},        {"扬州炒饭", 22, "份", "", ""}, {"蛋炒饭", 15, "份", "", ""},
    {"手工水饺", 28, "份", "20只", ""}, {"葱油饼", 12, "份", "", ""}, {"牛肉面", 22, "份", "", ""},
    {"小笼包", 18.5, "份", "8只", ""}, {"银丝卷", 10, "份", "", ""},   {"八宝粥", 8, "份", "", ""},
    {"担担面", 16, "份", "", ""},     {"南瓜饼", 16, "份", "", ""},
};
const std::vector<GoodDef> kDrink = {
    {"青岛啤酒", 10, "瓶", "640ml", "山东青岛"},      {"雪花啤酒", 8, "瓶", "500ml", "辽宁沈阳"},
    {"燕京啤酒", 8, "瓶", "500ml", "北京"},           {"可口可乐", 6, "瓶", "330ml", "上海"},
    {"鲜榨橙汁", 18, "杯", "", ""},                   {"西瓜汁", 16, "杯", "", ""},
    {"酸梅汤", 12, "杯", "", ""},                     {"王老吉", 6, "瓶", "310ml", "广东广州"},
    {"农夫山泉", 4, "瓶", "550ml", "浙江千岛湖"},     {"茅台飞天", 1499, "瓶", "53度500ml", "贵州茅台镇"},
    {"五粮液", 1099, "瓶", "52度500ml", "四川宜宾"},   {"泸州老窖", 368, "瓶", "52度500ml", "四川泸州"},
    {"张裕干红", 168, "瓶", "750ml", "山东烟台"},     {"长城干红", 128, "瓶", "750ml", "河北沙城"},
    {"红星二锅头", 28, "瓶", "56度500ml", "北京"},     {"菊花茶", 8, "杯", "", ""},
};
// linesFor charges the first service good per guest on half the orders, and the second once per
// order at room tables.
const std::vector<GoodDef> kServices = {
    {"茶位费", 5, "位", "", ""},   {"包间服务费", 100, "次", "", ""}, {"开瓶费", 30, "次", "", ""},
    {"餐具费", 2, "位", "", ""},   {"生日布置", 200, "次", "", ""},   {"代客泊车", 20, "次", "", ""},
};

// Name parts combined by uniqueName and guestName; each pick is uniform over its array.
const char* const kSurnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴", "徐", "孙", "胡",
                                 "朱", "高", "林", "何", "郭", "马", "罗", "梁", "宋", "郑", "谢", "韩", "唐",
                                 "冯", "于", "董", "程", "曹", "袁", "邓", "许", "傅", "沈", "曾", "彭", "吕",
                                 "苏", "卢", "蒋", "蔡", "贾", "丁", "魏", "薛", "叶", "余", "潘", "杜", "戴",
                                 "夏", "钟", "汪", "田", "任", "姜", "范", "方", "石", "姚", "谭", "廖", "邹"};
const char* const kGivenMale[] = {"伟", "强", "磊", "军", "洋", "勇", "杰", "涛", "明", "超", "刚", "建华",
                                  "浩", "宇", "鹏", "飞", "斌", "亮", "凯", "俊", "峰", "辉", "志强", "海涛",
                                  "建国", "晓东", "文博", "子豪", "宏伟", "立新"};
const char* const kGivenFemale[] = {"芳", "娜", "敏", "静", "丽", "艳", "娟", "秀英", "霞", "桂英", "玉兰", "婷",
                                    "欣", "雪", "琳", "丹", "倩", "晶", "颖", "慧", "佳怡", "雨桐", "晓燕",
                                    "丽华", "美玲", "思琪", "梦瑶", "春梅", "红梅", "淑珍"};
const char* const kHallNames[] = {"大厅", "包间区", "二楼雅座", "露台", "宴会厅", "三楼包厢",
                                  "临窗卡座", "花园餐区", "一楼散座", "贵宾区", "茶座", "后厅"};
const char* const kRoomNames[] = {"牡丹厅", "芙蓉厅", "兰亭", "竹韵", "梅香阁", "菊香阁", "荷花厅", "桂花厅",
                                  "海棠厅", "玉兰厅", "听雨轩", "观澜阁", "望江厅", "紫薇厅", "丁香厅", "百合厅"};
const char* const kCities[] = {"杭州市西湖区", "杭州市上城区", "杭州市拱墅区", "杭州市滨江区", "杭州市余杭区",
                               "杭州市萧山区"};
const char* const kRoads[] = {"文三路", "天目山路", "延安路", "解放路", "庆春路", "凤起路", "江南大道",
                              "文一西路", "莫干山路", "学院路"};
const char* const kCompanies[] = {"西湖科技有限公司", "钱江建设集团", "之江贸易有限公司", "恒信会计师事务所",
                                  "浙商银行支行", "新华书店", "阳光医药有限公司", "东方物流有限公司",
                                  "市第一中学", "区人民政府"};
// Empty entries weight the pick: half the orders get no note, and eight settlements in eleven get
// none from kSettleNotes.
const char* const kOrderNotes[] = {"", "", "", "", "", "", "不要辣", "少盐少油", "生日宴", "商务宴请",
                                   "有小孩，加宝宝椅", "忌葱蒜"};
const char* const kSettleNotes[] = {"", "", "", "", "", "", "", "", "开发票", "老顾客", "已开增值税发票"};

// The pieces of one planned order.
struct Order {
    // Opening and settling times in seconds from day 0; settle stays 0 for today's live orders.
    qint64 open = 0;
    qint64 settle = 0;
    // table indexes m_tables and waiter indexes m_emps.
    int table = 0;
    int guests = 1;
    int waiter = 0;
    // Index into m_members, -1 for a walk-in guest; resv indexes m_resv and is -1 when the order
    // was not booked.
    int member = -1;
    int resv = -1;
    // 1-based F_ID in opening order, set by number().
    int id = 0;
    // Set for today's orders, which stay open: they get no JZ code and go to the live tables.
    bool live = false;
    // kd and jz are the codes number() assigns; jz stays empty for live orders.
    QString guest, phone, kd, jz;
};

// status 2 marks a booking that became an order, 0 a no-show and 1 a booking still pending; only 1
// goes to the live reservation table.
struct Reservation {
    // taken is when the booking was made, arrive the expected arrival and hold one hour after
    // arrival.
    qint64 taken = 0, arrive = 0, hold = 0;
    int table = 0;
    int status = 1;
    int member = -1;
    int id = 0;
    QString guest, phone, code, memo;
};

// status is today's state: planToday opens an order at every 2 and books every 1, and planHistory
// keeps 3 out of the last fortnight. minCharge is nonzero only for rooms.
struct Table {
    QString code, hall, memo;
    int seats = 4;
    int minCharge = 0;
    int status = 0;
    bool room = false;
};

// Per-unit price and cost; rate is written as F_rate, and stock is the sum of the bookings
// writeReference writes.
struct Good {
    QString code, name, type, unit, spec, origin;
    double price = 0;
    double cost = 0;
    double rate = 1;
    double stock = 0;
};

// flag marks the one waiter who has left: pickWaiter uses them only in the first half of the
// period, and the row carries 已离职.
struct Employee {
    QString code, name, sex, duty, dept;
    bool flag = false;
};

struct Member {
    QString card, name, sex, mobile, home, type, unit, kind, password, email, address;
    qint64 issued = 0; // moment of issue, history seconds
    // Spending and points brought from before the period, for half of the members issued before
    // it.
    double beginXF = 0, beginJF = 0;
    // Built up while settling: xf is spending, jf points, topups the value credited to the card
    // and cardPaid what was paid from it; topups − cardPaid is the balance.
    double xf = 0, jf = 0, topups = 0, cardPaid = 0;
    QString status;
};

// Every random draw comes from m_rng, so the order of the draws decides the data.
class Generator {
public:
    // Day 0 is m_first, months before Clock::today(), and today is day m_days. The fixed seed
    // makes runs with the same sizes and the same today produce the same data.
    Generator(QSqlDatabase& db, const DemoSize& s) : m_db(db), m_s(s), m_rng(20240607u)
    {
        m_today = Clock::today();
        m_first = m_today.addMonths(-qMax(0, s.months));
        m_days = int(m_first.daysTo(m_today));
    }

    // Order matters: check throws before anything is written, and planning needs tables, goods,
    // waiters and members sorted by issue. number needs every order and reservation planned.
    // writeBusiness fills the members' spending, points and balances, so writeMembers comes after
    // it, and writeSequences reads the ids just inserted.
    void run()
    {
        check();
        makeTables();
        makeGoods();
        makeEmployees();
        makeMembers();
        planHistory();
        planToday();
        number();
        writeReference();
        writeReservations();
        writeBusiness();
        writeToday();
        writeMembers();
        writeSequences();
    }

private:
    QSqlDatabase& m_db;
    DemoSize m_s;
    QRandomGenerator m_rng;
    QDate m_today, m_first;
    int m_days = 0; // history days: m_first .. m_today - 1; day m_days is today
    std::vector<Table> m_tables;
    std::vector<QString> m_halls;
    std::vector<Good> m_goods;
    std::vector<int> m_byKind[5]; // hot, cold, staple, drink, service
    std::vector<Employee> m_emps;
    std::vector<int> m_waiters;
    QStringList m_cashiers; // operators who run the shifts, named after the cashiers
    QString m_manager;
    std::vector<Member> m_members; // in order of issue
    std::vector<Order> m_orders;   // in order of opening
    std::vector<Reservation> m_resv;
    QHash<int, QString> m_dayText;
    QSet<QString> m_names;
    // Last F_ID given to an order line; archive and live detail rows share it, so their ids never
    // repeat.
    int m_detailId = 0;

    // ---- small helpers -------------------------------------------------------------
    int rnd(int n) { return n <= 0 ? 0 : int(m_rng.bounded(quint32(n))); }
    // Inclusive at both ends: between(1, 3) yields 1, 2 or 3. rnd(n) gives 0 .. n−1, and 0 when n
    // is not positive.
    int between(int lo, int hi) { return lo + rnd(hi - lo + 1); }
    bool chance(double p) { return m_rng.generateDouble() < p; }
    // Uniform pick from a fixed array, whose size comes from the array type.
    template <typename T, size_t N> const char* pick(const T (&a)[N]) { return a[rnd(int(N))]; }

    // Day index of a time, rounding down also for negative times, which fall on days before the
    // period: dayOf(−1) = −((1 + 86399) / 86400) = −1.
    static int dayOf(qint64 t) { return int(t >= 0 ? t / kDay : -((-t + kDay - 1) / kDay)); }
    // Seconds since that day's midnight, always 0 .. 86399: secOf(−1) = −1 + 86400 = 86399.
    static int secOf(qint64 t) { return int(t - qint64(dayOf(t)) * kDay); }
    static qint64 at(int day, int sec) { return qint64(day) * kDay + sec; }
    static int hm(int h, int m) { return h * 3600 + m * 60; }

    // Calendar date of a day index; negative indices fall before m_first.
    QDate dateOf(int day) const { return m_first.addDays(day); }
    // Caches the yyyy-MM-dd text per day index, since stamp needs it for nearly every row.
    const QString& dayText(int day)
    {
        auto it = m_dayText.find(day);
        if (it == m_dayText.end())
            it = m_dayText.insert(day, dateOf(day).toString("yyyy-MM-dd"));
        return it.value();
    }
    // Formats a time as yyyy-MM-dd HH:mm:ss without QDateTime. For example, t = at(3, 50707) gives
    // dayText(3) and 50707 s = 14 h 5 min 7 s, so 14:05:07. Only the first eight characters of the
    // buffer are appended.
    QString stamp(qint64 t)
    {
        const int s = secOf(t);
        const int h = s / 3600, m = s / 60 % 60, sec = s % 60;
        const QChar buf[9] = {QChar('0' + h / 10), QChar('0' + h % 10), QChar(':'),   QChar('0' + m / 10),
                              QChar('0' + m % 10), QChar(':'),          QChar('0' + sec / 10), QChar('0' + sec % 10),
                              QChar(' ')};
        QString out;
        out.reserve(19);
        out += dayText(dayOf(t));
        out += QChar(' ');
        out.append(buf, 8);
        return out;
    }
    // yyyyMM of a time, the month part of the KD, JZ and YD codes.
    QString monthOf(qint64 t) { return dayText(dayOf(t)).left(7).remove('-'); }

    // A surname plus one given name; from the 22nd try on a second given name is added to find a
    // fresh name. From the 62nd try on, the name is accepted even if already used. Every result
    // goes into m_names, which employees and members share.
    QString uniqueName(bool male)
    {
        for (int i = 0;; ++i) {
            QString n = QString::fromUtf8(pick(kSurnames))
                + QString::fromUtf8(male ? pick(kGivenMale) : pick(kGivenFemale));
            if (i > 20)
                n += QString::fromUtf8(male ? pick(kGivenMale) : pick(kGivenFemale));
            if (!m_names.contains(n) || i > 60) {
                m_names.insert(n);
                return n;
            }
        }
    }
    // 11 digits: 13, one digit, then eight digits from 10000000 to 99999999.
    QString mobile() { return QString("13%1%2").arg(rnd(10)).arg(between(10000000, 99999999)); }
    // Surname with 先生 for 60% of guests and 女士 for the rest.
    QString guestName()
    {
        return QString::fromUtf8(pick(kSurnames)) + (chance(0.6) ? QStringLiteral("先生") : QStringLiteral("女士"));
    }
    QString address()
    {
        return QString::fromUtf8(pick(kCities)) + QString::fromUtf8(pick(kRoads)) + QString::number(between(1, 399))
            + QStringLiteral("号");
    }

    // The operator on duty: the early shift runs until 15:00, the late one after.
    const QString& operatorAt(qint64 t) const
    {
        // Cashiers rotate a day at a time, and the late shift goes to the next one; with two
        // cashiers, day 5 gives d = 1, so cashier 1 works early and cashier 0 late. The double
        // modulo keeps d nonnegative for days before the period. makeEmployees always makes at
        // least two cashiers, so n is never zero.
        const int n = int(m_cashiers.size());
        const int d = ((dayOf(t) % n) + n) % n;
        return m_cashiers[secOf(t) < hm(15, 0) ? d : (d + 1) % n];
    }

    // ---- reference data ------------------------------------------------------------
    void check()
    {
        // Refuses a database that already has rows in t_czInfo, and rejects sizes the table codes
        // cannot hold, all before any row is written.
        QSqlQuery q(m_db);
        if (!q.exec("select count(*) from t_czInfo") || !q.next())
            throw Failure{q.lastError().text()};
        if (q.value(0).toInt() > 0)
            throw Failure{QStringLiteral("the database already holds tables; fill a freshly built one")};
        if (m_s.halls < 1 || m_s.tablesPerHall < 1 || m_s.halls > 26 * 27)
            throw Failure{QStringLiteral("halls must be 1..702 and tables per hall at least 1")};
        // A table code is a hall prefix of one letter (up to 26 halls) or two letters, then the
        // table number padded to at least two digits, and it must fit in four characters. For
        // example, 26 halls of 999 tables fit (1 + 3), but 27 halls of 100 tables do not (2 + 3).
        const int width = qMax(2, int(QString::number(m_s.tablesPerHall).size()));
        const int prefix = m_s.halls > 26 ? 2 : 1;
        if (prefix + width > 4)
            throw Failure{QStringLiteral("table codes have at most 4 characters: too many tables per hall")};
        if (m_s.ordersPerDay < 0 || m_s.members < 0 || m_s.months < 0)
            throw Failure{QStringLiteral("sizes must not be negative")};
    }

    // Halls whose names contain these words are room halls, with larger tables, a minimum charge,
    // a room name and more bookings.
    static bool isRoomHall(const QString& name)
    {
        return name.contains(QStringLiteral("包间")) || name.contains(QStringLiteral("包厢"))
            || name.contains(QStringLiteral("贵宾"));
    }

    // Creates tablesPerHall tables per hall in hall order, then draws today's state of every
    // table.
    void makeTables()
    {
        const int width = qMax(2, int(QString::number(m_s.tablesPerHall).size()));
        const int nNames = int(std::size(kHallNames));
        int room = 0;
        for (int h = 0; h < m_s.halls; ++h) {
            // After the 12 names the list repeats with a round number: the 13th hall (h = 12) gets
            // the first name plus 2区.
            const QString hall = h < nNames ? QString::fromUtf8(kHallNames[h])
                                            : QStringLiteral("%1%2区").arg(QString::fromUtf8(kHallNames[h % nNames])).arg(h / nNames + 1);
            m_halls.push_back(hall);
            QString prefix;
            // With more than 26 halls, every hall gets a two-letter prefix (AA, AB, …), so all
            // codes share one width.
            if (m_s.halls > 26)
                prefix = QString(QChar('A' + h / 26)) + QChar('A' + h % 26);
            else
                prefix = QChar('A' + h);
            const bool rooms = isRoomHall(hall);
            for (int i = 1; i <= m_s.tablesPerHall; ++i) {
                Table t;
                // Zero-padded to the width check() allowed: prefix A, width 2 and table 7 give
                // A07.
                t.code = prefix + QString("%1").arg(i, width, 10, QChar('0'));
                t.hall = hall;
                t.room = rooms;
                if (rooms) {
                    static const int seats[] = {8, 10, 10, 12, 12, 16};
                    t.seats = seats[rnd(6)];
                    // Rooms of 12 seats or more have a minimum charge of 1000–1600 in steps of
                    // 200; smaller rooms 500–800 in steps of 100.
                    t.minCharge = t.seats >= 12 ? 1000 + 200 * rnd(4) : 500 + 100 * rnd(4);
                    const int nRooms = int(std::size(kRoomNames));
                    t.memo = QString::fromUtf8(kRoomNames[room % nRooms]);
                    // Room names get a number once all 16 are used: the 17th room is the first
                    // name plus 2.
                    if (room >= nRooms)
                        t.memo += QString::number(room / nRooms + 1);
                    ++room;
                } else {
                    static const int seats[] = {2, 4, 4, 4, 6, 6, 8, 10};
                    t.seats = seats[rnd(8)];
                    t.minCharge = 0;
                    if (hall.contains(QStringLiteral("窗")) || chance(0.1))
                        t.memo = QStringLiteral("靠窗");
                }
                m_tables.push_back(t);
            }
        }
        // Today's state of every table; each state appears at least once when there are four tables.
        for (Table& t : m_tables) {
            // About 52% draw state 0 (nothing planned today), 14% state 1, 29% state 2 and 5%
            // state 3.
            const double r = m_rng.generateDouble();
            t.status = r < 0.52 ? 0 : r < 0.66 ? 1 : r < 0.95 ? 2 : 3;
        }
        // For each state that no table drew, tables are tried in steps of 7 from the state's
        // index. The first table whose state another table shares takes the missing state, so no
        // state that is already present disappears.
        if (m_tables.size() >= 4) {
            std::vector<int> idx(m_tables.size());
            for (size_t i = 0; i < idx.size(); ++i)
                idx[i] = int(i);
            for (int state = 0; state < 4; ++state) {
                if (std::any_of(m_tables.begin(), m_tables.end(), [&](const Table& t) { return t.status == state; }))
                    continue;
                // Take a table whose state occurs more than once.
                for (int k = 0; k < int(idx.size()); ++k) {
                    Table& t = m_tables[(k * 7 + state) % idx.size()];
                    const int same = int(std::count_if(m_tables.begin(), m_tables.end(),
                                                       [&](const Table& o) { return o.status == t.status; }));
                    if (same > 1) {
                        t.status = state;
                        break;
                    }
                }
            }
        }
    }

    // Splits max(5, goods) items across the five kinds by fixed shares, each kind at least one,
    // and gives the remainder to hot dishes. For example, 30 goods give 13, 5, 3, 5 and 2 = 28, so
    // hot dishes get 15. Codes are the kind prefix plus a three-digit serial: RC001, RC002, ….
    void makeGoods()
    {
        const std::vector<GoodDef>* lists[5] = {&kHot, &kCold, &kStaple, &kDrink, &kServices};
        const char* kinds[5] = {"热菜", "凉菜", "主食", "酒水", "服务类"};
        const char* prefixes[5] = {"RC", "LC", "ZS", "JS", "FW"};
        const double share[5] = {0.45, 0.17, 0.12, 0.18, 0.08};
        const int total = qMax(5, m_s.goods);
        int counts[5];
        int sum = 0;
        for (int k = 0; k < 5; ++k) {
            counts[k] = qMax(1, int(std::floor(total * share[k])));
            sum += counts[k];
        }
        counts[0] += total - sum;
        static const char* variants[] = {"(大份)", "(小份)", "(特价)", "(招牌)", "(精品)"};
        for (int k = 0; k < 5; ++k) {
            const std::vector<GoodDef>& list = *lists[k];
            for (int i = 0; i < counts[k]; ++i) {
                const GoodDef& d = list[i % list.size()];
                // When a kind needs more items than its catalogue has, the catalogue is walked
                // again. Each later round adds a variant suffix, and from round 6 on also the
                // round number.
                const int round = i / int(list.size());
                Good g;
                g.code = QString("%1%2").arg(QLatin1String(prefixes[k])).arg(i + 1, 3, 10, QChar('0'));
                g.name = QString::fromUtf8(d.name);
                g.price = d.price;
                if (round > 0) {
                    g.name += QString::fromUtf8(variants[(round - 1) % 5]);
                    if (round > 5)
                        g.name += QString::number(round);
                    // Odd rounds cost 1.5 times the price and even rounds 0.8 times, rounded to
                    // half a yuan: 38 becomes 57 in round 1, and 30.4 becomes 30.5 in round 2.
                    g.price = std::round(d.price * (round % 2 ? 1.5 : 0.8) * 2) / 2;
                }
                g.type = QString::fromUtf8(kinds[k]);
                g.unit = QString::fromUtf8(d.unit);
                g.spec = QString::fromUtf8(d.spec);
                g.origin = QString::fromUtf8(d.origin);
                // Cost is 55% of the price for drinks and 38% otherwise, rounded to cents and at
                // least 0.5.
                g.cost = std::round(g.price * (k == 3 ? 0.55 : 0.38) * 100) / 100;
                if (g.cost <= 0)
                    g.cost = 0.5;
                // Services and drinks over 300 have rate 1 and other drinks 0.9; food has 0.8 for
                // about a third and 0.9 for the rest.
                g.rate = k == 4 ? 1 : (k == 3 ? (g.price > 300 ? 1 : 0.9) : (chance(0.3) ? 0.8 : 0.9));
                // m_byKind keeps each kind's indices into m_goods in catalogue order, which
                // linesFor relies on for the rice and service lines.
                m_byKind[k].push_back(int(m_goods.size()));
                m_goods.push_back(g);
            }
        }
    }

    // Employee 001 is the manager; then come blocks of leads, cashiers, cooks and waiters sized
    // from n = max(6, employees). For example, n = 30 gives leads at 1–3, cashiers at 4–8, cooks
    // at 9–13 and waiters at 14–29 (0-based). The minimums always give a lead, two cashiers and a
    // cook.
    void makeEmployees()
    {
        const int n = qMax(6, m_s.employees);
        const int leads = qMax(1, n / 10), cashiers = qMax(2, n / 6), cooks = qMax(1, n / 6);
        for (int i = 0; i < n; ++i) {
            Employee e;
            e.code = QString("%1").arg(i + 1, 3, 10, QChar('0'));
            if (i == 0) {
                e.duty = QStringLiteral("经理");
                e.dept = QStringLiteral("管理部");
            } else if (i <= leads) {
                e.duty = QStringLiteral("领班");
                e.dept = QStringLiteral("前厅部");
            } else if (i <= leads + cashiers) {
                e.duty = QStringLiteral("收银员");
                e.dept = QStringLiteral("财务部");
            } else if (i <= leads + cashiers + cooks) {
                e.duty = QStringLiteral("厨师");
                e.dept = QStringLiteral("厨房部");
            } else {
                e.duty = QStringLiteral("服务员");
                e.dept = QStringLiteral("前厅部");
            }
            // Cooks and the manager are male 80% of the time, other staff 30%.
            const bool male = e.duty == QStringLiteral("厨师") || e.duty == QStringLiteral("经理") ? chance(0.8)
                                                                                                   : chance(0.3);
            e.sex = male ? QStringLiteral("男") : QStringLiteral("女");
            e.name = uniqueName(male);
            // Leads also serve tables, so they go into m_waiters too.
            if (e.duty == QStringLiteral("服务员") || e.duty == QStringLiteral("领班"))
                m_waiters.push_back(i);
            m_emps.push_back(e);
        }
        // One waiter has left during the period: named on early orders only, out of service now.
        if (m_waiters.size() > 3)
            m_emps[m_waiters.back()].flag = true;
        // Cashiers in code order, the order that operatorAt rotates through.
        for (const Employee& e : m_emps)
            if (e.duty == QStringLiteral("收银员"))
                m_cashiers << e.name;
        m_manager = m_emps[0].name;
    }

    // Draws each member's details and issue moment, then sorts by issue and numbers the cards
    // 88010001, 88010002, … in that order, so card order is issue order.
    void makeMembers()
    {
        // Members from before the period are issued up to 720 days before day 0.
        const int firstDay = -720;
        for (int i = 0; i < m_s.members; ++i) {
            Member m;
            const bool male = chance(0.55);
            m.sex = male ? QStringLiteral("男") : QStringLiteral("女");
            m.name = uniqueName(male);
            m.mobile = mobile();
            m.home = chance(0.4) ? QString("0571-8%1").arg(between(1000000, 9999999)) : QString();
            m.kind = chance(0.8) ? QStringLiteral("储值卡") : QStringLiteral("计次卡");
            // 70% get a six-digit, zero-padded card password; the rest get none.
            m.password = chance(0.7) ? QString("%1").arg(between(0, 999999), 6, 10, QChar('0')) : QString();
            m.status = chance(0.05) ? kUnusable : kUsable;
            m.address = address();
            m.email = chance(0.5) ? QString("m%1@example.com").arg(between(10000, 99999)) : QString();
            const int cls = rnd(10);
            if (cls < 6) {
                static const char* sub[] = {"散客会员", "常客会员", "家庭会员"};
                // The type is the class path that writeReference builds in t_treecode: two
                // backslashes, the class, one backslash, then the subclass.
                m.type = QStringLiteral("\\\\个人会员\\") + QString::fromUtf8(sub[rnd(3)]);
            } else if (cls < 9) {
                static const char* sub[] = {"协议单位", "政府机关", "外资企业"};
                m.type = QStringLiteral("\\\\企业会员\\") + QString::fromUtf8(sub[rnd(3)]);
                m.unit = QString::fromUtf8(pick(kCompanies));
            } else {
                m.type = QStringLiteral("\\\\VIP会员");
            }
            // Two members in five were members before the period; the rest joined during it.
            const int day = chance(0.4) || m_days == 0 ? between(firstDay, -1) : rnd(m_days);
            // Issued between 10:30 and 21:30 of that day.
            m.issued = at(day, between(hm(10, 30), hm(21, 30)));
            // Half of the members issued before the period bring opening spending in hundreds, up
            // to 6000, with half as many points.
            if (day < 0 && chance(0.5)) {
                m.beginXF = 100 * between(0, 60);
                m.beginJF = std::floor(m.beginXF / 2);
            }
            m_members.push_back(m);
        }
        // The stable sort keeps draw order for equal moments; membersIssuedBy's binary search
        // depends on this order.
        std::stable_sort(m_members.begin(), m_members.end(),
                         [](const Member& a, const Member& b) { return a.issued < b.issued; });
        for (size_t i = 0; i < m_members.size(); ++i)
            m_members[i].card = QString("8801%1").arg(int(i + 1), 4, 10, QChar('0'));
    }

    // ---- planning --------------------------------------------------------------------
    int pickWaiter(int day)
    {
        // Draws until it gets a waiter still employed, or any waiter in the first half of the
        // period. Only one waiter is ever flagged, and only when there are at least four, so
        // others remain to draw.
        for (;;) {
            const int w = m_waiters[rnd(int(m_waiters.size()))];
            if (!m_emps[w].flag || day < m_days / 2)
                return w;
        }
    }

    int membersIssuedBy(qint64 t) const
    {
        // Number of members issued at or before t; thanks to the sort by issue, they are the first
        // ones in m_members.
        return int(std::upper_bound(m_members.begin(), m_members.end(), t,
                                    [](qint64 v, const Member& m) { return v < m.issued; })
                   - m_members.begin());
    }

    void fillGuest(Order& o)
    {
        // 22% of guests are a member already issued when the order opens, so no order names a card
        // issued later. Other guests get a generic name and, 70% of the time, a phone number.
        const int issued = membersIssuedBy(o.open);
        if (issued > 0 && chance(0.22)) {
            o.member = rnd(issued);
            o.guest = m_members[o.member].name;
            o.phone = m_members[o.member].mobile;
        } else {
            o.guest = guestName();
            o.phone = chance(0.7) ? mobile() : QString();
        }
    }

    int guestsFor(const Table& t)
    {
        // From half the seats up to all of them, at least 1: a 2-seat table gives 1 or 2 guests, a
        // 10-seat table 5 to 10.
        return qMax(1, between(qMax(1, t.seats / 2), t.seats));
    }

    Reservation reservationFor(const Order& o)
    {
        Reservation r;
        r.table = o.table;
        // Guests arrive up to 15 minutes before the order opens.
        r.arrive = o.open - between(0, 15) * 60;
        const int openDay = dayOf(o.open);
        // The booking is taken on one of the six days up to the opening, between 9:30 and 21:30.
        // If that is not at least half an hour before arrival, it moves to the opening day, 60–150
        // minutes before arrival but not before 8:00.
        int day = openDay - rnd(6);
        int sec = between(hm(9, 30), hm(21, 30));
        if (at(day, sec) >= r.arrive - 1800)
            sec = qMax(hm(8, 0), secOf(r.arrive) - between(60, 150) * 60), day = openDay;
        r.taken = at(day, sec);
        r.hold = r.arrive + 3600;
        r.member = o.member;
        r.guest = o.guest;
        // Guests who gave no phone number get a new one for the booking.
        r.phone = o.phone.isEmpty() ? mobile() : o.phone;
        static const char* memos[] = {"", "", "", "需要宝宝椅", "靠窗", "生日", "提前备好茶水", "商务宴请"};
        r.memo = QString::fromUtf8(pick(memos));
        return r;
    }

    // For each history day, decides how many orders there are, splits them into lunch and dinner,
    // seats them on shuffled tables and attaches bookings. Days are appended in order and each
    // day's orders are sorted by opening, so m_orders stays in opening order.
    void planHistory()
    {
        const int nTables = int(m_tables.size());
        for (int day = 0; day < m_days; ++day) {
            const int dow = dateOf(day).dayOfWeek();
            // Friday to Sunday weigh 1.3 and other days 0.85. Over a week, (3 × 1.3 + 4 × 0.85) /
            // 7 ≈ 1.043, so dividing by it keeps the average at ordersPerDay, while a factor of
            // 0.85–1.15 varies the days.
            const double factor = (dow >= 5 ? 1.3 : 0.85) / 1.043 * (0.85 + 0.3 * m_rng.generateDouble());
            int n = int(std::lround(m_s.ordersPerDay * factor));
            // Tables out of service today were taken out during the last fortnight.
            std::vector<int> pool;
            for (int i = 0; i < nTables; ++i)
                if (m_tables[i].status != 3 || day < m_days - 14)
                    pool.push_back(i);
            if (pool.empty())
                continue;
            // 40% of orders come at lunch and the rest at dinner, capped at two lunch and three
            // dinner sittings per table; ordersPerDay 50 on an average day gives 20 and 30.
            const int lunch = qMin(int(std::lround(n * 0.4)), 2 * int(pool.size()));
            const int dinner = qMin(n - int(std::lround(n * 0.4)), 3 * int(pool.size()));
            std::vector<Order> today;
            auto seat = [&](int count, int start) {
                // Fisher–Yates shuffle of the pool; orders then take the shuffled tables in turn,
                // round after round.
                std::vector<int> order = pool;
                for (int i = int(order.size()) - 1; i > 0; --i)
                    std::swap(order[i], order[rnd(i + 1)]);
                for (int i = 0; i < count; ++i) {
                    Order o;
                    const int round = i / int(order.size());
                    o.table = order[i % order.size()];
                    // Each round opens two hours after the previous one. A sitting opens within 45
                    // minutes and lasts at most 70, so it ends within 115 minutes and sittings at
                    // one table never overlap. The last lunch sitting settles by 14:55 and the
                    // last dinner sitting by 22:55.
                    o.open = at(day, start + round * hm(2, 0) + between(0, 45 * 60));
                    o.settle = o.open + between(40 * 60, 70 * 60);
                    o.guests = guestsFor(m_tables[o.table]);
                    o.waiter = pickWaiter(day);
                    fillGuest(o);
                    // Rooms are booked 45% of the time, other tables 8%. Such bookings get status
                    // 2, and the order keeps the index for its YD code.
                    const double pResv = m_tables[o.table].room ? 0.45 : 0.08;
                    if (chance(pResv)) {
                        Reservation r = reservationFor(o);
                        r.status = 2;
                        o.resv = int(m_resv.size());
                        m_resv.push_back(r);
                    }
                    today.push_back(o);
                }
            };
            seat(lunch, hm(11, 0));
            seat(dinner, hm(17, 0));
            std::sort(today.begin(), today.end(), [](const Order& a, const Order& b) { return a.open < b.open; });
            for (Order& o : today)
                m_orders.push_back(std::move(o));
            // Guests who booked and never came: the table was freed on the board.
            if (chance(0.3) && !pool.empty()) {
                // The no-show booking goes into m_resv only; the order it is drawn from is never
                // added.
                Order ghost;
                ghost.table = pool[rnd(int(pool.size()))];
                ghost.open = at(day, between(hm(17, 30), hm(19, 30)));
                ghost.guest = guestName();
                ghost.phone = mobile();
                Reservation r = reservationFor(ghost);
                r.status = 0;
                m_resv.push_back(r);
            }
        }
    }

    // Today's table states drive today's data: every occupied table (2) gets an open lunch order
    // with no settle time, and every booked table (1) gets a pending booking. Tables in states 0
    // and 3 get neither.
    void planToday()
    {
        const int day = m_days;
        std::vector<Order> open;
        for (int i = 0; i < int(m_tables.size()); ++i) {
            const Table& t = m_tables[i];
            if (t.status == 2) {
                Order o;
                o.live = true;
                o.table = i;
                o.open = at(day, between(hm(11, 0), hm(12, 59)));
                o.guests = guestsFor(t);
                o.waiter = pickWaiter(day);
                fillGuest(o);
                if (chance(t.room ? 0.5 : 0.15)) {
                    Reservation r = reservationFor(o);
                    r.status = 2;
                    o.resv = int(m_resv.size());
                    m_resv.push_back(r);
                }
                open.push_back(o);
            } else if (t.status == 1) {
                Order probe; // the booking's guest and times
                probe.table = i;
                // Pending bookings are for this evening 80% of the time, otherwise for tomorrow's
                // lunch. probe only carries the guest and time into reservationFor and is then
                // dropped.
                probe.open = chance(0.8) ? at(day, between(hm(17, 0), hm(20, 30))) : at(day + 1, between(hm(11, 0), hm(12, 30)));
                fillGuest(probe);
                Reservation r = reservationFor(probe);
                // Arrival is set to exactly the planned time, replacing the earlier arrival
                // reservationFor drew.
                r.arrive = probe.open;
                r.hold = r.arrive + 3600;
                // A pending booking must already exist in the morning, so one drawn at 10:30 or
                // later moves to 9:00–10:29 today.
                if (r.taken >= at(day, hm(10, 30)))
                    r.taken = at(day, between(hm(9, 0), hm(10, 29)));
                r.status = 1;
                m_resv.push_back(r);
            }
        }
        std::sort(open.begin(), open.end(), [](const Order& a, const Order& b) { return a.open < b.open; });
        for (Order& o : open)
            m_orders.push_back(std::move(o));
    }

    // Numbers "<prefix><yyyymm><serial>" in the given order, restarting every month.
    template <typename Get, typename Set>
    void numberBy(std::vector<int>& idx, const QString& prefix, Get time, Set assign)
    {
        // idx must be in time order so each month forms one run. Each run gets serials from 1,
        // padded to at least three digits and wider for months with 1000 or more entries: 80
        // orders give 001–080, 1200 give 0001–1200.
        size_t i = 0;
        while (i < idx.size()) {
            const QString month = monthOf(time(idx[i]));
            size_t j = i;
            while (j < idx.size() && monthOf(time(idx[j])) == month)
                ++j;
            const int count = int(j - i);
            const int width = qMax(3, int(QString::number(count).size()));
            for (size_t k = i; k < j; ++k)
                assign(idx[k], prefix + month + QString("%1").arg(int(k - i + 1), width, 10, QChar('0')));
            i = j;
        }
    }

    // m_orders is already in opening order, so ids and KD codes follow opening time. JZ codes go
    // to settled orders only, in settling order. Reservations get ids and YD codes in the order
    // they were taken.
    void number()
    {
        std::vector<int> idx(m_orders.size());
        for (size_t i = 0; i < idx.size(); ++i) {
            idx[i] = int(i);
            m_orders[i].id = int(i + 1);
        }
        numberBy(idx, "KD", [&](int i) { return m_orders[i].open; }, [&](int i, const QString& c) { m_orders[i].kd = c; });

        std::vector<int> settled;
        for (size_t i = 0; i < m_orders.size(); ++i)
            if (!m_orders[i].live)
                settled.push_back(int(i));
        std::stable_sort(settled.begin(), settled.end(),
                         [&](int a, int b) { return m_orders[a].settle < m_orders[b].settle; });
        numberBy(settled, "JZ", [&](int i) { return m_orders[i].settle; },
                 [&](int i, const QString& c) { m_orders[i].jz = c; });

        std::vector<int> r(m_resv.size());
        for (size_t i = 0; i < r.size(); ++i)
            r[i] = int(i);
        // writeReservations inserts rows by these ids, so the reservation tables fill in taking
        // order.
        std::stable_sort(r.begin(), r.end(), [&](int a, int b) { return m_resv[a].taken < m_resv[b].taken; });
        for (size_t i = 0; i < r.size(); ++i)
            m_resv[r[i]].id = int(i + 1);
        numberBy(r, "YD", [&](int i) { return m_resv[i].taken; }, [&](int i, const QString& c) { m_resv[i].code = c; });
    }

    // ---- writing ---------------------------------------------------------------------
    void writeReference()
    {
        // Member classes: the category tree the member screens pick from.
        Stmt tree(m_db, "insert into t_treecode(F_code,F_name,F_likecode,F_flag) values(?,?,?,'goodtype')");
        // Pairs of code and name: a three-character code is a top class, and longer codes sit
        // under the class named by their first three characters.
        const QStringList nodes = {"001", "个人会员", "001001", "散客会员", "001002", "常客会员", "001003", "家庭会员",
                                   "002", "企业会员", "002001", "协议单位", "002002", "政府机关", "002003", "外资企业",
                                   "003", "VIP会员"};
        QHash<QString, QString> paths;
        for (int i = 0; i < nodes.size(); i += 2) {
            const QString& code = nodes[i];
            // Top classes get two backslashes before the name; subclasses get the parent path, a
            // backslash and the name, matching the member types makeMembers draws.
            const QString path = code.size() == 3 ? "\\\\" + nodes[i + 1] : paths[code.left(3)] + "\\" + nodes[i + 1];
            paths[code] = path;
            tree({code, nodes[i + 1], path});
        }

        // An update without a where clause, so every SysInfo row gets the shop details and the
        // manager's name.
        Stmt(m_db, "update SysInfo set F_Code = ?, F_Name = ?, F_Manager = ?, F_Phone = ?, F_Homepage = ?")(
            {QStringLiteral("禾梧酒家"), QStringLiteral("杭州禾梧餐饮管理有限公司"), m_manager,
             QStringLiteral("0571-87654321"), QStringLiteral("www.hewu-canyin.cn")});

        Stmt hall(m_db, "insert into t_ctInfo(F_name,F_num,F_mem) values(?,?,?)");
        Stmt table(m_db, "insert into t_czInfo(F_CTname,F_CZcode,F_num,F_price,F_mem,F_flag,F_status) "
                         "values(?,?,?,?,?,0,?)");
        for (const QString& h : m_halls) {
            // A hall's capacity is the sum of its tables' seats.
            int seats = 0;
            for (const Table& t : m_tables)
                if (t.hall == h)
                    seats += t.seats;
            hall({h, seats, isRoomHall(h) ? QStringLiteral("独立包间，设最低消费") : QString()});
        }
        for (const Table& t : m_tables)
            table({t.hall, t.code, QString::number(t.seats), t.minCharge, t.memo, t.status});

        Stmt good(m_db, "insert into t_Goods(F_code,F_name,F_type,F_spec,F_unit,F_address,F_price1,F_price2,"
                        "F_amount,F_rate,F_mem) values(?,?,?,?,?,?,?,?,?,?,?)");
        Stmt booking(m_db, "insert into T_goodJHrec(F_GoodCode,F_editDate,F_amount,F_memo1,F_price1,F_price2,"
                           "F_OperName,F_OperFlag) values(?,?,?,?,?,?,?,?)");
        for (Good& g : m_goods) {
            if (g.type == kService)
                continue;
            const bool drink = g.type == QStringLiteral("酒水");
            // Deliveries are base/2 to base units: 6–12 bottles for drinks over 300, 60–120 for
            // other drinks and 15–30 for food.
            const int base = drink ? (g.price > 300 ? 12 : 120) : 30;
            // Opening stock before the period, then a delivery every week or two and a rare return.
            for (int day = -1; day < m_days; day += between(7, 14)) {
                // Returns happen only after the period starts and while more than 10 are in stock,
                // taking back 1 to min(10, stock) units. sign is written as F_OperFlag: 1 for a
                // delivery, −1 for a return.
                const bool ret = day >= 0 && chance(0.05) && g.stock > 10;
                const double qty = ret ? double(between(1, qMin(10, int(g.stock)))) : double(between(base / 2, base));
                const int sign = ret ? -1 : 1;
                g.stock += sign * qty;
                // Day −1 holds the opening stock, dated the day before the period.
                booking({g.code, dayText(day), qty,
                         ret ? QStringLiteral("质量问题退货") : (day < 0 ? QStringLiteral("期初入库") : QString()),
                         g.price, g.cost, operatorAt(at(day, hm(10, 0))), sign});
            }
        }
        // Goods are written after their bookings, so F_amount is the stock those bookings add up
        // to.
        for (const Good& g : m_goods)
            good({g.code, g.name, g.type, g.spec, g.unit, g.origin, g.price, g.cost, g.stock, g.rate, QString()});

        Stmt emp(m_db, "insert into t_employee(F_Code,F_Name,F_Sex,F_Duty,F_Dept,F_Address,F_Phone,F_Mem,F_Flag,"
                       "F_imagePath,F_birthday) values(?,?,?,?,?,?,?,?,?,'',?)");
        for (const Employee& e : m_emps) {
            // The day is at most 28, so every month gives a valid date.
            const QDate birth(between(1968, 2003), between(1, 12), between(1, 28));
            emp({e.code, e.name, e.sex, e.duty, e.dept, address(), mobile(),
                 e.flag ? QStringLiteral("已离职") : QString(), e.flag ? 1 : 0, birth.toString("yyyy-MM-dd")});
        }

        // Operators: the cashiers run the shifts with the front-desk permissions, the manager holds
        // the card permissions as well; a third cashier, if any, has none.
        Stmt oper(m_db, "insert into OperList(F_Name,F_Mem,F_PassWord,F_flag,F_clFlag,F_carS) values(?,?,?,0,0,'')");
        Stmt grant(m_db, "insert into OperLimit(F_OperName,F_lmtName) values(?,?)");
        const QStringList desk = {"餐桌预订", "餐桌开单", "增加消费", "顾客结单"};
        const QStringList cards = {"会员充值", "会员卡挂失", "会员换卡", "会员卡转帐"};
        // Passwords go through SavePass before they are stored.
        oper({m_manager, QStringLiteral("店长"), SavePass("888888")});
        for (const QString& l : desk + cards)
            grant({m_manager, l});
        // Only the first two cashiers get the desk permissions.
        for (int i = 0; i < m_cashiers.size(); ++i) {
            oper({m_cashiers[i], QStringLiteral("收银员"), SavePass("123456")});
            if (i < 2)
                for (const QString& l : desk)
                    grant({m_cashiers[i], l});
        }
    }

    // Writes each booking with its table, times and booking operator: pending ones into t_YuDingD
    // and all others into t_YuDingDold, each with a log row at the moment it was taken.
    void writeReservations()
    {
        Stmt live(m_db, "insert into t_YuDingD(F_ID,F_YDcode,F_CTname,F_CZcode,F_YDtime,F_DDtime,F_BLtime,F_status,"
                        "F_KHname,F_KHphone,F_memo1,F_operEmp,F_IFhuiY,F_HYcode) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        Stmt old(m_db, "insert into t_YuDingDold(F_ID,F_YDcode,F_CTname,F_CZcode,F_YDtime,F_DDtime,F_BLtime,F_status,"
                       "F_KHname,F_KHphone,F_memo1,F_operEmp,F_IFhuiY,F_HYcode) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        Stmt log(m_db, "insert into LogRec(F_EmpName,F_OperType,F_OperDate) values(?,?,?)");
        // Maps id − 1 to an index so rows go in id order; number() gives ids 1..size without gaps.
        std::vector<int> byId(m_resv.size());
        for (size_t i = 0; i < m_resv.size(); ++i)
            byId[m_resv[i].id - 1] = int(i);
        for (int i : byId) {
            const Reservation& r = m_resv[i];
            const Table& t = m_tables[r.table];
            const QString op = operatorAt(r.taken);
            (r.status == 1 ? live : old)({r.id, r.code, t.hall, t.code, stamp(r.taken), stamp(r.arrive), stamp(r.hold),
                                          r.status, r.guest, r.phone, r.memo, op, r.member >= 0 ? 1 : 0,
                                          r.member >= 0 ? m_members[r.member].card : QString()});
            // The log row is dated when the booking was taken, under the operator on duty then.
            log({op, QStringLiteral("增加餐桌预订记录！"), stamp(r.taken)});
        }
    }

    // One bill line; good indexes m_goods, and free lines carry price 0 and are marked 赠送.
    struct Line {
        int good;
        double qty, price;
        bool free;
    };

    // Makes a bill for an order: hot and cold dishes scaled by the number of guests, rice for each
    // guest, sometimes a staple dish, up to two drinks, and service charges. Every draw uses
    // m_rng, so each call for the same order gives different lines.
    std::vector<Line> linesFor(const Order& o)
    {
        std::vector<Line> lines;
        const Table& t = m_tables[o.table];
        // Adds a random good of a kind unless the kind is empty or the good is already on the
        // bill; a duplicate is not retried, so it makes the bill shorter.
        auto add = [&](int kind, double qty) {
            if (m_byKind[kind].empty())
                return;
            const int g = m_byKind[kind][rnd(int(m_byKind[kind].size()))];
            for (const Line& l : lines)
                if (l.good == g)
                    return;
            // 2% of dish and drink lines drawn here are free; service lines never are.
            const bool free = kind != 4 && chance(0.02);
            lines.push_back({g, qty, free ? 0.0 : m_goods[g].price, free});
        };
        // Half the guests plus 0–2 hot dishes, at least one: 6 guests give 3–5.
        const int hot = qMax(1, o.guests / 2 + between(0, 2));
        for (int i = 0; i < hot; ++i)
            add(0, 1);
        for (int i = between(0, 1 + o.guests / 4); i > 0; --i)
            add(1, 1);
        if (!m_byKind[2].empty()) {
            // Rice for everybody, sometimes a dish of staple food as well.
            const int rice = m_byKind[2][0];
            // The rice line counts one per guest and is never free.
            lines.push_back({rice, double(o.guests), m_goods[rice].price, false});
            if (chance(0.4))
                add(2, 1);
        }
        for (int i = between(0, 2); i > 0; --i) {
            const int g = m_byKind[3].empty() ? -1 : m_byKind[3][rnd(int(m_byKind[3].size()))];
            if (g < 0)
                break;
            // Drinks over 300 are skipped 85% of the time and otherwise come as one bottle; other
            // drinks come 1 to max(2, guests) at a time.
            if (m_goods[g].price > 300 && !chance(0.15))
                continue;
            const double qty = m_goods[g].price > 300 ? 1 : double(between(1, qMax(2, o.guests)));
            bool dup = false;
            for (const Line& l : lines)
                dup = dup || l.good == g;
            if (!dup)
                lines.push_back({g, qty, m_goods[g].price, false});
        }
        if (!m_byKind[4].empty()) {
            // Half the orders pay the first service per guest; room tables also pay the second one
            // once.
            if (chance(0.5))
                lines.push_back({m_byKind[4][0], double(o.guests), m_goods[m_byKind[4][0]].price, false});
            if (t.room && m_byKind[4].size() > 1)
                lines.push_back({m_byKind[4][1], 1, m_goods[m_byKind[4][1]].price, false});
        }
        return lines;
    }

    // Writes the lines as detail rows starting 2–8 minutes after opening and spread toward until;
    // no stamp goes past until. The sum of price × quantity goes to total when a pointer is given.
    void writeLines(Stmt& st, const Order& o, const std::vector<Line>& lines, qint64 until, double* total)
    {
        const Table& t = m_tables[o.table];
        qint64 when = o.open + between(2, 8) * 60;
        // span is the mean gap the remaining time allows, at least 60 s, and each step is 30 s to
        // span: 2880 s for 8 lines gives steps of 30–360 s.
        const qint64 span = qMax<qint64>(60, (until - when) / qMax<qint64>(1, qint64(lines.size())));
        double sum = 0;
        for (const Line& l : lines) {
            const Good& g = m_goods[l.good];
            const double amount = l.price * l.qty;
            sum += amount;
            // F_rate is always 1.0 here; detail ids continue through m_detailId across archive and
            // live rows.
            st({++m_detailId, o.kd, t.code, t.hall, o.guest, o.phone, g.code, g.name, g.unit, 1.0, l.qty, l.price,
                amount, l.free ? QStringLiteral("赠送") : QString(), stamp(qMin(when, until)), operatorAt(when)});
            when += between(30, int(span));
        }
        if (total)
            *total = sum;
    }

    // paid is what the member pays and added what the card is credited, 10% more from 2000 up.
    struct TopUp {
        qint64 when;
        int member;
        double paid, added;
    };

    // Replays the period in time order, writing members' first charges, settled orders and shift
    // handovers as their moments come, so the card balance seen at settlement includes every
    // earlier top-up. Each day has an early shift from 10:30 to 15:00 and a late one from 15:00 to
    // 23:30; today only logs the morning login.
    void writeBusiness()
    {
        Stmt order(m_db, "insert into t_kaiDanDold(F_ID,F_KDcode,F_CTname,F_CZcode,F_ZDXFprice,F_KHname,F_KHphone,"
                         "F_KHnum,F_FWemp,F_KDtime,F_YDcode,F_IFhuiY,F_HYcode,F_memo1,F_status,F_operEmp,F_JZcode,"
                         "F_JZtime,F_XFtype,F_AddJF,F_XFprice,F_MLprice,F_YSprice,F_memo2,F_JZstatus,F_SKtype,F_SKemp) "
                         "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,1,?,?,?,?,?,?,?,?,?,?,?,?)");
        Stmt line(m_db, "insert into t_kaiDanDetailold(F_ID,F_KDcode,F_czCode,F_ctName,F_KHname,F_KHphone,F_goodCode,"
                        "F_goodName,F_unit,F_rate,F_amount,F_price,F_totalprice,F_memo1,F_date,F_flag,F_YWemp) "
                        "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,1,?)");
        Stmt settle(m_db, "insert into t_jieZ(F_JZcode,F_JZdate,F_CZcode,F_KDcode,F_KHname,F_KHphone,F_SKtype,"
                          "F_SKemp,F_YSprice,F_AddJF,F_KHZFprice,F_ZLprice,F_memo1,F_operEmp,F_HyCode,F_JZflag) "
                          "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        Stmt topup(m_db, "insert into t_xuFeiRec(F_HYcode,F_editDate,F_JFprice,F_YHprice,F_OperName,F_memo1) "
                         "values(?,?,?,?,?,?)");
        Stmt shift(m_db, "insert into JiaoBanR(F_fromDate,F_toDate,F_beginPrice,F_enterPrice,F_SJprice,F_BCprice,"
                         "F_endPrice,F_banCI,F_JBemp,F_memo1) values(?,?,?,?,?,?,?,?,?,?)");
        Stmt log(m_db, "insert into LogRec(F_EmpName,F_OperType,F_OperDate) values(?,?,?)");

        // Every stored-value card is charged when it is issued.
        std::vector<TopUp> first;
        // Charged two minutes after issue; m_members is in issue order, so first is in time order,
        // which topUpsUntil needs.
        for (int i = 0; i < int(m_members.size()); ++i)
            if (m_members[i].kind == QStringLiteral("储值卡")) {
                static const int amounts[] = {500, 1000, 1000, 2000, 3000, 5000};
                const double paid = amounts[rnd(6)];
                first.push_back({m_members[i].issued + 120, i, paid, paid >= 2000 ? paid * 1.1 : paid});
            }
        size_t nextTopUp = 0;
        // Credits the card, then writes the top-up row and a log row; used for first charges and
        // for top-ups at the till.
        auto chargeCard = [&](const TopUp& t) {
            Member& m = m_members[t.member];
            m.topups += t.added;
            const QString op = operatorAt(t.when);
            topup({m.card, stamp(t.when), t.paid, t.added, op,
                   t.added > t.paid ? QStringLiteral("充值赠送") : QString()});
            log({op, QStringLiteral("会员卡 \"%1\" 续费！").arg(m.card), stamp(t.when)});
        };
        // Writes every pending first charge up to t. Charges of members issued before the period
        // are dated before day 0 and come out before the first settlement.
        auto topUpsUntil = [&](qint64 t) {
            while (nextTopUp < first.size() && first[nextTopUp].when <= t)
                chargeCard(first[nextTopUp++]);
        };
        // Issue logs are written up front, dated at each issue moment.
        for (const Member& m : m_members)
            log({operatorAt(m.issued), QStringLiteral("新增会员卡资料记录！"), stamp(m.issued)});

        std::vector<int> bySettle;
        for (int i = 0; i < int(m_orders.size()); ++i)
            if (!m_orders[i].live)
                bySettle.push_back(i);
        std::stable_sort(bySettle.begin(), bySettle.end(),
                         [&](int a, int b) { return m_orders[a].settle < m_orders[b].settle; });

        // Repeated entries weight the draw: out of 8, 3 draw 微信, 2 支付宝, 2 现金 and 1 银行卡. In ratios,
        // likewise, a ratio of 1 is drawn half the time.
        static const char* payKinds[] = {"微信", "微信", "微信", "支付宝", "支付宝", "现金", "现金", "银行卡"};
        static const char* ratios[] = {"1", "1", "1", "1", "2", "2", "5", "10"};
        // Start of the first handover period, a fixed early stamp; each later period starts where
        // the previous one ended.
        QString from = QStringLiteral("2000-01-01 00:00:01");
        double balance = 0, takings = 0;
        size_t next = 0;
        for (int day = 0; day <= m_days; ++day) {
            const qint64 ends[2] = {at(day, hm(15, 0)), at(day, hm(23, 30))};
            for (int s = 0; s < 2; ++s) {
                const qint64 start = s == 0 ? at(day, hm(10, 30)) : at(day, hm(15, 0));
                // Today gets only the early login: the loop breaks before any settlement or
                // handover, since today's orders are still open.
                if (day < m_days || s == 0)
                    log({operatorAt(start), QStringLiteral("操作员登录成功！"), stamp(start)});
                if (day == m_days)
                    break;
                // Settles every order that finishes by the shift's end. Lunch sittings end by
                // 14:55 and dinner by 22:55, so each order falls in its own shift.
                while (next < bySettle.size() && m_orders[bySettle[next]].settle <= ends[s]) {
                    Order& o = m_orders[bySettle[next++]];
                    topUpsUntil(o.settle);
                    takings += settleOrder(o, order, line, settle, log, chargeCard, payKinds, ratios);
                }
                // Handover at the end of the shift: the takings are handed in by the hundred, keeping
                // a float of about 500 in the till.
                const QString op = operatorAt(ends[s] - 60);
                // Whatever exceeds 500 is handed in by whole hundreds, and 500 is added if less
                // than 300 would remain. Balance 500 with takings 1234.5 gives held 1734.5, 1200
                // handed in and end 534.5. Held 250 gives nothing handed in, 500 added and end
                // 750.
                const double held = balance + takings;
                const double handedIn = std::max(0.0, std::floor((held - 500) / 100) * 100);
                const double added = held - handedIn < 300 ? 500 : 0;
                const double end = held - handedIn + added;
                shift({from, stamp(ends[s]), balance, takings, handedIn, added, end,
                       s == 0 ? QStringLiteral("早班") : QStringLiteral("晚班"), op,
                       added > 0 ? QStringLiteral("补充备用金") : QString()});
                log({op, QStringLiteral("员工交班！"), stamp(ends[s])});
                from = stamp(ends[s]);
                balance = end;
                takings = 0;
            }
        }
        // Writes the first charges still due after the last settlement, up to the end of today.
        topUpsUntil(at(m_days + 1, 0));
    }

    // Writes the bill lines, the archived order, the settlement and two log rows for one order. It
    // returns the amount due, which counts toward the shift's takings even when paid by card.
    template <typename Charge>
    double settleOrder(Order& o, Stmt& order, Stmt& line, Stmt& settle, Stmt& log, Charge& chargeCard,
                       const char* const* payKinds, const char* const* ratios)
    {
        const Table& t = m_tables[o.table];
        const std::vector<Line> lines = linesFor(o);
        double total = 0;
        // Lines end two minutes before settling.
        writeLines(line, o, lines, o.settle - 120, &total);

        // The cashier waives the half yuan, or rounds a large bill down to ten.
        double waived = 0;
        // 60% of bills with a fraction drop it; otherwise 25% of bills over 200 are cut to the ten
        // below, so 236.5 becomes 236 or 230.
        const double frac = total - std::floor(total);
        if (frac > 0 && chance(0.6))
            waived = frac;
        else if (total > 200 && chance(0.25))
            waived = total - std::floor(total / 10) * 10;
        const double due = total - waived;

        Member* m = o.member >= 0 ? &m_members[o.member] : nullptr;
        bool fromCard = false;
        // 55% of stored-value members try their card. If the balance is short, half of them top up
        // on the spot by the shortfall rounded up to 500, plus 500; due 780 with balance 120 gives
        // 1500, credited three minutes before settling. The other half pay another way.
        if (m && m->kind == QStringLiteral("储值卡") && chance(0.55)) {
            const double bal = m->topups - m->cardPaid;
            if (bal >= due) {
                fromCard = true;
            } else if (chance(0.5)) {
                const double paid = std::ceil((due - bal) / 500) * 500 + 500;
                chargeCard(TopUp{o.settle - 180, o.member, paid, paid >= 2000 ? paid * 1.1 : paid});
                fromCard = true;
            }
        }
        QString payKind, cashier, ratio;
        double handed = 0, change = 0, points = 0;
        const QString op = operatorAt(o.settle);
        if (!fromCard) {
            payKind = QString::fromUtf8(payKinds[rnd(8)]);
            cashier = op;
            handed = due;
            if (payKind == QStringLiteral("现金")) {
                // Cash is handed over in round notes: steps of 100 above 300, 50 above 50, else
                // 10. Due 87 gives 100 handed and 13 change. Card payments leave method, cashier,
                // handed and change empty.
                const double step = due > 300 ? 100 : due > 50 ? 50 : 10;
                handed = std::ceil(due / step) * step;
            }
            change = handed - due;
        }
        if (m) {
            ratio = QString::fromUtf8(ratios[rnd(8)]);
            // Points come from the full total, not from the amount after waiving, divided by the
            // drawn ratio.
            points = total / ratio.toDouble();
            m->xf += due;
            m->jf += points;
            if (fromCard)
                m->cardPaid += due;
        }
        const QString card = m ? m->card : QString();
        const QString memo2 = QString::fromUtf8(pick(kSettleNotes));
        const QString yd = o.resv >= 0 ? m_resv[o.resv].code : QString();
        // F_JZstatus is 2 for card payment and 1 otherwise; memo2 goes into both the order and the
        // settlement row.
        order({o.id, o.kd, t.hall, t.code, QString::number(t.minCharge), o.guest, o.phone, o.guests,
               m_emps[o.waiter].name, stamp(o.open), yd, m ? 1 : 0, card, QString::fromUtf8(pick(kOrderNotes)), op,
               o.jz, stamp(o.settle), ratio, points, total, waived, due, memo2, fromCard ? 2 : 1, payKind, cashier});
        settle({o.jz, stamp(o.settle), t.code, o.kd, o.guest, o.phone, payKind, cashier, due, points, handed, change,
                memo2, op, card, fromCard ? 1 : 0});
        // Opening and settling are logged under the operators on duty at each moment.
        log({operatorAt(o.open), QStringLiteral("增加餐桌开单记录！"), stamp(o.open)});
        log({op, QStringLiteral("增加餐桌结帐记录！"), stamp(o.settle)});
        return due;
    }

    // Writes today's open orders into the live tables with F_status 0, with part of their lines
    // and an opening log row each.
    void writeToday()
    {
        Stmt order(m_db, "insert into t_kaiDanD(F_ID,F_KDcode,F_CTname,F_CZcode,F_ZDXFprice,F_KHname,F_KHphone,"
                         "F_KHnum,F_FWemp,F_KDtime,F_YDcode,F_IFhuiY,F_HYcode,F_memo1,F_status,F_operEmp) "
                         "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,?)");
        Stmt line(m_db, "insert into t_kaiDanDetail(F_ID,F_KDcode,F_czCode,F_ctName,F_KHname,F_KHphone,F_goodCode,"
                        "F_goodName,F_unit,F_rate,F_amount,F_price,F_totalprice,F_memo1,F_date,F_YWemp) "
                        "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        Stmt log(m_db, "insert into LogRec(F_EmpName,F_OperType,F_OperDate) values(?,?,?)");
        for (const Order& o : m_orders) {
            if (!o.live)
                continue;
            const Table& t = m_tables[o.table];
            const QString op = operatorAt(o.open);
            order({o.id, o.kd, t.hall, t.code, QString::number(t.minCharge), o.guest, o.phone, o.guests,
                   m_emps[o.waiter].name, stamp(o.open), o.resv >= 0 ? m_resv[o.resv].code : QString(),
                   o.member >= 0 ? 1 : 0, o.member >= 0 ? m_members[o.member].card : QString(),
                   QString::fromUtf8(pick(kOrderNotes)), op});
            // Drops 0 to size/2 − 1 lines from the end, so a 7-line bill keeps 5 to 7 lines.
            std::vector<Line> lines = linesFor(o);
            // Dishes are still coming: part of the order is on the table so far.
            if (lines.size() > 2)
                lines.resize(lines.size() - rnd(int(lines.size()) / 2));
            // Today's lines spread over the 40 minutes after opening.
            writeLines(line, o, lines, o.open + 40 * 60, nullptr);
            log({op, QStringLiteral("增加餐桌开单记录！"), stamp(o.open)});
        }
    }

    // Levels are listed by falling threshold and the first match wins. The last threshold is below
    // any total, so every member gets a level: 6200 points give 金卡会员 and rate 0.9.
    static QString levelFor(double points, double* rate)
    {
        struct L {
            const char* name;
            double rate, from;
        };
        static const L levels[] = {{"钻石会员", 0.85, 20000}, {"金卡会员", 0.9, 5000}, {"银卡会员", 0.95, 1000},
                                   {"普通会员", 1, -1e18}};
        for (const L& l : levels)
            if (points >= l.from) {
                *rate = l.rate;
                return QString::fromUtf8(l.name);
            }
        return QString();
    }

    void writeMembers()
    {
        static const char* minzu[] = {"汉族", "汉族", "汉族", "汉族", "汉族", "汉族", "回族", "满族", "蒙古族", "壮族"};
        Stmt member(m_db, "insert into t_member(F_name,F_imagePath,F_sex,F_homephone,F_movephone,F_birthday,F_type,"
                          "F_unit,F_address,F_postcode,F_minzu,F_email,F_hycode,F_jibie,F_rate,F_fromDate,F_toDate,"
                          "F_OperName,F_hyJF,F_beginJF,F_hyXF,F_beginXF,F_beginJE,F_mem,F_useFlag,F_HYstatus,"
                          "F_YHtype,F_PSword,F_ZJname,F_ZJcode,F_IFnew) "
                          "values(?,'',?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,'',?,?,?,?)");
        for (const Member& m : m_members) {
            double rate = 1;
            // Opening points plus those earned in writeBusiness, which must run first.
            const double jf = m.beginJF + m.jf;
            const QString level = levelFor(jf, &rate);
            const QDate issued = dateOf(dayOf(m.issued));
            const QDate birth(between(1960, 2000), between(1, 12), between(1, 28));
            // 20% get a fixed placeholder birthday instead; the ID number is built from the drawn
            // birth date either way.
            const bool withBirth = chance(0.8);
            const QString id = QString("330106%1%2").arg(birth.toString("yyyyMMdd")).arg(between(1000, 9999));
            // The card is valid 1–3 years from issue; F_beginJE gets the card balance left after
            // the period, topups − cardPaid.
            member({m.name, m.sex, m.home, m.mobile, withBirth ? birth.toString("yyyy-MM-dd") : QStringLiteral("1900-08-14"),
                    m.type, m.unit, m.address, QStringLiteral("3100%1").arg(between(10, 99)),
                    QString::fromUtf8(pick(minzu)), m.email, m.card, level, rate, issued.toString("yyyy-MM-dd"),
                    issued.addYears(between(1, 3)).toString("yyyy-MM-dd"), operatorAt(m.issued), jf, m.beginJF,
                    m.beginXF + m.xf, m.beginXF, m.topups - m.cardPaid, QString(), m.status, m.password,
                    QStringLiteral("身份证"), id, m.kind});
        }
    }

    // Archived rows keep their live identities; new live rows must continue after them.
    void writeSequences()
    {
        // Each pair is a live table and its archive; the live table's identity is set to the
        // largest F_ID found in either.
        for (const char* pair : {"t_kaiDanD:t_kaiDanDold", "t_kaiDanDetail:t_kaiDanDetailold", "t_YuDingD:t_YuDingDold"}) {
            const QStringList names = QString(pair).split(':');
            QSqlQuery q(m_db);
            // Takes the maximum of both maxima; when both tables are empty the result is null, and
            // toLongLong gives 0.
            if (!q.exec(QString("select max(m) from (select max(F_ID) as m from %1 union all select max(F_ID) from %2) as ids")
                            .arg(names[0], names[1]))
                || !q.next())
                throw Failure{q.lastError().text()};
            const qint64 top = q.value(0).toLongLong();
            // On PostgreSQL, setval moves the serial sequence of the lower-cased table's f_id
            // column; nothing is set when both tables are empty.
            if (m_db.driverName() == QLatin1String("QPSQL")) {
                // The identity continues after the greatest number given.
                if (top > 0 && !q.exec(QString("select setval(pg_get_serial_sequence('%1', 'f_id'), %2)")
                                           .arg(names[0].toLower())
                                           .arg(top)))
                    throw Failure{q.lastError().text()};
                continue;
            }
            // Any other driver is treated as SQLite: the table's AUTOINCREMENT counter row is
            // deleted and re-inserted with seq = top, so the next live row gets top + 1. For
            // example, archived ids up to 5000 and live ones up to 5012 give 5012.
            QSqlQuery d(m_db);
            d.prepare("delete from sqlite_sequence where name = ?");
            d.addBindValue(names[0]);
            if (!d.exec())
                throw Failure{d.lastError().text()};
            QSqlQuery i(m_db);
            i.prepare("insert into sqlite_sequence(name,seq) values(?,?)");
            i.addBindValue(names[0]);
            i.addBindValue(top);
            if (!i.exec())
                throw Failure{i.lastError().text()};
        }
    }
};

// Declared ahead so DemoData::fill can call it; it is defined after fillRows, which it calls.
bool fillInTransaction(QSqlDatabase& db, const DemoSize& size, QString* error);
} // namespace

// Returns false with database not open before touching anything when db is closed; otherwise the
// result and error are those of fillInTransaction.
bool DemoData::fill(QSqlDatabase& db, const DemoSize& size, QString* error)
{
    if (!db.isOpen()) {
        if (error)
            *error = QStringLiteral("database not open");
        return false;
    }
    // The data goes into a new file in one transaction: skip the syncs while pages spill from the
    // cache (the file is worthless until the commit anyway) and restore the settings afterwards.
    QString synchronous, cacheSize;
    {
        QSqlQuery q(db);
        // Only settings that could be read are restored; a failed read leaves the string empty,
        // and restore skips it.
        if (q.exec("PRAGMA synchronous") && q.next())
            synchronous = q.value(0).toString();
        if (q.exec("PRAGMA cache_size") && q.next())
            cacheSize = q.value(0).toString();
        q.exec("PRAGMA synchronous=OFF");
        // SQLite reads a negative cache_size as KiB, here 64 MiB.
        q.exec("PRAGMA cache_size=-65536");
    }
    auto restore = [&] {
        QSqlQuery q(db);
        if (!synchronous.isEmpty())
            q.exec("PRAGMA synchronous=" + synchronous);
        if (!cacheSize.isEmpty())
            q.exec("PRAGMA cache_size=" + cacheSize);
    };
    // restore runs whether the fill succeeded or failed.
    const bool ok = fillInTransaction(db, size, error);
    restore();
    return ok;
}

// Generates and inserts every row without a transaction of its own; fill is the entry point that
// makes it all-or-nothing. A Failure ends the run at that statement, copies its text into error
// and returns false, leaving the rows already inserted for the caller to roll back.
bool DemoData::fillRows(QSqlDatabase& db, const DemoSize& size, QString* error)
{
    try {
        Generator g(db, size);
        g.run();
    } catch (const Failure& f) {
        if (error)
            *error = f.text;
        return false;
    }
    return true;
}

namespace {
// Begins a transaction, fills and commits. When filling fails, fillRows has already set error and
// the transaction is rolled back. A failed commit reports the driver's error and also rolls back.
bool fillInTransaction(QSqlDatabase& db, const DemoSize& size, QString* error)
{
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    if (!DemoData::fillRows(db, size, error)) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        if (error)
            *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}
} // namespace
