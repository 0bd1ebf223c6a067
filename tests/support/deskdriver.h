#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <random>
#include <utility>

// Works the front desk through the services its screens call, as a busy cashier would: opens
// an order on a free table, saves its lines in two rounds, settles it in cash or from a
// member's card, tops cards up and hands the shift over. Used by the crash, load and timing
// runs; it needs the shared connection open and an operator logged in.
class DeskDriver {
public:
    explicit DeskDriver(quint32 seed) : m_random(seed) {}

    // Reads the usable tables, the catalogue, the staff and the members' cards.
    bool load(QString* error);

    // When set, every step stamps this moment and moves it on by `step` seconds (Clock::setFixed);
    // otherwise the real clock runs.
    void useClock(const QDateTime& start, int step);

    // One guest from opening to checkout: an order left open (by a crash, say) is finished first,
    // else a new one is opened on a free table. Gives the order number settled, empty on failure.
    // With table moves on, some parties change tables (换台), take over another party's bill
    // (并台: a second order is opened, filled and merged in) or pay in two bills (拆单: the
    // bill split off is settled first).
    QString serveOne(QString* error);
    void useTableMoves(bool on) { m_tableMoves = on; }
    // About how many clock steps a guest takes (more when parties move, merge and split).
    int stepsPerGuest() const { return m_tableMoves ? 8 : 5; }
    int tablesChanged() const { return m_changes; }
    int merges() const { return m_merges; }
    int splits() const { return m_splits; }
    // Tops a random card up; gives the amount added (0 on failure).
    double topUp(QString* error);
    // Hands the operator's current shift over with its takings; gives them.
    double handOver(const QString& shift, QString* error);

    // How long each settlement took (Settlements::settle), in milliseconds.
    const QList<double>& settleMs() const { return m_settleMs; }
    // How often a table chosen as free had been opened by another terminal meanwhile.
    int tablesTaken() const { return m_tablesTaken; }

private:
    struct Good {
        QString code, name, unit;
        double price = 0;
    };
    struct Card {
        int memberId = 0;
        QString card, name;
    };
    QString openOrder(QString* table, QString* card, QString* error);
    bool addLines(const QString& kdCode, const QString& table, int count, QString* error);
    // Settles the open order at its lines' total; false on failure.
    bool settleOrder(const QString& kd, const QString& table, const QString& card, QString* error);
    // 换台 to a random free table or 并台 with a second party, now and then.
    bool moveOrMerge(const QString& kd, QString* table, QString* error);
    QDateTime tick();
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    std::mt19937 m_random;
    QList<Good> m_goods;
    QList<Card> m_cards;
    QStringList m_waiters;
    QStringList m_tables;
    QDateTime m_clock;
    int m_step = 0;
    QList<double> m_settleMs;
    int m_tablesTaken = 0;
    bool m_tableMoves = false;
    int m_changes = 0;
    int m_merges = 0;
    int m_splits = 0;
};

// One busy day worked through the desk driver, and what the reports say about it afterwards.
struct BusyDay {
    int orders = 0;
    int handovers = 0;
    qint64 serveMs = 0;       // opening, filling and settling every order, the top-ups, the handovers
    qint64 reportMs = 0;      // every statistics report over the day
    double settlements = 0;   // the day's settlement amounts (t_jieZ)
    double consumption = 0;   // the settled orders' consumption totals, before amounts waived
    double shiftTakings = 0;  // the takings the handovers recorded
    int tableDetailRows = 0;  // rows of the table details report
    // "<report>.<column>" and the sum the report's footer shows.
    QList<std::pair<QString, double>> reportSums;
};
// Serves `orders` guests on `day` from 10:00 on the fixed clock, tops a card up after every
// tenth, hands the shift over `shifts` times (the last at closing), then opens every
// statistics report over the day. False with the reason on the first failure.
bool runBusyDay(DeskDriver& desk, const QDate& day, int orders, int shifts, BusyDay* out, QString* error);
// The settlements and consumption of the day and every statistics report over it (the fields of
// BusyDay after serveMs). False with the reason when a report cannot be opened.
bool readDay(const QDate& day, BusyDay* out, QString* error);

// Makes the database file at path with a month of demo business and opens it as the shared
// connection: the restaurant the load and timing runs start from.
bool openDemoMonth(const QString& path, QString* error);
