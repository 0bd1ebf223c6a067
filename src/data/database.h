#pragma once
#include <QSqlDatabase>
#include <QString>

struct sqlite3;

// The one database connection the whole program shares (SQLite through Qt SQL).
namespace Db {
// Opens the file as the shared connection. Succeeds only for an SQLite file that holds this
// system's tables; a missing file is never created.
bool open(const QString& path, QString* error = nullptr);
void close();
bool isOpen();
QString path();
QSqlDatabase connection();
sqlite3* nativeHandle();
// True when the file is an SQLite database holding this system's tables.
bool isSystemDatabase(const QString& path);
// True while a transaction is open on the shared connection.
bool inTransaction();
}

// Runs the writes that belong together as one unit: rolls back unless committed.
// Inside a transaction that is already open it becomes a savepoint of it: its commit keeps its
// writes for the outer transaction to commit, its rollback undoes only its own writes.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool active() const { return m_active; }
    bool commit();
    void rollback();

private:
    bool m_active = false;
    QString m_savepoint; // set when nested
};
