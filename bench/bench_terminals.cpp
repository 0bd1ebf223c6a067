// Several terminals on one database at once: each terminal is a process of its own that opens,
// fills and settles orders through the front desk's services (as a cashier at the screens
// does), tops a card up after every tenth guest and hands its operator's shift over twice.
// The orders of the day are shared out among the terminals; all start at the same moment.
// Afterwards every total must reconcile: the settlements with the daily, table, item and staff
// reports, with the shift takings of every operator, and every card balance with its history.
// Prints the throughput (orders a second) and the 50th and 99th percentile of a settlement's
// time, for the terminals given and then for the same day on one terminal.
//
//   bench_terminals [--terminals N] [--orders N] [--config <config.ini>] [--folder <dir>]
//
// Without --config every run gets a fresh SQLite database with a month of demo business in a
// temporary folder (under /tmp, or --folder). With --config the runs work on the database
// that the file's section [config] names (key ds, a database file made by hewu-mkdb --demo);
// both runs then add their orders to the same database.
#include "data/apppaths.h"
#include "data/clock.h"
#include "data/configini.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/serverdump.h"
#include "data/session.h"
#include "data/sql.h"
#include "deskdriver.h"
#include "frontdesk/services/handovers.h"
#include "members/services/membercards.h"
#include "quietprompts.h"
#include "tools/demodata.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr char kTerminalFlag[] = "--terminal";

[[noreturn]] void die(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

// The database a config.ini names: the file of key ds, or the server of backend=postgresql as a
// libpq connection string, which every terminal process is given in place of a path.
QString databaseOf(const QString& configPath, QString* error)
{
    if (!QFileInfo(configPath).isFile()) {
        *error = "no such file: " + configPath;
        return {};
    }
    ConfigIni config(configPath);
    const Db::Target target = Db::configuredTarget(config);
    if (target.server)
        return ServerDump::connectionString(target.settings);
    if (config.readString("config", "ds").trimmed().isEmpty()) {
        *error = configPath + " names no database ([config] ds)";
        return {};
    }
    return QFileInfo(target.path).isAbsolute() ? target.path
                                                : QFileInfo(configPath).absoluteDir().filePath(target.path);
}

// Opens a database file, or the server a connection string names, as the shared connection.
bool openDatabase(const QString& database, QString* error)
{
    if (!Db::isConnectionString(database))
        return Db::open(database, error);
    bool ok = false;
    const Db::ServerSettings settings = Db::parseConnectionString(database, &ok);
    if (!ok) {
        *error = "cannot read the connection string " + database;
        return false;
    }
    return Db::openServer(settings, error) == Db::OpenResult::Opened;
}

// ---- one terminal ---------------------------------------------------------------------------

// "<program> --terminal <database> <operator> <orders> <seed> <go file>": serves the orders and
// prints "latencies <ms> <ms> ...", or the failure on stderr with exit code 1.
int terminal(const QStringList& args)
{
    if (args.size() != 5)
        die("terminal: wrong arguments");
    QString error;
    if (!openDatabase(args[0], &error))
        die("terminal: " + error);
    Login().OperName = args[1];
    const int orders = args[2].toInt();
    DeskDriver desk(args[3].toUInt());
    if (!desk.load(&error))
        die("terminal: " + error);
    std::printf("ready\n");
    std::fflush(stdout);
    while (!QFile::exists(args[4]))
        QThread::usleep(200);

    int handovers = 0;
    auto handOver = [&] {
        // A shift ends before the second it is handed over in: the last settlement belongs to
        // it only once that second has passed.
        const QDateTime last = Clock::now();
        while (Clock::now().toSecsSinceEpoch() == last.toSecsSinceEpoch())
            QThread::msleep(20);
        error.clear();
        desk.handOver(QStringLiteral("第%1班").arg(++handovers), &error);
        if (!error.isEmpty())
            die("terminal " + args[1] + ": " + error);
    };
    for (int i = 1; i <= orders; ++i) {
        if (desk.serveOne(&error).isEmpty())
            die("terminal " + args[1] + ": " + error);
        if (i % 10 == 0) {
            error.clear();
            desk.topUp(&error);
            if (!error.isEmpty())
                die("terminal " + args[1] + ": " + error);
        }
        if (i == orders / 2)
            handOver();
    }
    handOver();
    QStringList ms;
    for (double m : desk.settleMs())
        ms << QString::number(m, 'f', 3);
    std::printf("latencies %s\n", qPrintable(ms.join(' ')));
    std::printf("tables-taken %d\n", desk.tablesTaken());
    Db::close();
    return 0;
}

// ---- the day --------------------------------------------------------------------------------

struct Run {
    int terminals = 0;
    int orders = 0;
    double seconds = 0;
    QList<double> latencies;
    int tablesTaken = 0;
};

double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype at = std::min<qsizetype>(values.size() - 1, qsizetype(p * values.size()));
    return values[at];
}

QStringList operatorsOf(int terminals, int runNo)
{
    QStringList out;
    for (int t = 1; t <= terminals; ++t)
        out << QStringLiteral("压测%1-%2号").arg(runNo).arg(t);
    return out;
}

// Starts the terminals, lets them go together and waits for all of them.
Run serve(const QString& database, const QStringList& operators, int orders, const QString& goFile)
{
    Run run;
    run.terminals = int(operators.size());
    std::vector<std::unique_ptr<QProcess>> children;
    for (int t = 0; t < operators.size(); ++t) {
        const int share = orders / run.terminals + (t < orders % run.terminals ? 1 : 0);
        run.orders += share;
        children.push_back(std::make_unique<QProcess>());
        children.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        children.back()->start(QCoreApplication::applicationFilePath(),
                               {kTerminalFlag, database, operators[t], QString::number(share),
                                QString::number(20240305 + t), goFile});
    }
    for (auto& child : children) {
        while (!child->canReadLine() && child->state() != QProcess::NotRunning)
            child->waitForReadyRead(60000);
        if (child->readLine().trimmed() != "ready")
            die("a terminal did not start");
    }
    QElapsedTimer wall;
    QFile go(goFile);
    if (!go.open(QIODevice::WriteOnly))
        die("cannot write " + goFile);
    wall.start();
    for (auto& child : children) {
        child->waitForFinished(-1);
        if (child->exitStatus() != QProcess::NormalExit || child->exitCode() != 0)
            die("a terminal failed");
    }
    run.seconds = wall.elapsed() / 1000.0;
    QFile::remove(goFile);
    for (auto& child : children)
        for (const QByteArray& line : child->readAllStandardOutput().split('\n')) {
            if (line.startsWith("latencies "))
                for (const QByteArray& v : line.mid(10).split(' '))
                    run.latencies << v.toDouble();
            else if (line.startsWith("tables-taken "))
                run.tablesTaken += line.mid(13).toInt();
        }
    return run;
}

double sumOf(const QString& sql, const QVariantList& params = {})
{
    const SqlValue<double> v = Sql::number(sql, params);
    if (!v)
        die(v.error);
    return v.valueOr(0);
}

bool same(double a, double b) { return qAbs(a - b) < 0.00005; }

// What the runs' operators did must agree wherever it is read. Prints each check.
bool reconcile(const QStringList& operators, double balancesBefore)
{
    bool ok = true;
    auto check = [&ok](const QString& what, double value, double expected) {
        const bool agrees = same(value, expected);
        ok = ok && agrees;
        std::printf("  %-44s %14.4f %s\n", qPrintable(what), value, agrees ? "agrees" : qPrintable(QString("DIFFERS from %1").arg(expected, 0, 'f', 4)));
    };
    const QDate day = Clock::today();
    BusyDay read;
    QString error;
    if (!readDay(day, &read, &error))
        die(error);
    // The reports over the day against the settlements of the day; the item reports also hold
    // the lines of the orders still open (the demo day's guests at table).
    const QString today = day.toString("yyyy-MM-dd");
    const double openLines = sumOf("select coalesce(sum(F_totalprice), 0) from t_kaiDanDetail where F_date between ? and ?",
                                   {today + " 00:00:00", today + " 23:59:59"});
    for (const auto& [sum, value] : read.reportSums) {
        if (sum.endsWith(".F_amount"))
            continue;
        check(sum, value, sum.startsWith("Item") ? read.consumption + openLines : read.settlements);
    }
    check("table details rows", read.tableDetailRows, Sql::integer("select count(*) from t_jieZ where F_JZdate like ?",
                                                                    {day.toString("yyyy-MM-dd") + "%"}).valueOr(-1));
    // Each operator's handovers hold exactly that operator's settlements.
    double handed = 0, settled = 0;
    for (const QString& oper : operators) {
        const double shifts = sumOf("select coalesce(sum(F_enterPrice), 0) from JiaoBanR where F_JBemp = ?", {oper});
        const double own = sumOf("select coalesce(sum(F_YSprice), 0) from t_jieZ where F_operEmp = ?", {oper});
        handed += shifts;
        settled += own;
        if (!same(shifts, own))
            check("shift takings of " + oper, shifts, own);
    }
    check("shift takings of every operator", handed, settled);
    // Every card balance follows its history, and the cards changed by what was added and paid.
    QSqlQuery members;
    Sql::run(members, "select F_hycode, F_beginJE from t_member where F_hycode <> ''");
    int wrong = 0;
    double balances = 0;
    while (members.next()) {
        balances += members.value(1).toDouble();
        if (!same(members.value(1).toDouble(), MemberCards::balanceOf(members.value(0).toString()).valueOr(-1e9)))
            ++wrong;
    }
    check("cards whose balance breaks the rule", wrong, 0);
    QString marks = QString("?,").repeated(operators.size());
    marks.chop(1);
    QVariantList params;
    for (const QString& oper : operators)
        params << oper;
    const double added = sumOf("select coalesce(sum(F_YHprice), 0) from t_xuFeiRec where F_OperName in (" + marks + ")",
                               params);
    const double paid = sumOf("select coalesce(sum(F_YSprice), 0) from t_jieZ where F_JZflag = 1 and F_operEmp in ("
                                  + marks + ")",
                              params);
    check("card balances: before + added - paid", balances, balancesBefore + added - paid);
    return ok;
}

double balancesNow() { return sumOf("select coalesce(sum(F_beginJE), 0) from t_member where F_hycode <> ''"); }

// A fresh database with a month of demo business, for one run.
QString freshDatabase(const QString& folder)
{
    const QString path = folder + "/terminals.mdb";
    QString error;
    if (!QDir().mkpath(folder))
        die("cannot make " + folder);
    if (!openDemoMonth(path, &error))
        die(error);
    Db::close();
    return path;
}

bool report(const QString& database, int terminals, int orders, int runNo, const QString& folder)
{
    const QStringList operators = operatorsOf(terminals, runNo);
    QString error;
    if (!openDatabase(database, &error))
        die(error);
    const double before = balancesNow();
    Db::close();
    const Run run = serve(database, operators, orders, folder + "/go");
    if (!openDatabase(database, &error))
        die(error);
    std::printf("%d terminal%s: %d orders in %.1f s, %.1f orders/s; settlement p50 %.2f ms, p99 %.2f ms "
                "(%lld settlements, %d tables taken by another terminal first)\n",
                run.terminals, run.terminals == 1 ? "" : "s", run.orders, run.seconds, run.orders / run.seconds,
                percentile(run.latencies, 0.5), percentile(run.latencies, 0.99), qlonglong(run.latencies.size()),
                run.tablesTaken);
    const bool ok = reconcile(operators, before);
    std::printf("  totals %s\n", ok ? "reconcile" : "DO NOT reconcile");
    Db::close();
    return ok;
}
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kTerminalFlag) == 0) {
        QCoreApplication app(argc, argv);
        return terminal(app.arguments().mid(2));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    HewuInitResources();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"terminals", "terminals working at once (4)", "n", "4"});
    parser.addOption({"orders", "orders of the day (2000)", "n", "2000"});
    parser.addOption({"config", "config.ini naming the database", "file"});
    parser.addOption({"folder", "folder for the temporary databases (/tmp)", "dir", "/tmp"});
    parser.process(app);
    QuietPrompts prompts;
    Prompts::install(&prompts);
    const int terminals = std::max(1, parser.value("terminals").toInt());
    const int orders = std::max(terminals, parser.value("orders").toInt());
    QTemporaryDir dir(parser.value("folder") + "/bench_terminals-XXXXXX");
    if (!dir.isValid())
        die("cannot make a folder in " + parser.value("folder"));

    QString shared;
    if (parser.isSet("config")) {
        QString error;
        shared = databaseOf(parser.value("config"), &error);
        if (shared.isEmpty())
            die(error);
    }
    bool ok = true;
    int runNo = 0;
    for (const int n : {terminals, 1}) {
        ++runNo;
        const QString database = shared.isEmpty() ? freshDatabase(dir.path() + QString("/run%1").arg(runNo)) : shared;
        ok = report(database, n, orders, runNo, dir.path()) && ok;
        if (n == 1)
            break;
    }
    Prompts::install(nullptr);
    return ok ? 0 : 1;
}
