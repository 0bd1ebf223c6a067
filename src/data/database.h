#pragma once
#include "data/sql.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

struct sqlite3;
class ConfigIni;

// The one database connection the whole program shares: the SQLite file, or a PostgreSQL
// server that several terminals use (Qt's QPSQL driver over libpq).
namespace Db {
// A PostgreSQL server as config.ini names it. Empty fields are left to libpq, which takes
// them from its environment (PGHOST, ...), the service file, and ~/.pgpass for the password.
struct ServerSettings {
    QString host;    // name, address, or a folder holding the Unix socket
    int port = 0;    // 0: libpq's default
    QString dbname;
    QString user;
    QString service; // a section of the libpq service file
    QStringList options; // further libpq "key=value" settings (sslmode=require, ...)
    // "host:port/dbname" as far as given, with the service, for messages.
    QString address() const;
    bool operator==(const ServerSettings&) const = default;
};
// What config.ini's section "config" asks for: a server (backend=postgresql) or the file.
struct Target {
    bool server = false;
    QString path;            // the file: ds, or the default path when ds is blank
    ServerSettings settings; // the server
};
Target configuredTarget(const ConfigIni& ini);
// True when text names a server rather than a file: a libpq connection string
// ("host=db1 dbname=hewu") or URI ("postgresql://db1/hewu").
bool isConnectionString(const QString& text);
// The settings of a libpq connection string or URI; ok false when it cannot be read.
ServerSettings parseConnectionString(const QString& text, bool* ok = nullptr);
// Opens a connection of its own (Qt connection name) to the server; no check of its tables.
// The caller removes it (QSqlDatabase::removeDatabase) when done. On failure the error is
// libpq's reason.
bool connectServer(const ServerSettings& settings, const QString& name, QString* error = nullptr);
// Writes backend=postgresql and the server's keys (blank ones emptied).
void writeServerSettings(ConfigIni& ini, const ServerSettings& settings);
// Makes the file the configured database again (backend=sqlite, ds=path).
void writeFileTarget(ConfigIni& ini, const QString& path);

// What became of opening a database file.
enum class OpenResult {
    Opened,
    Missing,           // no such file
    NotSystemDatabase, // not an SQLite file, or one without this system's tables
    Corrupt,           // SQLite reports the file as damaged
    ReadOnly,          // the file, or its folder (where the journal goes), cannot be written
    Failed,            // any other failure; the error text says why
    Unreachable,       // the server could not be reached or refused the login; the error is libpq's reason
};
// Opens the file as the shared connection. A journal left by a crash is rolled back first, so
// the file holds its last committed state. Succeeds only for a writable SQLite file that holds
// this system's tables; a missing file is never created.
OpenResult openFile(const QString& path, QString* error = nullptr);
bool open(const QString& path, QString* error = nullptr);
// Opens the database on the server as the shared connection. Succeeds only when it holds this
// system's tables (NotSystemDatabase otherwise).
OpenResult openServer(const ServerSettings& settings, QString* error = nullptr);
// Opens what the file names (file or server) as the shared connection.
OpenResult openTarget(const Target& target, QString* error = nullptr);
OpenResult openConfigured(const ConfigIni& ini, QString* error = nullptr);
// Opens the last opened database again (after compaction or a restore closed it).
bool reopen();
// Opens again after compaction or a restore closed the connection: the server when the
// connection was last on one, else the file at path.
bool openAgain(const QString& path);
// True when the shared connection is on a PostgreSQL server.
bool isServer();
// True when the shared connection is on a server, or was when it was last open.
bool onServer();
// The server of the shared connection (when isServer()).
ServerSettings server();
// Closes the shared connection on purpose (compaction, a restore, another database): the next
// statement opens it again; until then nothing listens and nothing connects by itself.
void close();
bool isOpen();
QString path(); // the file; empty on a server
QSqlDatabase connection();
sqlite3* nativeHandle();
// True when the file is an SQLite database holding this system's tables (a journal left by a
// crash is rolled back first where the file can be written).
bool isSystemDatabase(const QString& path);
// What the file is, checked on a connection of its own (the shared one is not touched):
// Opened for an SQLite file holding this system's tables; Corrupt for one that begins as an
// SQLite database but is cut short or cannot be read (a copy that stopped, damaged pages);
// Missing, or NotSystemDatabase for anything else (not SQLite, a header SQLite refuses, the
// tables of another program). A journal left by a crash is rolled back first where the file
// can be written. Pages beyond the first are not read: see quickCheck.
OpenResult probeFile(const QString& path);
// SQLite's quick check of the database on the handle: every page readable and every b-tree
// well formed (a damaged page, a file cut short, a row in the wrong place). True when sound.
bool quickCheck(sqlite3* handle);
// The quick check of the file the shared connection has open; true on a server, which keeps
// its own files sound, and when nothing is open.
bool openFilePassesQuickCheck();
// Values the open database holds more than once although a rule says they are unique (an
// older file whose unique indexes could not be created when it was opened), one line per
// rule, e.g. "餐厅名称：大厅、二楼". Empty when every rule holds.
QStringList duplicateValues();
// True while a transaction is open on the shared connection.
bool inTransaction();
// True when the error says the connection to the server is gone (the server restarted or
// ended the session, the network failed).
bool isConnectionLost(const QSqlError& error);
// Called by the runner with every failure on a connection: when the shared connection to the
// server is gone it is closed, so the next statement opens it afresh. The failed statement is
// never run again. Inside a transaction the connection stays closed until the transaction's
// guard has ended, so none of the transaction's later writes runs on its own.
void noteFailure(const QSqlDatabase& db, const QSqlError& error);
// Called when the shared connection to the server was found gone between statements (the
// notifier reads the connection): it is closed as after a failed statement.
void connectionFoundLost();
// False while a transaction whose connection was lost has not ended yet.
bool mayReopen();

// What a connection of a worker thread's own needs to reach the database the shared
// connection is on. Read on the thread that owns the shared connection.
struct WorkerSpec {
    QString driver; // empty: no database is open
    QString databaseName;
    QString host;
    int port = -1;
    QString user;
    QString password;
    QString options;
};
WorkerSpec workerSpec();

// A connection of the calling thread's own, for long work on a worker thread: while it lives,
// every statement and transaction of this thread (the runner, the transaction guard, the
// services) runs on it instead of the shared connection, so the window's thread keeps its own
// connection and its event loop. Made and destroyed on the worker thread.
class WorkerConnection {
public:
    explicit WorkerConnection(const WorkerSpec& spec);
    ~WorkerConnection();
    WorkerConnection(const WorkerConnection&) = delete;
    WorkerConnection& operator=(const WorkerConnection&) = delete;
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }

private:
    QString m_name;
    bool m_ok = false;
    QString m_error;
};
// True on a thread that runs its statements on a worker connection.
bool onWorker();
}

// Runs the writes that belong together as one unit on the shared connection: rolls back unless
// committed. Statements run through the runner (data/sql.h) in between.
// Inside a transaction that is already open it becomes a savepoint of it: its commit keeps its
// writes for the outer transaction to commit, its rollback undoes only its own writes. So a
// service that owns its transaction can also run inside its caller's.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool active() const { return m_active; }
    bool nested() const { return !m_savepoint.isEmpty(); }
    bool commit();
    void rollback();
    // A failure when the transaction could not begin.
    SqlStatus began() const;
    // Commits when the work succeeded. Gives the work's failure, or the commit's; either way
    // nothing of the work stays.
    SqlStatus finish(const SqlStatus& work);

private:
    bool m_active = false;
    SqlStatus m_began;   // what became of beginning it
    QString m_savepoint; // set when nested
};
