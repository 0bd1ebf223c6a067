#pragma once
#include "data/sql.h"
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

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
// Values the open database holds more than once although a rule says they are unique (an
// older file whose unique indexes could not be created when it was opened), one line per
// rule, e.g. "餐厅名称：大厅、二楼". Empty when every rule holds.
QStringList duplicateValues();
}

// Runs the writes that belong together as one unit on the shared connection: rolls back unless
// committed. Statements run through the runner (data/sql.h) in between.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool active() const { return m_active; }
    bool commit();
    void rollback();
    // A failure when the transaction could not begin.
    SqlStatus began() const;
    // Commits when the work succeeded. Gives the work's failure, or the commit's; either way
    // nothing of the work stays.
    SqlStatus finish(const SqlStatus& work);

private:
    bool m_active = false;
};
