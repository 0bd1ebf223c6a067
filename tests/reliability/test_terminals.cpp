// Several terminals on one database: each terminal is a child process of this test program
// with a connection of its own, working through the services the screens call. The children
// prepare what their screens would show, say "ready" and wait until the test lets them all go
// at once; the test then reads what became of it on its own connection.
#include "data/clock.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "data/money.h"
#include "data/session.h"
#include "data/sql.h"
#include "deskdriver.h"
#include "deskfixture.h"
#include "frontdesk/canzhuojzedit.h"
#include "frontdesk/cykaidanedit.h"
#include "frontdesk/fkman.h"
#include "frontdesk/services/handovers.h"
#include "frontdesk/services/orders.h"
#include "frontdesk/services/reservations.h"
#include "frontdesk/services/settlements.h"
#include "frontdesk/services/tables.h"
#include "members/services/membercards.h"
#include "widgets/buttonedit.h"
#include "widgets/numberedit.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr char kTerminalFlag[] = "--terminal";

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Says "ready" and waits for the test's go file: every terminal acts at the same moment.
void waitForGo(const QString& folder)
{
    say("ready");
    const QString go = folder + "/go";
    while (!QFile::exists(go))
        QThread::usleep(200);
}

// Opens each table as the opening editor does: the number proposed when the editor opened,
// "确定" pressed again under the new number when it was taken. "<table> saved <order>" or
// "<table> refused" (the table is not free), "<table> failed <why>".
void openTables(const QString& folder, const QStringList& tables)
{
    QList<Order> editors;
    for (const QString& table : tables) {
        const SqlValue<DiningTableRow> free = Tables::freeTable(table);
        Order o;
        o.czCode = table;
        o.ctName = free.found() ? free.value->hall : QString();
        o.khName = QStringLiteral("客人");
        o.operEmp = Login().OperName;
        o.kdCode = Orders::nextCode().valueOr({});
        editors << o;
    }
    waitForGo(folder);
    for (Order& o : editors) {
        for (int press = 0;; ++press) {
            const Orders::SaveResult r = Orders::save(o);
            if (r.status == Orders::SaveStatus::CodeTaken && press < 20) {
                o.kdCode = r.code;
                continue;
            }
            if (r.status == Orders::SaveStatus::Saved)
                say(o.czCode + " saved " + r.code);
            else if (r.status == Orders::SaveStatus::TableNotFree)
                say(o.czCode + " refused");
            else
                say(o.czCode + " failed " + r.failure.error);
            break;
        }
    }
}

// Settles each order as the checkout screen does, its figures read when the screen opened.
// "<order> settled <number>", "<order> refused" (settled already), "<order> failed <why>".
// With a card the orders are paid from it.
void settleOrders(const QString& folder, const QStringList& orders, const QString& card)
{
    QList<Settlement> screens;
    for (const QString& kd : orders) {
        const SqlValue<Order> order = Orders::findOpen(kd);
        Settlement s;
        s.kdCode = kd;
        s.czCode = order.found() ? order.value->czCode : QString();
        s.khName = order.found() ? order.value->khName : QString();
        s.xfPrice = s.ysPrice = Orders::total(s.czCode, kd).valueOr(0);
        s.jzCode = Settlements::nextCode().valueOr({});
        s.operEmp = Login().OperName;
        s.hyCode = card;
        s.jzFlag = card.isEmpty() ? SettlementPayment::PaidNow : SettlementPayment::FromCard;
        s.skType = card.isEmpty() ? QStringLiteral("现金") : QString();
        screens << s;
    }
    waitForGo(folder);
    for (Settlement& s : screens) {
        s.jzDate = Clock::now();
        const Settlements::Result r = Settlements::settle(s);
        if (r.status == Settlements::Status::Settled)
            say(s.kdCode + " settled " + r.jzCode);
        else if (r.status == Settlements::Status::OrderNotOpen)
            say(s.kdCode + " refused");
        else
            say(s.kdCode + " failed " + r.failure.error);
    }
}

// Tops the member's card up by 100, `times` times: "topup <balance>" or "failed <why>".
void topUps(const QString& folder, int memberId, int times)
{
    waitForGo(folder);
    for (int i = 0; i < times; ++i) {
        MemberCards::TopUp t;
        t.memberId = memberId;
        t.paid = t.added = 100;
        const MemberCards::CardResult r = MemberCards::topUp(t);
        say(r.ok() ? QString("topup %1").arg(r.balance) : "failed " + r.failure.error);
    }
}

// Reserves the table `times` times, each under the number the editor proposed when it opened:
// "reserved <number>" or "failed <why>".
void reserve(const QString& folder, const QString& table, int times)
{
    waitForGo(folder);
    for (int i = 0; i < times; ++i) {
        Reservation r;
        r.ydCode = Reservations::nextCode().valueOr({});
        r.czCode = table;
        r.khName = QStringLiteral("订客");
        r.ydTime = r.ddTime = r.blTime = Clock::now();
        r.operEmp = Login().OperName;
        const Reservations::SaveResult saved = Reservations::save(r);
        say(saved.status ? "reserved " + saved.code : "failed " + saved.status.error);
    }
}

// Serves guests and hands the shift over, `rounds` times: "handover <takings>" after each.
void serveAndHandOver(const QString& folder, int guests, int rounds, quint32 seed)
{
    DeskDriver desk(seed);
    QString error;
    if (!desk.load(&error)) {
        say("failed " + error);
        return;
    }
    waitForGo(folder);
    for (int round = 1; round <= rounds; ++round) {
        for (int i = 0; i < guests; ++i)
            if (desk.serveOne(&error).isEmpty()) {
                say("failed " + error);
                return;
            }
        error.clear();
        const double takings = desk.handOver(QStringLiteral("第%1班").arg(round), &error);
        say(error.isEmpty() ? QString("handover %1").arg(takings, 0, 'f', 4) : "failed " + error);
    }
}

// The handover dialog opened before the go, confirmed after it: "saved", "refused" (handed
// over already) or "failed <why>". A refused dialog reads its shift again and confirms once
// more: "saved" or "refused" again.
void handOverOnce(const QString& folder, Handovers::Chain chain)
{
    const auto prepare = [chain] {
        Handover h;
        const ShiftStart shift = Handovers::currentShift(chain, Login().OperName).valueOr({});
        h.fromDate = shift.from;
        h.beginPrice = shift.beginPrice;
        h.toDate = Clock::now();
        h.enterPrice = Handovers::takings(chain, h.fromDate, h.toDate, Login().OperName).valueOr(0);
        h.endPrice = Handovers::endPrice(h.beginPrice, h.enterPrice, 0, 0);
        h.banCI = QStringLiteral("早班");
        h.jbEmp = Login().OperName;
        return h;
    };
    Handover h = prepare();
    waitForGo(folder);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Handovers::SaveResult r = Handovers::save(chain, h);
        say(r ? QStringLiteral("saved")
              : r.status == Handovers::SaveStatus::AlreadyHandedOver ? QStringLiteral("refused")
                                                                      : "failed " + r.failure.error);
        if (r.status != Handovers::SaveStatus::AlreadyHandedOver || chain == Handovers::Chain::PerOperator)
            break;
        h = prepare();
    }
}

// "<program> --terminal <program folder> <operator> <task> <arguments...>"
int terminal(const QStringList& args)
{
    if (args.size() < 3)
        return 2;
    QString error;
    if (!openTestDatabase(args[0], &error)) {
        std::fprintf(stderr, "open: %s\n", qPrintable(error));
        return 3;
    }
    Login().OperName = args[1];
    const QString task = args[2];
    const QStringList rest = args.mid(3);
    if (task == "open")
        openTables(args[0], rest);
    else if (task == "settle")
        settleOrders(args[0], rest, QString());
    else if (task == "pay" && !rest.isEmpty())
        settleOrders(args[0], rest.mid(1), rest[0]);
    else if (task == "topup" && rest.size() == 2)
        topUps(args[0], rest[0].toInt(), rest[1].toInt());
    else if (task == "reserve" && rest.size() == 2)
        reserve(args[0], rest[0], rest[1].toInt());
    else if (task == "serve" && rest.size() == 3)
        serveAndHandOver(args[0], rest[0].toInt(), rest[1].toInt(), rest[2].toUInt());
    else if (task == "handover")
        handOverOnce(args[0], rest.value(0) == "single" ? Handovers::Chain::Single : Handovers::Chain::PerOperator);
    else
        return 4;
    Db::close();
    return 0;
}
const int terminalRegistered = TestRegistry::addChild(kTerminalFlag, terminal);

// Terminals started on the test's database, let go together, and what each said.
class Terminals {
public:
    explicit Terminals(const TestEnv& env) : m_folder(env.dir()) {}

    void start(const QString& oper, const QStringList& task)
    {
        m_children.push_back(std::make_unique<QProcess>());
        m_children.back()->start(QCoreApplication::applicationFilePath(),
                                 QStringList{kTerminalFlag, m_folder, oper} + task);
    }
    // Waits until every terminal is ready, then lets them all go.
    bool go()
    {
        for (auto& child : m_children) {
            while (!child->canReadLine() && child->state() != QProcess::NotRunning)
                child->waitForReadyRead(30000);
            if (child->readLine().trimmed() != "ready") {
                qWarning("a terminal did not get ready: %s", child->readAllStandardError().constData());
                return false;
            }
        }
        QFile go(m_folder + "/go");
        return go.open(QIODevice::WriteOnly);
    }
    // The lines each terminal said after the go; empty when one did not end well.
    QList<QStringList> said()
    {
        QList<QStringList> out;
        for (auto& child : m_children) {
            if (!child->waitForFinished(120000) || child->exitStatus() != QProcess::NormalExit
                || child->exitCode() != 0) {
                qWarning("a terminal failed: %s", child->readAllStandardError().constData());
                return {};
            }
            out << QString::fromUtf8(child->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        }
        QFile::remove(m_folder + "/go");
        return out;
    }

private:
    QString m_folder;
    std::vector<std::unique_ptr<QProcess>> m_children;
};

// Every line of every terminal that does not start with one of the expected words.
QStringList unexpected(const QList<QStringList>& said, const QStringList& words)
{
    QStringList out;
    for (const QStringList& lines : said)
        for (const QString& line : lines)
            if (std::none_of(words.begin(), words.end(), [&](const QString& w) { return line.contains(w); }))
                out << line;
    return out;
}

// How often the terminals said "<key> <done> ..." and "<key> refused", as "<key>: 1 saved, 1 refused".
QString outcomes(const QList<QStringList>& said, const QString& key, const QString& done)
{
    int doneCount = 0, refused = 0;
    for (const QStringList& lines : said) {
        doneCount += int(lines.filter(key + " " + done + " ").size());
        refused += int(lines.count(key + " refused"));
    }
    return QString("%1: %2 %3, %4 refused").arg(key).arg(doneCount).arg(done).arg(refused);
}

// Open orders with two lines each on the first `count` tables of the restaurant.
QStringList openOrders(TestEnv& env, int count)
{
    QStringList orders;
    const QStringList tables = Sql::texts("select F_CZcode from t_czInfo order by F_CZcode").valueOr({});
    for (int i = 0; i < count && i < tables.size(); ++i) {
        const QString kd = QString("KD202403%1").arg(i + 1, 3, 10, QChar('0'));
        Fx::order(env, kd, tables[i], QStringLiteral("大厅"));
        Fx::line(env, kd, tables[i], "G01", 128, 1);
        Fx::line(env, kd, tables[i], "G02", 38.5, 2);
        orders << kd;
    }
    return orders;
}

double money(const QString& sql, const QVariantList& params = {}) { return Sql::number(sql, params).valueOr(-1); }
}

class TestTerminals : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(terminalRegistered > 0); }

    // Two terminals open the same free tables at the same moment: each table gets one order,
    // the other terminal gets the refusal, and no opening fails.
    void sameFreeTableOpensOnce()
    {
        TestEnv env;
        Desk::restaurant(env, 20);
        const QStringList tables = Sql::texts("select F_CZcode from t_czInfo order by F_CZcode").valueOr({});
        Terminals terminals(env);
        terminals.start(QStringLiteral("甲"), QStringList{"open"} + tables);
        terminals.start(QStringLiteral("乙"), QStringList{"open"} + tables);
        QVERIFY(terminals.go());
        const QList<QStringList> said = terminals.said();
        QCOMPARE(said.size(), 2);
        QCOMPARE(unexpected(said, {" saved ", " refused"}), QStringList());
        for (const QString& table : tables) {
            QCOMPARE(outcomes(said, table, "saved"), table + ": 1 saved, 1 refused");
            QCOMPARE(env.count("t_kaiDanD", "F_CZcode = ?", {table}), 1);
            QCOMPARE(Tables::row(table).valueOr({}).status, int(TableState::Occupied));
        }
        QCOMPARE(env.value("select count(distinct F_KDcode) from t_kaiDanD").toInt(), tables.size());
    }

    // Two terminals settle the same orders at the same moment: one settlement each, the other
    // terminal refused with nothing written; the numbers stay unique.
    void sameOrderSettlesOnce()
    {
        TestEnv env;
        Desk::restaurant(env, 16);
        const QStringList orders = openOrders(env, 16);
        Terminals terminals(env);
        terminals.start(QStringLiteral("甲"), QStringList{"settle"} + orders);
        terminals.start(QStringLiteral("乙"), QStringList{"settle"} + orders);
        QVERIFY(terminals.go());
        const QList<QStringList> said = terminals.said();
        QCOMPARE(said.size(), 2);
        QCOMPARE(unexpected(said, {" settled ", " refused"}), QStringList());
        for (const QString& kd : orders) {
            QCOMPARE(outcomes(said, kd, "settled"), kd + ": 1 settled, 1 refused");
            QCOMPARE(env.count("t_jieZ", "F_KDcode = ?", {kd}), 1);
            QCOMPARE(env.count("t_kaiDanDold", "F_KDcode = ?", {kd}), 1);
            QCOMPARE(env.count("t_kaiDanDetailold", "F_KDcode = ?", {kd}), 2);
        }
        QCOMPARE(env.count("t_kaiDanD") + env.count("t_kaiDanDetail") + env.count("t_czInfo", "F_status = 2"), 0);
        QCOMPARE(env.value("select count(distinct F_JZcode) from t_jieZ").toInt(), orders.size());
        // The order carries the number of its settlement, redrawn or not.
        QCOMPARE(env.count("t_kaiDanDold o", "not exists (select 1 from t_jieZ j where j.F_JZcode = o.F_JZcode "
                                            "and j.F_KDcode = o.F_KDcode)"),
                 0);
        QCOMPARE(Desk::brokenRules({}, 0, 0), QStringList());
    }

    // Three terminals reserve at once, each under the number its editor proposed: every number
    // is stored once, a taken one redrawn.
    void reservationNumbersStayUnique()
    {
        TestEnv env;
        Desk::restaurant(env, 4);
        Terminals terminals(env);
        for (const QString table : {"A01", "A02", "B01"})
            terminals.start(QStringLiteral("甲"), {"reserve", table, "15"});
        QVERIFY(terminals.go());
        const QList<QStringList> said = terminals.said();
        QCOMPARE(said.size(), 3);
        QCOMPARE(unexpected(said, {"reserved "}).join(" | "), QString());
        QSet<QString> shown;
        for (const QStringList& lines : said)
            for (const QString& line : lines)
                shown << line.mid(9);
        QCOMPARE(shown.size(), 45);
        QCOMPARE(env.value("select count(distinct F_YDcode) from t_YuDingD").toInt(), 45);
        for (const QString& code : shown)
            QCOMPARE(env.count("t_YuDingD", "F_YDcode = ?", {code}), 1);
    }

    // A number a unique index refuses inside a longer transaction is redrawn in a savepoint:
    // the transaction's other writes stay and it commits (a server aborts the whole transaction
    // on a refused statement unless the statement ran in a savepoint).
    void refusedNumberIsRedrawnInsideTheTransaction()
    {
        TestEnv env;
        env.loginAs("admin");
        const QString month = Clock::today().toString("yyyyMM");
        QVERIFY(env.exec("insert into t_jieZ(F_JZcode,F_JZdate,F_YSprice) values(?,'2024-01-01 00:00:00',1)",
                         {"JZ" + month + "001"}));
        Transaction tx;
        QVERIFY(tx.began());
        QVERIFY(Sql::exec("insert into t_jieZ(F_JZcode,F_JZdate,F_YSprice) values('other','2024-01-01 00:00:00',2)"));
        QString code = "JZ" + month + "001";
        int inserts = 0;
        const SqlStatus inserted = Numbering::insertUnderFreeCode("t_jieZ", "F_JZcode", "JZ", &code, [&](const QString& c) {
            ++inserts;
            return Sql::exec("insert into t_jieZ(F_JZcode,F_JZdate,F_YSprice) values(?,'2024-01-01 00:00:00',3)", {c});
        });
        QVERIFY2(inserted, qPrintable(inserted.error));
        QCOMPARE(inserts, 2);
        QCOMPARE(code, "JZ" + month + "002");
        QVERIFY(tx.commit());
        QCOMPARE(env.value("select group_concat(F_JZcode || ':' || F_YSprice, ' ') from "
                           "(select * from t_jieZ order by F_YSprice) as j").toString(),
                 "JZ" + month + "001:1.0 other:2.0 JZ" + month + "002:3.0");

        // Any other failure is no collision: it fails at once.
        int calls = 0;
        QString other = "JZ" + month + "009";
        const SqlStatus failed = Numbering::insertUnderFreeCode("t_jieZ", "F_JZcode", "JZ", &other, [&](const QString&) {
            ++calls;
            return Sql::exec("insert into no_such_table values(1)");
        });
        QVERIFY(!failed);
        QCOMPARE(calls, 1);
    }

    void cardBalanceLosesNoUpdate_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::newRow("two terminals topping up") << QStringList{"topup", "1", "10"} << QStringList{"topup", "1", "10"};
        QTest::newRow("a card payment and a top-up")
            << QStringList{"pay", "HY001", "KD202403001", "KD202403002", "KD202403003", "KD202403004",
                           "KD202403005", "KD202403006"}
            << QStringList{"topup", "1", "10"};
    }

    // Two terminals change the same card's balance at the same moment: every amount counts
    // once and the stored balance is the balance rule's.
    void cardBalanceLosesNoUpdate()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        TestEnv env;
        Desk::restaurant(env, 8);
        const int memberId = env.value("select F_ID from t_member where F_hycode = 'HY001'").toInt();
        for (QStringList* task : {&first, &second})
            if (task->at(0) == "topup")
                (*task)[1] = QString::number(memberId);
        const QStringList orders = openOrders(env, 6);
        const double before = MemberCards::balanceOf("HY001").valueOr(-1);
        Terminals terminals(env);
        terminals.start(QStringLiteral("甲"), first);
        terminals.start(QStringLiteral("乙"), second);
        QVERIFY(terminals.go());
        const QList<QStringList> said = terminals.said();
        QCOMPARE(said.size(), 2);
        QCOMPARE(unexpected(said, {"topup ", " settled "}), QStringList());
        const double added = 100 * (first[0] == "topup" ? 20 : 10);
        const double paid = first[0] == "pay" ? orders.size() * 205.0 : 0;
        QCOMPARE(MemberCards::balanceOf("HY001").valueOr(-1), before + added - paid);
        QCOMPARE(env.value("select F_beginJE from t_member where F_hycode = 'HY001'").toDouble(), before + added - paid);
    }

    // Two operators serve guests and hand over at the same time, twice: each handover holds
    // that operator's own settlements, and over the shifts every settlement counts once,
    // although handovers and settlements fall into the same seconds.
    void operatorsHandOverTheirOwnTakings()
    {
        TestEnv env;
        Desk::restaurant(env, 12);
        const QStringList operators{QStringLiteral("甲"), QStringLiteral("乙")};
        Terminals terminals(env);
        for (int i = 0; i < operators.size(); ++i)
            terminals.start(operators[i], {"serve", "6", "2", QString::number(QRandomGenerator::global()->generate())});
        QVERIFY(terminals.go());
        const QList<QStringList> said = terminals.said();
        QCOMPARE(said.size(), 2);
        QCOMPARE(unexpected(said, {"handover "}), QStringList());
        QCOMPARE(env.count("JiaoBanR"), 4);
        for (int i = 0; i < operators.size(); ++i) {
            const QString oper = operators[i];
            double handed = 0;
            for (const QString& line : said[i])
                handed += line.mid(9).toDouble();
            QCOMPARE(money("select total(F_enterPrice) from JiaoBanR where F_JBemp = ?", {oper}), handed);
            // What no handover holds yet is the shift still open.
            const ShiftStart open = Handovers::currentShift(Handovers::Chain::PerOperator, oper).valueOr({});
            const double notHanded = Handovers::takings(Handovers::Chain::PerOperator, open.from,
                                                        QDateTime(QDate(9999, 1, 1), QTime(0, 0)), oper)
                                         .valueOr(-1);
            QCOMPARE(Money::round4(handed + notHanded),
                     Money::round4(money("select total(F_YSprice) from t_jieZ where F_operEmp = ?", {oper})));
            QCOMPARE(env.count("t_jieZ", "F_operEmp = ?", {oper}), 12);
        }
        QCOMPARE(Desk::brokenRules({}, 0, 0), QStringList());
    }

    // One operator confirming the same handover on two terminals: one is written, the other
    // refused.
    void sameShiftIsHandedOverOnce()
    {
        TestEnv env;
        Desk::restaurant(env, 4);
        QVERIFY(env.exec("insert into t_jieZ(F_JZcode,F_JZdate,F_YSprice,F_operEmp) values('JZ1','2024-01-01 10:00:00',50,?)",
                         {QStringLiteral("甲")}));
        Terminals terminals(env);
        terminals.start(QStringLiteral("甲"), {"handover"});
        terminals.start(QStringLiteral("甲"), {"handover"});
        QVERIFY(terminals.go());
        const QList<QStringList> said = terminals.said();
        QCOMPARE(said.size(), 2);
        QStringList outcomes{said[0].value(0), said[1].value(0)};
        outcomes.sort();
        QCOMPARE(outcomes, QStringList({"refused", "saved"}));
        QCOMPARE(env.count("JiaoBanR"), 1);
        QCOMPARE(env.value("select F_enterPrice from JiaoBanR").toDouble(), 50.0);
    }

    // One cash drawer, one chain: two operators confirm their handovers at the same moment.
    // The second is refused, reads the shift again from the first one's row and hands over
    // from there: every row starts where the previous one ended and takes over its balance,
    // and the takings count once.
    void singleChainStaysOneAcrossTerminals()
    {
        TestEnv env;
        Desk::restaurant(env, 4);
        QVERIFY(env.exec("insert into t_jieZ(F_JZcode,F_JZdate,F_YSprice,F_operEmp) values('JZ1','2024-01-01 10:00:00',50,?)",
                         {QStringLiteral("甲")}));
        QVERIFY(env.exec("insert into JiaoBanR(F_fromDate,F_toDate,F_beginPrice,F_enterPrice,F_endPrice,F_banCI,F_JBemp) "
                         "values('2000-01-01 00:00:01','2023-12-31 22:00:00',0,0,575.5,?,?)",
                         {QStringLiteral("晚班"), QStringLiteral("沈勇")}));
        Terminals terminals(env);
        terminals.start(QStringLiteral("甲"), {"handover", "single"});
        terminals.start(QStringLiteral("乙"), {"handover", "single"});
        QVERIFY(terminals.go());
        const QList<QStringList> said = terminals.said();
        QCOMPARE(said.size(), 2);
        QStringList outcomes = said[0] + said[1];
        outcomes.sort();
        QCOMPARE(outcomes, QStringList({"refused", "saved", "saved"}));
        QCOMPARE(env.count("JiaoBanR"), 3);
        QCOMPARE(env.count("JiaoBanR a", "a.F_ID > (select min(F_ID) from JiaoBanR) and not exists (select 1 from JiaoBanR b "
                                         "where b.F_ID = (select max(c.F_ID) from JiaoBanR c where c.F_ID < a.F_ID) "
                                         "and b.F_toDate = a.F_fromDate and b.F_endPrice = a.F_beginPrice)"),
                 0);
        QCOMPARE(money("select total(F_enterPrice) from JiaoBanR"), 50.0);
        QCOMPARE(money("select F_endPrice from JiaoBanR order by F_ID desc limit 1"), 625.5);
    }

    // A terminal killed (SIGKILL) in the middle of its work while another works on: read from a
    // third connection, every settlement is whole or absent, and the other terminal goes on.
    void killedTerminalLeavesNothingHalfWritten()
    {
        TestEnv env;
        Desk::restaurant(env, 12);
        const int topUpsBefore = env.count("t_xuFeiRec");
        const quint32 seed = QRandomGenerator::global()->generate();
        std::mt19937 random(seed);
        QStringList announced;
        int topUps = 0;
        auto collect = [&](QProcess& p) {
            for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
                if (line.startsWith("settled "))
                    announced << QString::fromUtf8(line.mid(8));
                else if (line == "topup")
                    ++topUps;
            }
        };
        auto start = [&](QProcess& p, const QString& oper) {
            p.start(QCoreApplication::applicationFilePath(),
                    {Desk::kServeFlag, env.dir(), "default", QString::number(random()), oper});
            QVERIFY(p.waitForStarted());
            while (!p.canReadLine() && p.state() == QProcess::Running)
                p.waitForReadyRead(30000);
            QCOMPARE(p.readLine().trimmed(), QByteArray("ready"));
        };
        QProcess survivor;
        start(survivor, QStringLiteral("乙"));
        for (int round = 0; round < 8; ++round) {
            QProcess victim;
            start(victim, QStringLiteral("甲"));
            victim.waitForFinished(std::uniform_int_distribution<int>(50, 400)(random));
            QVERIFY2(victim.state() == QProcess::Running, victim.readAllStandardError().constData());
            victim.kill();
            QVERIFY(victim.waitForFinished());
            collect(victim);
            survivor.waitForReadyRead(100);
            collect(survivor);
            const qsizetype before = announced.size();
            // The look sees one moment: on SQLite the write transaction holds both terminals;
            // on the server they go on and the look reads one snapshot.
            {
                Transaction look;
                QVERIFY(look.began());
                if (TestEnv::onServer())
                    QVERIFY(Sql::exec("set transaction isolation level repeatable read"));
                const QStringList broken = Desk::brokenRules(announced, topUps, topUpsBefore);
                QVERIFY2(broken.isEmpty(), qPrintable(QString("round %1, seed %2: %3").arg(round).arg(seed).arg(broken.join("; "))));
            }
            // The survivor settles on after the kill.
            for (int wait = 0; wait < 50 && announced.size() == before && survivor.state() == QProcess::Running; ++wait) {
                survivor.waitForReadyRead(100);
                collect(survivor);
            }
            QVERIFY2(survivor.state() == QProcess::Running, survivor.readAllStandardError().constData());
            QVERIFY2(announced.size() > before, qPrintable(QString("round %1: nothing settled after the kill").arg(round)));
        }
        survivor.kill();
        QVERIFY(survivor.waitForFinished());
        collect(survivor);
        QCOMPARE(Desk::brokenRules(announced, topUps, topUpsBefore), QStringList());
        qInfo("seed %u: %lld settlements and %d top-ups committed around 8 kills", seed, qlonglong(announced.size()),
              topUps);
    }

    // The refused terminal's screens: the opening editor names the table another terminal
    // opened since, the checkout says the order is settled; neither writes anything.
    void refusedTerminalSaysWhy()
    {
        TestEnv env;
        Desk::restaurant(env, 4);
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
        CurTable().sCurCZcode = "A01";
        TfrmCyKaiDanEdit editor(nullptr, EditorMode::NewForBoardTable);
        editor.show();
        QCOMPARE(editor.cbeCZcode->text(), QString("A01"));
        {
            // Another terminal opens A01 meanwhile, on a connection of its own.
            QSqlDatabase other = QSqlDatabase::cloneDatabase(Db::connection(), "other-terminal");
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec("insert into t_kaiDanD(F_KDcode,F_CZcode,F_CTname,F_status,F_operEmp) "
                           "values('KD202403900','A01','大厅',0,'乙')"));
            QVERIFY(q.exec("update t_czInfo set F_status = 2 where F_CZcode = 'A01'"));
            other.close();
        }
        QSqlDatabase::removeDatabase("other-terminal");
        editor.btnOK->click();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("餐桌 \"A01\"不可用，请检查输入？")});
        QCOMPARE(env.prompts.kindOf(QStringLiteral("餐桌 \"A01\"不可用，请检查输入？")), 0);
        QVERIFY(editor.isVisible());
        QCOMPARE(env.count("t_kaiDanD"), 1);
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("增加餐桌开单记录！")}), 0);
        editor.close();

        env.prompts.messages.clear();
        Fx::line(env, "KD202403900", "A01", "G01", 128, 1);
        TfrmCanZhuoJZedit first, second; // the checkout open on two terminals
        first.show();
        second.show();
        for (TfrmCanZhuoJZedit* screen : {&first, &second}) {
            screen->cbbSKtype->setEditText(QStringLiteral("现金"));
            Fx::whenShown<TFrmFKman>([](TFrmFKman* pay) {
                typeText(pay->ceKHZFprice, "200");
                pay->bbOK->click();
            });
            screen->bbJieZ->click();
        }
        QCOMPARE(first.result(), int(QDialog::Accepted));
        QCOMPARE(second.result(), int(QDialog::Rejected));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("开单单号 \"KD202403900\"已经结帐，不能重复结帐！")});
        QCOMPARE(env.count("t_jieZ"), 1);
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("增加餐桌结帐记录！")}), 1);
    }
};
HEWU_TEST(TestTerminals)
#include "test_terminals.moc"
