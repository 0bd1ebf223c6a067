#include "data/database.h"
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <sqlite3.h>

namespace {
const char* kConnection = "hewu";
QString g_path;

bool hasSqliteHeader(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

bool holdsSystemTables(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec("select count(*) from sqlite_master where type = 'table' and lower(name) in "
                "('operlist','logrec','sysinfo','t_czinfo','t_kaidand')"))
        return false;
    return q.next() && q.value(0).toInt() == 5;
}
}

bool Db::isSystemDatabase(const QString& path)
{
    if (!QFileInfo(path).isFile() || !hasSqliteHeader(path))
        return false;
    const QString name = "probe-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        ok = db.open() && holdsSystemTables(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool Db::open(const QString& path, QString* error)
{
    close();
    if (!isSystemDatabase(path)) {
        if (error)
            *error = QStringLiteral("not a database of this system: ") + path;
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kConnection);
    db.setDatabaseName(path);
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(kConnection);
        return false;
    }
    // A committed transaction must survive a crash or a power cut.
    QSqlQuery q(db);
    q.exec("PRAGMA journal_mode=DELETE");
    q.exec("PRAGMA synchronous=FULL");
    q.exec("PRAGMA foreign_keys=OFF");
    g_path = path;
    return true;
}

void Db::close()
{
    if (QSqlDatabase::contains(kConnection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(kConnection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(kConnection);
    }
}

bool Db::isOpen()
{
    return QSqlDatabase::contains(kConnection) && QSqlDatabase::database(kConnection, false).isOpen();
}

QString Db::path() { return g_path; }

QSqlDatabase Db::connection() { return QSqlDatabase::database(kConnection, false); }

sqlite3* Db::nativeHandle()
{
    QVariant v = connection().driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.data());
    return nullptr;
}

bool Db::inTransaction()
{
    sqlite3* handle = isOpen() ? nativeHandle() : nullptr;
    return handle && sqlite3_get_autocommit(handle) == 0;
}

Transaction::Transaction()
{
    if (!Db::inTransaction()) {
        m_active = Db::connection().transaction();
        return;
    }
    static int serial = 0;
    m_savepoint = QStringLiteral("nested_%1").arg(++serial);
    QSqlQuery q(Db::connection());
    m_active = q.exec("SAVEPOINT " + m_savepoint);
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    if (!m_savepoint.isEmpty()) {
        QSqlQuery q(Db::connection());
        if (q.exec("RELEASE " + m_savepoint))
            return true;
        q.exec("ROLLBACK TO " + m_savepoint);
        q.exec("RELEASE " + m_savepoint);
        return false;
    }
    if (Db::connection().commit())
        return true;
    Db::connection().rollback();
    return false;
}

void Transaction::rollback()
{
    if (m_active && !m_savepoint.isEmpty()) {
        QSqlQuery q(Db::connection());
        q.exec("ROLLBACK TO " + m_savepoint);
        q.exec("RELEASE " + m_savepoint);
    } else if (m_active) {
        Db::connection().rollback();
    }
    m_active = false;
}
