#pragma once
#include "data/sql.h"
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct sqlite3;

// The one database connection the whole program shares (SQLite through Qt SQL).
namespace Db {
// What became of opening a database file.
enum class OpenResult {
    Opened,
    Missing,           // no such file
    NotSystemDatabase, // not an SQLite file, or one without this system's tables
    Corrupt,           // SQLite reports the file as damaged
    ReadOnly,          // the file, or its folder (where the journal goes), cannot be written
    Failed,            // any other failure; the error text says why
};
// Opens the file as the shared connection. A journal left by a crash is rolled back first, so
// the file holds its last committed state. Succeeds only for a writable SQLite file that holds
// this system's tables; a missing file is never created.
OpenResult openFile(const QString& path, QString* error = nullptr);
bool open(const QString& path, QString* error = nullptr);
void close();
bool isOpen();
QString path();
QSqlDatabase connection();
sqlite3* nativeHandle();
// True when the file is an SQLite database holding this system's tables (a journal left by a
// crash is rolled back first where the file can be written).
bool isSystemDatabase(const QString& path);
// Values the open database holds more than once although a rule says they are unique (an
// older file whose unique indexes could not be created when it was opened), one line per
// rule, e.g. "餐厅名称：大厅、二楼". Empty when every rule holds.
QStringList duplicateValues();
// True while a transaction is open on the shared connection.
bool inTransaction();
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
