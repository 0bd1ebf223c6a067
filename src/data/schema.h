#pragma once
#include <QSqlDatabase>
#include <QString>

// The tables of the system and the rows delivered with its database. Only the builder
// (hewu-mkdb) and the tests use this; the program never creates, alters or drops a table of
// the file (the reports keep their scratch rows in temporary tables of the connection).
namespace Schema {
// Every CREATE statement, tables first, then indexes.
QStringList createStatements();
bool createTables(QSqlDatabase& db, QString* error = nullptr);
bool insertDeliveredRows(QSqlDatabase& db, QString* error = nullptr);
// Writes a new database file (replacing none: fails when the file exists).
bool buildDatabaseFile(const QString& path, QString* error = nullptr);
// Column names of a table in their order (for checks and archive moves).
QStringList columnsOf(const QString& table);
// "CREATE TEMP TABLE IF NOT EXISTS <table> (...)" with the columns and types of the stored
// table; empty for an unknown table.
QString createTemporarySql(const QString& table);
}
