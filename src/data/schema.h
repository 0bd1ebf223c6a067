#pragma once
#include <QSqlDatabase>
#include <QSqlField>
#include <QString>
#include <QList>
#include <QStringList>
#include <functional>

// The tables of the system and the rows delivered with its database. The builder (hewu-mkdb)
// and the tests create files with it; the program never creates, alters or drops a table of the
// file (the reports keep their scratch rows in temporary tables of the connection), and only
// adds the unique indexes to an older file when it opens it.
namespace Schema {
// The file (SQLite) or a PostgreSQL server.
enum class Backend { File, Server };
// Every CREATE statement, tables first, then indexes; on the server the extension and the
// functions the statements use come first.
QStringList createStatements(Backend backend = Backend::File);
// The extension and the functions a server database needs besides its tables.
QStringList serverFunctions();
// The triggers of a server database: a change of t_czInfo, t_kaiDanD or t_kaiDanDetail
// notifies the listening terminals.
QStringList serverTriggers();
// Creates the triggers in an older server database that lacks them (a failure is left alone).
void ensureServerTriggers(const QSqlDatabase& db);
bool createTables(QSqlDatabase& db, QString* error = nullptr);
bool insertDeliveredRows(QSqlDatabase& db, QString* error = nullptr);
// Writes a new database file (replacing none: fails when the file exists).
bool buildDatabaseFile(const QString& path, QString* error = nullptr);
// Creates the tables and the delivered rows in the server database db is open on, in one
// transaction, with whatever more (demo data) writes in it. Refuses a database that already
// holds tables.
bool buildServerDatabase(QSqlDatabase& db, QString* error = nullptr,
                         const std::function<bool(QSqlDatabase&, QString*)>& more = {});
// Creates the indexes the file lacks: the lookup indexes, and the unique indexes (values a rule keeps unique: hall names, table
// codes, catalogue codes, employee numbers, operator names, member card numbers). For an index
// that cannot be made because the table holds duplicates, one line "<caption>：<value>、<value>"
// names them; the file stays usable.
QStringList ensureIndexes(const QSqlDatabase& db);
// Column names of a table in their order (for checks and archive moves).
QStringList columnsOf(const QString& table);
// The name of a result's column as the program declares it. The server gives names in lower
// case ("f_xfdate" for F_XFdate): the spelling of the field's own table, else of the first
// table with such a column. A name no table has (an alias of the statement) stays as given,
// as does every name on SQLite, which keeps the statement's spelling.
QString declaredName(const QSqlField& field);
// What a column holds; Unknown for a table or column the schema lacks.
enum class ColumnType { Unknown, Identity, Text, Integer, Number, DateTime, Boolean, Binary };
ColumnType columnType(const QString& table, const QString& column);
// The rows of cfg_import delivered with the database: table, column, title, heading, flag.
QList<QStringList> deliveredImportMapping();
// "CREATE TEMP TABLE IF NOT EXISTS <table> (...)" with the columns and types of the stored
// table; empty for an unknown table.
QString createTemporarySql(const QString& table);
}
