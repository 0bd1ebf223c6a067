#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

class QSqlError;
class QSqlQueryModel;

// What became of a statement: it ran, or it failed with the database's message. A failure
// is never mistaken for an empty result; the screen decides what the user sees.
struct SqlStatus {
    bool ok = true;
    bool duplicate = false; // failed because a unique index already holds the value
    QString error;          // the database's message when it failed

    explicit operator bool() const { return ok; }
    static SqlStatus failure(const QString& error, bool duplicate = false) { return {false, duplicate, error}; }
    static SqlStatus from(const QSqlError& error);
};

// A looked-up value: a failure, "no row" (no value), or the value.
template <class T>
struct SqlValue : SqlStatus {
    std::optional<T> value;

    SqlValue() = default;
    SqlValue(const SqlStatus& status) : SqlStatus(status) {}
    SqlValue(T v) : value(std::move(v)) {}
    bool found() const { return ok && value.has_value(); }
    T valueOr(const T& fallback) const { return value.value_or(fallback); }
};

// The one statement runner. Statements carry '?' placeholders; the values are bound, never
// joined into the text (a null QString binds as an empty text, a QVariant() as NULL). Without
// a connection given, everything runs on the shared connection, which is opened again when
// compaction or a restore left it closed.
namespace Sql {
QSqlDatabase connection();

// Prepares and runs; the query holds the rows. A query set forward-only beforehand stays so
// (its rows are not kept once read).
SqlStatus run(QSqlQuery& query, const QString& sql, const QVariantList& params = {});
SqlStatus run(const QSqlDatabase& db, QSqlQuery& query, const QString& sql, const QVariantList& params = {});
// A statement without rows; insertedId (when given) receives the new row's identity.
SqlStatus exec(const QString& sql, const QVariantList& params = {}, QVariant* insertedId = nullptr);
// A statement without rows; gives the number of rows it inserted, changed or deleted.
SqlValue<int> changed(const QString& sql, const QVariantList& params = {});

// One statement run once for each list of values, prepared once (many rows in one
// transaction). Stops at the first failure; failedAt (when given) receives its index.
SqlStatus execEach(const QString& sql, const QList<QVariantList>& rows, int* failedAt = nullptr);

// The first column of the first row. No value when there is no row; text(), integer() and
// number() also give no value for NULL (so "select sum(..)" over no rows gives none).
SqlValue<QVariant> value(const QString& sql, const QVariantList& params = {});
SqlValue<QString> text(const QString& sql, const QVariantList& params = {});
SqlValue<int> integer(const QString& sql, const QVariantList& params = {});
SqlValue<double> number(const QString& sql, const QVariantList& params = {});
// The first column of every row as text.
SqlValue<QStringList> texts(const QString& sql, const QVariantList& params = {});

// Opens a screen's query model with the statement, every row fetched.
SqlStatus fill(QSqlQueryModel* model, const QString& sql, const QVariantList& params = {});

// Every row made into a T by fromRow(const QSqlQuery&).
template <class T, class FromRow>
SqlValue<QList<T>> rows(const QString& sql, const QVariantList& params, FromRow fromRow)
{
    QSqlQuery q;
    const SqlStatus status = run(q, sql, params);
    if (!status)
        return status;
    QList<T> out;
    while (q.next())
        out << fromRow(q);
    return out;
}
// The first row made into a T; no value when there is none.
template <class T, class FromRow>
SqlValue<T> firstRow(const QString& sql, const QVariantList& params, FromRow fromRow)
{
    QSqlQuery q;
    const SqlStatus status = run(q, sql, params);
    if (!status)
        return status;
    if (!q.next())
        return SqlValue<T>(SqlStatus{});
    return fromRow(q);
}

// True when the error says a unique index refused the value.
bool isDuplicate(const QSqlError& error);

// Begins a write transaction on db. On SQLite it takes the write lock at once (BEGIN
// IMMEDIATE): a transaction that reads and then writes waits for another terminal's write to
// end instead of failing on what it read before, and always reads the latest committed rows.
SqlStatus beginWrite(QSqlDatabase db);
// A double as SQLite writes it into a text column ("300.0", 15 significant digits): bound as
// this text, a number kept in a text column reads the same on either engine.
QString realText(double value);
// Locks the rows of the table whose keyColumn equals key until the transaction ends, so that
// a read-then-write on them (a balance recomputed from the history) waits for another
// terminal's to commit. On a server a row lock (select ... for update); on SQLite the write
// transaction already holds the whole file. Table and column names come from the program.
SqlStatus lockRow(const QString& table, const QString& keyColumn, const QVariant& key);
// Holds a lock named by the text until the transaction ends, whether or not a row stands for
// it: two transactions locking the same name run one after the other. On a server a
// transaction-scoped advisory lock; on SQLite the write transaction already holds the file.
SqlStatus lockName(const QString& name);
}
