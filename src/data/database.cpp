#include "data/database.h"
#include "data/apppaths.h"
#include "data/configini.h"
#include "data/notifications.h"
#include "data/schema.h"
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <atomic>
#include <sqlite3.h>

namespace {
const char* kConnection = "hewu";
QString g_path;
QStringList g_duplicates;
// The server of the shared connection, and whether it is the one to reopen.
Db::ServerSettings g_server;
bool g_onServer = false;
// libpq tells no transaction state through Qt: the guard keeps it for the server, per thread
// (a worker's connection has its own transactions).
thread_local bool g_serverTransaction = false;
// The connection of this thread's own (a worker's); empty: the shared connection.
thread_local QString t_connection;

QString activeName() { return t_connection.isEmpty() ? QString::fromLatin1(kConnection) : t_connection; }
// The connection was lost inside a transaction whose guard has not ended yet.
thread_local bool g_lostInTransaction = false;

// Closes and removes the shared connection; the notifier is left as it is.
void closeConnection()
{
    g_serverTransaction = false;
    if (QSqlDatabase::contains(kConnection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(kConnection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(kConnection);
    }
}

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
    const QString tables = db.driverName() == QLatin1String("QPSQL")
        ? "select count(*) from information_schema.tables where table_schema = current_schema() and "
          "lower(table_name) in "
        : "select count(*) from sqlite_master where type = 'table' and lower(name) in ";
    if (!Sql::run(db, q, tables + "('operlist','logrec','sysinfo','t_czinfo','t_kaidand')"))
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

bool Db::isSystemDatabase(const QString& path) { return probeFile(path) == OpenResult::Opened; }

Db::OpenResult Db::probeFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return OpenResult::Missing;
    if (!hasSqliteHeader(path))
        return OpenResult::NotSystemDatabase;
    const QString name = "probe-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    OpenResult result = OpenResult::NotSystemDatabase;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        if (db.open()) {
            result = checkConnection(db, false, nullptr);
            // A header SQLite refuses outright says nothing of this system: only a file that
            // reads as a database and then fails is a damaged one.
            if (result == OpenResult::Corrupt) {
                sqlite3* handle = handleOf(db);
                if (handle && (sqlite3_extended_errcode(handle) & 0xff) == SQLITE_NOTADB)
                    result = OpenResult::NotSystemDatabase;
            } else if (result != OpenResult::Opened) {
                result = OpenResult::NotSystemDatabase;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

bool Db::quickCheck(sqlite3* handle)
{
    if (!handle)
        return false;
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(handle, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW
        && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0
        && sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return ok;
}

bool Db::openFilePassesQuickCheck()
{
    if (isServer() || !isOpen())
        return true;
    return quickCheck(nativeHandle());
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
            g_onServer = false;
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

QString Db::ServerSettings::address() const
{
    QString out = host.isEmpty() ? QStringLiteral("localhost") : host;
    if (port > 0)
        out += QLatin1Char(':') + QString::number(port);
    if (!dbname.isEmpty())
        out += QLatin1Char('/') + dbname;
    if (!service.isEmpty())
        out += QStringLiteral(" (service=%1)").arg(service);
    return out;
}

Db::Target Db::configuredTarget(const ConfigIni& ini)
{
    Target t;
    const QString backend = ini.readString("config", "backend").trimmed().toLower();
    t.server = backend == QLatin1String("postgresql") || backend == QLatin1String("postgres");
    const QString ds = ini.readString("config", "ds");
    t.path = ds.trimmed().isEmpty() ? AppPaths::defaultDatabasePath() : ds;
    t.settings.host = ini.readString("config", "host").trimmed();
    t.settings.port = ini.readInteger("config", "port", 0);
    t.settings.dbname = ini.readString("config", "dbname").trimmed();
    t.settings.user = ini.readString("config", "user").trimmed();
    t.settings.service = ini.readString("config", "service").trimmed();
    return t;
}

void Db::writeServerSettings(ConfigIni& ini, const ServerSettings& s)
{
    ini.writeString("config", "backend", "postgresql");
    ini.writeString("config", "host", s.host);
    ini.writeString("config", "port", s.port > 0 ? QString::number(s.port) : QString());
    ini.writeString("config", "dbname", s.dbname);
    ini.writeString("config", "user", s.user);
    ini.writeString("config", "service", s.service);
}

void Db::writeFileTarget(ConfigIni& ini, const QString& path)
{
    if (configuredTarget(ini).server)
        ini.writeString("config", "backend", "sqlite");
    ini.writeString("config", "ds", path);
}

bool Db::isConnectionString(const QString& text)
{
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("postgresql://")) || t.startsWith(QLatin1String("postgres://"))
        || QRegularExpression(QStringLiteral("^[A-Za-z_]+\\s*=")).match(t).hasMatch();
}

Db::ServerSettings Db::parseConnectionString(const QString& text, bool* ok)
{
    ServerSettings s;
    bool good = true;
    auto take = [&](const QString& key, const QString& value) {
        if (key == QLatin1String("host") || key == QLatin1String("hostaddr"))
            s.host = value;
        else if (key == QLatin1String("port"))
            s.port = value.toInt(&good);
        else if (key == QLatin1String("dbname"))
            s.dbname = value;
        else if (key == QLatin1String("user"))
            s.user = value;
        else if (key == QLatin1String("service"))
            s.service = value;
        else
            s.options << key + QLatin1Char('=') + value;
    };
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("postgres"))) {
        const QUrl url(t);
        good = url.isValid();
        s.host = url.host();
        s.port = url.port(0);
        s.user = url.userName();
        s.dbname = url.path().mid(1);
        const QUrlQuery query(url);
        for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
            take(key, value);
    } else {
        // key = value pairs; a value may be quoted with single quotes (\' and \\ inside).
        qsizetype i = 0;
        const qsizetype n = t.size();
        while (good && i < n) {
            while (i < n && t[i].isSpace())
                ++i;
            if (i >= n)
                break;
            const qsizetype eq = t.indexOf(QLatin1Char('='), i);
            if (eq < 0) {
                good = false;
                break;
            }
            const QString key = t.mid(i, eq - i).trimmed();
            i = eq + 1;
            while (i < n && t[i].isSpace())
                ++i;
            QString value;
            if (i < n && t[i] == QLatin1Char('\'')) {
                ++i;
                bool closed = false;
                for (; i < n; ++i) {
                    if (t[i] == QLatin1Char('\\') && i + 1 < n) {
                        value += t[++i];
                    } else if (t[i] == QLatin1Char('\'')) {
                        closed = true;
                        ++i;
                        break;
                    } else {
                        value += t[i];
                    }
                }
                good = closed;
            } else {
                while (i < n && !t[i].isSpace())
                    value += t[i++];
            }
            if (key.isEmpty())
                good = false;
            else
                take(key, value);
        }
    }
    if (ok)
        *ok = good;
    return s;
}

bool Db::connectServer(const ServerSettings& s, const QString& name, QString* error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
    if (!db.isValid()) {
        if (error)
            *error = QStringLiteral("the QPSQL driver of Qt is not installed");
        return false;
    }
    db.setHostName(s.host);
    if (s.port > 0)
        db.setPort(s.port);
    db.setDatabaseName(s.dbname);
    db.setUserName(s.user);
    QStringList options{QStringLiteral("connect_timeout=10")};
    if (!s.service.isEmpty())
        options << QStringLiteral("service=") + s.service;
    options << s.options;
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open()) {
        if (error) {
            // libpq's own reason, without Qt's "Unable to connect" around it.
            const QSqlError e = db.lastError();
            *error = (e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed();
        }
        return false;
    }
    QSqlQuery q(db);
    // Notices ("... already exists, skipping") are no news to the user.
    q.exec("SET client_min_messages = warning");
    return true;
}

Db::OpenResult Db::openServer(const ServerSettings& s, QString* error)
{
    // Not close(): connecting again after the server was lost goes through here, and the
    // notifier keeps trying until it is connected.
    closeConnection();
    OpenResult result = OpenResult::Unreachable;
    if (connectServer(s, kConnection, error)) {
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        if (holdsSystemTables(db)) {
            result = OpenResult::Opened;
        } else {
            result = OpenResult::NotSystemDatabase;
            if (error)
                *error = QStringLiteral("not a database of this system: ") + s.address();
            db.close();
        }
    }
    if (result == OpenResult::Opened) {
        g_server = s;
        g_onServer = true;
        g_serverTransaction = false;
        g_path.clear();
        g_duplicates.clear();
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        Schema::ensureServerTriggers(db);
        notifier()->listen(db);
    } else {
        QSqlDatabase::removeDatabase(kConnection);
    }
    return result;
}

Db::OpenResult Db::openTarget(const Target& target, QString* error)
{
    if (target.server)
        return openServer(target.settings, error);
    const OpenResult result = openFile(target.path, error);
    if (result == OpenResult::Opened)
        g_onServer = false;
    return result;
}

Db::OpenResult Db::openConfigured(const ConfigIni& ini, QString* error)
{
    return openTarget(configuredTarget(ini), error);
}

bool Db::reopen()
{
    if (g_onServer)
        return openServer(g_server) == OpenResult::Opened;
    return !g_path.isEmpty() && open(g_path);
}

bool Db::openAgain(const QString& path) { return g_onServer ? reopen() : open(path); }

bool Db::onServer() { return isServer() || (!isOpen() && g_onServer); }

bool Db::isServer()
{
    const QString name = activeName();
    return QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).driverName() == QLatin1String("QPSQL");
}

Db::ServerSettings Db::server() { return g_server; }

void Db::close()
{
    notifier()->stop();
    closeConnection();
}

bool Db::isOpen()
{
    const QString name = activeName();
    return QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen();
}

QString Db::path() { return g_path; }

QStringList Db::duplicateValues() { return g_duplicates; }

QSqlDatabase Db::connection() { return QSqlDatabase::database(activeName(), false); }

bool Db::onWorker() { return !t_connection.isEmpty(); }

Db::WorkerSpec Db::workerSpec()
{
    WorkerSpec spec;
    if (!QSqlDatabase::contains(kConnection))
        return spec;
    const QSqlDatabase db = QSqlDatabase::database(kConnection, false);
    spec.driver = db.driverName();
    spec.databaseName = db.databaseName();
    spec.host = db.hostName();
    spec.port = db.port();
    spec.user = db.userName();
    spec.password = db.password();
    spec.options = db.connectOptions();
    return spec;
}

Db::WorkerConnection::WorkerConnection(const WorkerSpec& spec)
{
    static std::atomic<int> serial{0};
    m_name = QStringLiteral("hewu-worker-%1").arg(++serial);
    if (spec.driver.isEmpty()) {
        m_error = QStringLiteral("no database is open");
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(spec.driver, m_name);
        db.setDatabaseName(spec.databaseName);
        db.setHostName(spec.host);
        if (spec.port > 0)
            db.setPort(spec.port);
        db.setUserName(spec.user);
        db.setPassword(spec.password);
        db.setConnectOptions(spec.options);
        m_ok = db.open();
        if (!m_ok) {
            m_error = db.lastError().text();
        } else {
            // The settings the shared connection runs with (the log mode stays with the file).
            QSqlQuery q(db);
            if (spec.driver == QLatin1String("QSQLITE")) {
                q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
                q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
            } else {
                q.exec(QStringLiteral("SET client_min_messages = warning"));
            }
        }
    }
    if (m_ok)
        t_connection = m_name;
    else
        QSqlDatabase::removeDatabase(m_name);
}

Db::WorkerConnection::~WorkerConnection()
{
    if (!m_ok)
        return;
    t_connection.clear();
    g_serverTransaction = false;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

sqlite3* Db::nativeHandle() { return isServer() ? nullptr : handleOf(connection()); }

bool Db::inTransaction()
{
    if (isServer())
        return isOpen() && g_serverTransaction;
    sqlite3* handle = isOpen() ? nativeHandle() : nullptr;
    return handle && sqlite3_get_autocommit(handle) == 0;
}

bool Db::isConnectionLost(const QSqlError& error)
{
    const QString state = error.nativeErrorCode();
    // Connection exceptions, and the server ending the session (shutdown, terminated, crash).
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") || state == QLatin1String("57P02")
        || state == QLatin1String("57P03"))
        return true;
    const QString text = error.databaseText() + QLatin1Char('\n') + error.driverText();
    for (const char* sign : {"server closed the connection", "no connection to the server", "terminating connection",
                             "could not receive data from server", "could not send data to server",
                             "connection to server was lost", "SSL connection has been closed"})
        if (text.contains(QLatin1String(sign), Qt::CaseInsensitive))
            return true;
    return false;
}

namespace {
// The shared connection to the server is gone: closed, not removed, as a caller's query may
// still refer to it; the next statement's access removes it and connects afresh, and the
// notifier connects again by itself when nothing else does.
void markLost(const QSqlDatabase& db)
{
    g_lostInTransaction = g_serverTransaction;
    g_serverTransaction = false;
    QSqlDatabase lost = db;
    lost.close();
    Db::notifier()->connectionLost();
}
}

void Db::noteFailure(const QSqlDatabase& db, const QSqlError& error)
{
    if (db.connectionName() != QLatin1String(kConnection) || db.driverName() != QLatin1String("QPSQL")
        || !isConnectionLost(error))
        return;
    qWarning("the connection to the server is lost: %s", qPrintable(error.text()));
    markLost(db);
}

void Db::connectionFoundLost()
{
    if (!QSqlDatabase::contains(kConnection))
        return;
    QSqlDatabase db = connection();
    if (db.driverName() != QLatin1String("QPSQL") || db.driver()->isOpen())
        return;
    qWarning("the connection to the server is lost");
    markLost(db);
}

bool Db::mayReopen() { return !g_lostInTransaction; }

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
        if (!m_active) {
            // A connection the server ended is opened afresh for the next statement.
            Db::noteFailure(db, db.lastError());
            g_lostInTransaction = false;
        }
        g_serverTransaction = m_active && Db::isServer();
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
        g_serverTransaction = false;
        g_lostInTransaction = false;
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
    g_serverTransaction = false;
    QSqlDatabase db = Db::connection();
    if (db.commit())
        return work;
    const QSqlError error = db.lastError();
    const SqlStatus failed = SqlStatus::from(error);
    db.rollback();
    Db::noteFailure(db, error);
    g_lostInTransaction = false;
    return failed;
}
