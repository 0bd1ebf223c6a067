#pragma once
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTimer>

// News from the server that other terminals changed data the screens show. On a server the
// shared connection listens for the server's notifications (triggers on t_czInfo and on the
// live orders and their lines send them);
// a burst of them (a checkout that frees several tables, another terminal saving again and
// again) reaches the screens as one signal. On the file nothing is ever signalled: only this
// program writes it.
//
// A listening connection the server ends (a restart, a network failure) is noticed at the next
// poll or at the next statement that fails on it. The notifier then connects again by itself,
// with a pause that grows after every failed attempt up to kRetryMaxMs; once the connection is
// back it listens again and signals tablesChanged once, since changes made meanwhile were
// never announced.
namespace Db {
class Notifier : public QObject {
    Q_OBJECT
public:
    // How long a burst of notifications is gathered before the screens hear of it.
    static constexpr int kGatherMs = 150;
    // The server channel the triggers notify on a change of the tables or the live orders.
    static const char* const kTablesChannel;
    // How often the connection is checked for notifications that arrived while a statement ran
    // (libpq reads them then, and the socket shows nothing new afterwards), and for its loss.
    static constexpr int kPollMs = 1000;
    // The pause before the first attempt to connect again; each failed attempt doubles it, up
    // to kRetryMaxMs.
    static constexpr int kRetryFirstMs = 250;
    static constexpr int kRetryMaxMs = 3000;

    // Listens on the connection (a server connection; nothing happens for any other).
    void listen(const QSqlDatabase& db);
    // True while an open server connection listens (never on the file).
    bool listening() const { return m_driver && m_driver->isOpen(); }
    // True while the listening connection is lost and the notifier tries to connect again.
    bool disconnected() const { return m_lost; }
    // The shared connection to the server is gone: from now on the notifier connects again.
    void connectionLost();
    // The shared connection was closed on purpose (compaction, a restore, another database):
    // nothing is listened to, and nothing connects again, until it is opened anew.
    void stop();

signals:
    // The tables' state or the live orders changed on the server (another terminal, or this one).
    void tablesChanged();
    // The listening connection was lost (false), or is back and listening again (true).
    void connectionChanged(bool connected);

private:
    friend Notifier* notifier();
    Notifier();
    void received(const QString& name);
    void poll();
    void retry();
    void probed(bool reachable);
    QTimer m_gather;
    QTimer m_poll;
    QTimer m_retry;
    int m_pauseMs = kRetryFirstMs;
    bool m_lost = false;
    bool m_probing = false;
    QPointer<QSqlDriver> m_driver; // the listening connection's
};
// The one notifier of the program.
Notifier* notifier();
}
