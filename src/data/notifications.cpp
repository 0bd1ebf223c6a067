#include "data/notifications.h"
#include <QSqlDriver>
#include <QSqlError>

namespace Db {

const char* const Notifier::kTablesChannel = "hewu_tables";

Notifier::Notifier()
{
    m_gather.setSingleShot(true);
    m_gather.setInterval(kGatherMs);
    connect(&m_gather, &QTimer::timeout, this, &Notifier::tablesChanged);
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &Notifier::poll);
}

void Notifier::poll()
{
    // The driver's own handler reads what libpq holds and emits a notification for each.
    if (!m_driver) {
        m_poll.stop(); // the connection is gone; the next one that listens starts it again
        return;
    }
    if (!m_driver->isOpen())
        return;
    // A driver without that handler delivers through its socket only.
    if (m_driver->metaObject()->indexOfMethod("_q_handleNotification()") < 0)
        m_poll.stop();
    else
        QMetaObject::invokeMethod(m_driver, "_q_handleNotification", Qt::DirectConnection);
}

void Notifier::listen(const QSqlDatabase& db)
{
    QSqlDriver* driver = db.driver();
    if (!driver || db.driverName() != QLatin1String("QPSQL") || !db.isOpen())
        return;
    const QString channel = QString::fromLatin1(kTablesChannel);
    if (driver->subscribedToNotifications().contains(channel))
        return;
    if (!driver->subscribeToNotification(channel)) {
        qWarning("listening for changes of the tables failed: %s", qPrintable(driver->lastError().text()));
        return;
    }
    connect(driver, &QSqlDriver::notification, this,
            [this](const QString& name, QSqlDriver::NotificationSource, const QVariant&) { received(name); });
    m_driver = driver;
    m_poll.start();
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
