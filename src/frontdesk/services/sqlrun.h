#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

class QSqlQuery;

// Statements of the front-desk services on the shared connection. Values are bound; nothing
// here shows a message: a failure is returned and the screen decides what the user sees.
namespace FdSql {
// Runs a statement; rowsAffected (when given) receives the number of rows it changed.
bool exec(const QString& sql, const QVariantList& params = {}, int* rowsAffected = nullptr);
// Opens a query for reading.
bool open(QSqlQuery& query, const QString& sql, const QVariantList& params = {});
// The first column of the first row: false on failure, a null value when there is no row.
bool value(const QString& sql, const QVariantList& params, QVariant* out);
// The same as a number, 0 for no row or an empty sum; false on failure.
bool number(const QString& sql, const QVariantList& params, double* out);
// Moves the rows of the live table that match the condition into its archive, column by
// column by name, then deletes them: "insert into <archive>(cols) select cols from <live>
// where <condition>" and "delete from <live> where <condition>". moved receives the number
// of rows deleted.
bool moveToArchive(const QString& live, const QString& archive, const QString& condition,
                   const QVariantList& params, int* moved = nullptr);
// Date-times as the tables store them.
QString timeText(const QDateTime& moment);
}
