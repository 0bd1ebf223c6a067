#include "data/notifications.h"
#include "data/database.h"
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <atomic>
#include <memory>

namespace Db {

const char* const Notifier::kTablesChannel = "hewu_tables";

Notifier::Notifier()
{
    m_gather.setSingleShot(true);
    m_gather.setInterval(kGatherMs);
    connect(&m_gather, &QTimer::timeout, this, &Notifier::tablesChanged);
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &Notifier::poll);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &Notifier::retry);
}

void Notifier::poll()
{
    // The driver's own handler reads what libpq holds and emits a notification for each.
    if (!m_driver) {
        // A close on purpose stops the polling (stop()); a connection removed under it was a
        // reconnect that found the server gone: keep trying until it is back.
        connectionLost();
        return;
    }
    // A driver without that handler delivers through its socket only.
    if (m_driver->isOpen() && m_driver->metaObject()->indexOfMethod("_q_handleNotification()") >= 0)
        QMetaObject::invokeMethod(m_driver, "_q_handleNotification", Qt::DirectConnection);
    // Reading finds the end of a connection the server closed: libpq then reports it bad.
    if (!m_driver->isOpen())
        Db::connectionFoundLost();
}

void Notifier::listen(const QSqlDatabase& db)
{
    QSqlDriver* driver = db.driver();
    if (!driver || db.driverName() != QLatin1String("QPSQL") || !db.isOpen())
        return;
    const QString channel = QString::fromLatin1(kTablesChannel);
    if (!driver->subscribedToNotifications().contains(channel)) {
        if (!driver->subscribeToNotification(channel)) {
            qWarning("listening for changes of the tables failed: %s", qPrintable(driver->lastError().text()));
            return;
        }
        connect(driver, &QSqlDriver::notification, this,
                [this](const QString& name, QSqlDriver::NotificationSource, const QVariant&) { received(name); });
    }
    m_driver = driver;
    m_poll.start();
    if (m_lost) {
        // Back: what other terminals changed meanwhile was never announced, so the screens
        // read everything once.
        m_lost = false;
        m_retry.stop();
        m_pauseMs = kRetryFirstMs;
        emit connectionChanged(true);
        m_gather.start();
    }
}

void Notifier::connectionLost()
{
    if (m_lost)
        return;
    m_lost = true;
    m_poll.stop();
    m_pauseMs = kRetryFirstMs;
    emit connectionChanged(false);
    m_retry.start(m_pauseMs);
}

void Notifier::stop()
{
    m_poll.stop();
    m_retry.stop();
    m_driver = nullptr;
    if (m_lost) {
        m_lost = false;
        emit connectionChanged(true);
    }
}

void Notifier::retry()
{
    if (!m_lost || m_probing)
        return;
    // The attempt to reach the server runs aside: a server that does not answer at all would
    // hold the window for the whole connect timeout. Only a server that answered is connected
    // to here.
    m_probing = true;
    const ServerSettings settings = Db::server();
    auto reachable = std::make_shared<std::atomic<bool>>(false);
    QThread* probe = QThread::create([settings, reachable] {
        static std::atomic<int> serial{0};
        const QString name = QStringLiteral("probe-%1").arg(++serial);
        *reachable = Db::connectServer(settings, name);
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    });
    connect(probe, &QThread::finished, this, [this, probe, reachable] {
        probe->deleteLater();
        probed(*reachable);
    });
    probe->start();
}

void Notifier::probed(bool reachable)
{
    m_probing = false;
    if (!m_lost)
        return; // back already (a statement connected), or closed on purpose
    // Never under an open transaction (a message shown in the middle of one turns the event
    // loop): one that lost its connection is ended by its guard first.
    if (reachable && Db::mayReopen() && !Db::inTransaction() && Db::reopen() && !m_lost)
        return; // listen() made the new connection listen and told everyone
    m_pauseMs = qMin(m_pauseMs * 2, int(kRetryMaxMs));
    m_retry.start(m_pauseMs);
}

void Notifier::received(const QString& name)
{
    // The first notification of a burst starts the gathering; the rest fall into it.
    if (name == QLatin1String(kTablesChannel) && !m_gather.isActive())
        m_gather.start();
}

Notifier* notifier()
{
    static Notifier* instance = new Notifier;
    return instance;
}
}
