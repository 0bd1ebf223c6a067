#pragma once
#include <QSqlDatabase>
#include <QString>

// The tables of the system and the rows delivered with its database. Only the builder
// (hewu-mkdb) and the tests use this; the program never creates, alters or drops a table.
namespace Schema {
// Every CREATE statement, tables first, then indexes.
QStringList createStatements();
bool createTables(QSqlDatabase& db, QString* error = nullptr);
bool insertDeliveredRows(QSqlDatabase& db, QString* error = nullptr);
// Writes a new database file (replacing none: fails when the file exists).
bool buildDatabaseFile(const QString& path, QString* error = nullptr);
// Column names of a table in their order (for checks and archive moves).
QStringList columnsOf(const QString& table);
}
