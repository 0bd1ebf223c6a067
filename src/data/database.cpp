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

sqlite3* handleOf(const QSqlDatabase& db)
{
    QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.data());
    return nullptr;
}

// Runs sql on the native handle; the primary result code (SQLITE_OK on success).
int execNative(sqlite3* handle, const char* sql, QString* error)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error)
        *error = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return rc == SQLITE_OK ? rc : (sqlite3_extended_errcode(handle) & 0xff);
}

Db::OpenResult resultOf(int primaryCode)
{
    switch (primaryCode) {
    case SQLITE_OK:
        return Db::OpenResult::Opened;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Db::OpenResult::Corrupt;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return Db::OpenResult::ReadOnly;
    default:
        return Db::OpenResult::Failed;
    }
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

// A database file is a whole number of pages. One that ends inside a page was cut short (a copy
// that stopped, a full disk): its first page and its tables still show, its last rows do not.
// SQLite itself refuses a file shorter than the page count its header names.
bool cutShort(sqlite3* handle)
{
    const char* file = sqlite3_db_filename(handle, "main");
    if (!file || !*file)
        return false;
    int pageSize = 0;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        pageSize = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    const qint64 size = QFileInfo(QString::fromUtf8(file)).size();
    return pageSize > 0 && size % pageSize != 0;
}

// Checks an open connection on the file. The first read rolls back a journal that a crash left
// behind (which needs write access; a read-only connection would refuse the file). With
// writable, the file must also take a write: a read-only file, or a folder where no journal
// can be made, is reported as such rather than failing at the first save.
Db::OpenResult checkConnection(QSqlDatabase& db, bool writable, QString* error)
{
    sqlite3* handle = handleOf(db);
    if (!handle) {
        if (error)
            *error = QStringLiteral("no SQLite handle");
        return Db::OpenResult::Failed;
    }
    sqlite3_busy_timeout(handle, 5000);
    Db::OpenResult result = resultOf(execNative(handle, "select count(*) from sqlite_master", error));
    if (result != Db::OpenResult::Opened)
        return result;
    if (cutShort(handle)) {
        if (error)
            *error = QStringLiteral("the file ends inside a page");
        return Db::OpenResult::Corrupt;
    }
    if (!holdsSystemTables(db)) {
        if (error)
            *error = QStringLiteral("not a database of this system");
        return Db::OpenResult::NotSystemDatabase;
    }
    if (!writable)
        return result;
    if (sqlite3_db_readonly(handle, "main") == 1) {
        if (error)
            *error = QStringLiteral("the file is read-only");
        return Db::OpenResult::ReadOnly;
    }
    // A page write makes SQLite create the journal beside the file; nothing is kept.
    int version = 0;
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    const QByteArray probe = "BEGIN IMMEDIATE; PRAGMA user_version = " + QByteArray::number(version) + ";";
    const int rc = execNative(handle, probe.constData(), error);
    if (!sqlite3_get_autocommit(handle))
        execNative(handle, "ROLLBACK", nullptr);
    // Another program writing at this moment (busy) does not make the file unusable.
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        return Db::OpenResult::Opened;
    return resultOf(rc);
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
        ok = db.open() && checkConnection(db, false, nullptr) == OpenResult::Opened;
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

Db::OpenResult Db::openFile(const QString& path, QString* error)
{
    close();
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("no such file: ") + path;
        return OpenResult::Missing;
    }
    if (!hasSqliteHeader(path)) {
        if (error)
            *error = QStringLiteral("not a database of this system: ") + path;
        return OpenResult::NotSystemDatabase;
    }
    OpenResult result = OpenResult::Failed;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kConnection);
        db.setDatabaseName(path);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
        } else {
            result = checkConnection(db, true, error);
        }
        if (result == OpenResult::Opened) {
            // A committed transaction must survive a crash or a power cut, and commits stay
            // cheap: the write-ahead log with a sync at every commit costs about a third of the
            // rollback journal's commit. The mode stays with the file, so the file is more than
            // one file while open (<file>-wal, <file>-shm); the last connection's close writes
            // the log back and removes both. Where the log cannot be used (a file system
            // without shared memory) the rollback journal stays.
            QSqlQuery q;
            for (const char* pragma :
                 {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=OFF"})
                Sql::run(db, q, pragma);
            g_path = path;
            // An older file gains the missing indexes here; one that holds duplicates still opens.
            g_duplicates = Schema::ensureIndexes(db);
        } else {
            db.close();
        }
    }
    if (result != OpenResult::Opened)
        QSqlDatabase::removeDatabase(kConnection);
    return result;
}

bool Db::open(const QString& path, QString* error) { return openFile(path, error) == OpenResult::Opened; }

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

sqlite3* Db::nativeHandle() { return handleOf(connection()); }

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
        m_began = Sql::beginWrite(db);
        m_active = bool(m_began);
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
