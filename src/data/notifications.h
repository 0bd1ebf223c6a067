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
namespace Db {
class Notifier : public QObject {
    Q_OBJECT
public:
    // How long a burst of notifications is gathered before the screens hear of it.
    static constexpr int kGatherMs = 150;
    // The server channel the triggers notify on a change of the tables or the live orders.
    static const char* const kTablesChannel;
    // How often the connection is checked for notifications that arrived while a statement ran
    // (libpq reads them then, and the socket shows nothing new afterwards).
    static constexpr int kPollMs = 1000;

    // Listens on the connection (a server connection; nothing happens for any other).
    void listen(const QSqlDatabase& db);
    // True while an open server connection listens (never on the file).
    bool listening() const { return m_driver && m_driver->isOpen(); }

signals:
    // The tables' state or the live orders changed on the server (another terminal, or this one).
    void tablesChanged();

private:
    friend Notifier* notifier();
    Notifier();
    void received(const QString& name);
    void poll();
    QTimer m_gather;
    QTimer m_poll;
    QPointer<QSqlDriver> m_driver; // the listening connection's
};
// The one notifier of the program.
Notifier* notifier();
}
