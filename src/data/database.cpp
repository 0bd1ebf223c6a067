#include "data/database.h"
#include "data/schema.h"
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
QStringList g_duplicates;

bool hasSqliteHeader(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

bool holdsSystemTables(QSqlDatabase& db)
{
    QSqlQuery q;
    if (!Sql::run(db, q,
                  "select count(*) from sqlite_master where type = 'table' and lower(name) in "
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
    QSqlQuery q;
    for (const char* pragma : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=OFF"})
        Sql::run(db, q, pragma);
    g_path = path;
    // An older file gains the unique indexes here; one that holds duplicates still opens.
    g_duplicates = Schema::ensureUniqueIndexes(db);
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

QStringList Db::duplicateValues() { return g_duplicates; }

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

namespace {
SqlStatus runOn(const QString& statement)
{
    QSqlQuery q;
    return Sql::run(Db::connection(), q, statement);
}
}

Transaction::Transaction()
{
    // A connection closed for compaction or a restore comes back here too.
    QSqlDatabase db = Sql::connection();
    if (!Db::inTransaction()) {
        m_active = db.transaction();
        if (!m_active)
            m_began = SqlStatus::from(db.lastError());
        return;
    }
    static int serial = 0;
    m_savepoint = QStringLiteral("nested_%1").arg(++serial);
    m_began = runOn("SAVEPOINT " + m_savepoint);
    m_active = bool(m_began);
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

bool Transaction::commit() { return bool(finish({})); }

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    if (nested()) {
        runOn("ROLLBACK TO " + m_savepoint);
        runOn("RELEASE " + m_savepoint);
    } else {
        Db::connection().rollback();
    }
}

SqlStatus Transaction::began() const { return m_began; }

SqlStatus Transaction::finish(const SqlStatus& work)
{
    if (!work) {
        rollback();
        return work;
    }
    if (!m_active)
        return m_began ? SqlStatus::failure(QStringLiteral("the transaction is no longer open")) : m_began;
    if (nested()) {
        // Releasing keeps the writes for the outer transaction to commit.
        const SqlStatus released = runOn("RELEASE " + m_savepoint);
        if (!released) {
            rollback();
            return released;
        }
        m_active = false;
        return work;
    }
    m_active = false;
    QSqlDatabase db = Db::connection();
    if (db.commit())
        return work;
    const SqlStatus failed = SqlStatus::from(db.lastError());
    db.rollback();
    return failed;
}
