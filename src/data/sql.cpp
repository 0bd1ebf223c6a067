#include "data/sql.h"
#include "data/database.h"
#include <QSqlError>
#include <QSqlQueryModel>
#include <cmath>

SqlStatus SqlStatus::from(const QSqlError& error)
{
    const QString text = error.text().trimmed();
    return failure(text.isEmpty() ? QStringLiteral("database error") : text, Sql::isDuplicate(error));
}

namespace Sql {

bool isDuplicate(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    // SQLite's extended codes for a unique or primary key violation, PostgreSQL's state.
    return code == QLatin1String("2067") || code == QLatin1String("1555") || code == QLatin1String("23505")
        || error.databaseText().contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive);
}

QSqlDatabase connection()
{
    // A connection closed for compaction or a restore, or lost when the server went away,
    // comes back on the next access (not in the middle of a transaction that lost it). A
    // worker's connection of its own is never opened again here.
    if (!Db::onWorker() && !Db::isOpen() && Db::mayReopen())
        Db::reopen();
    return Db::connection();
}

namespace {
// The value as it is bound. The server's text holds no NUL character: it becomes the
// replacement character U+FFFD. With emptyForNull a text without data (a box left empty) is
// stored as an empty text, never as NULL: the lists and reports compare text columns with ''.
QVariant bound(const QVariant& v, bool server, bool emptyForNull)
{
    if (v.typeId() != QMetaType::QString)
        return v;
    if (v.toString().isNull())
        return emptyForNull ? QVariant(QStringLiteral("")) : v;
    if (server && v.toString().contains(QChar(0)))
        return QString(v.toString()).replace(QChar(0), QChar(0xFFFD));
    return v;
}

// A statement the connection refused: logged with its text, told to the data layer (which
// closes a connection the server lost) and given back as the failure.
SqlStatus refused(const QSqlDatabase& db, const QSqlError& error, const char* what, const QString& sql)
{
    qWarning("%s: %s | %s", what, qPrintable(error.text()), qPrintable(sql));
    Db::noteFailure(db, error);
    return SqlStatus::from(error);
}
}

SqlStatus run(const QSqlDatabase& db, QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    const bool forwardOnly = query.isForwardOnly();
    query = QSqlQuery(db);
    query.setForwardOnly(forwardOnly);
    if (!db.isOpen())
        return SqlStatus::failure(QStringLiteral("the database is not open"));
    // The server prepares only queries and data changes (no CREATE, SET, SAVEPOINT, ...): a
    // statement without values runs as it stands.
    if (params.isEmpty() && db.driverName() == QLatin1String("QPSQL")) {
        if (!query.exec(sql))
            return refused(db, query.lastError(), "SQL failed", sql);
        return {};
    }
    if (!query.prepare(sql))
        return refused(db, query.lastError(), "SQL prepare failed", sql);
    const bool server = db.driverName() == QLatin1String("QPSQL");
    for (const QVariant& v : params)
        query.addBindValue(bound(v, server, true));
    if (!query.exec())
        return refused(db, query.lastError(), "SQL failed", sql);
    return {};
}

SqlStatus run(QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    return run(connection(), query, sql, params);
}

SqlStatus exec(const QString& sql, const QVariantList& params, QVariant* insertedId)
{
    QSqlQuery q;
    if (insertedId && Db::isServer()) {
        // The server gives no last row id: the insert returns its identity column.
        const SqlStatus status = run(q, sql + QStringLiteral(" RETURNING F_ID"), params);
        if (status)
            *insertedId = q.next() ? q.value(0) : QVariant();
        return status;
    }
    const SqlStatus status = run(q, sql, params);
    if (status && insertedId)
        *insertedId = q.lastInsertId();
    return status;
}

SqlValue<int> changed(const QString& sql, const QVariantList& params)
{
    QSqlQuery q;
    const SqlStatus status = run(q, sql, params);
    if (!status)
        return status;
    return q.numRowsAffected();
}

SqlStatus execEach(const QString& sql, const QList<QVariantList>& rows, int* failedAt)
{
    const QSqlDatabase db = connection();
    QSqlQuery query(db);
    if (!db.isOpen())
        return SqlStatus::failure(QStringLiteral("the database is not open"));
    if (!query.prepare(sql))
        return refused(db, query.lastError(), "SQL prepare failed", sql);
    const bool server = db.driverName() == QLatin1String("QPSQL");
    for (int i = 0; i < rows.size(); ++i) {
        for (int p = 0; p < rows[i].size(); ++p)
            query.bindValue(p, bound(rows[i][p], server, false));
        if (!query.exec()) {
            if (failedAt)
                *failedAt = i;
            return refused(db, query.lastError(), "SQL failed", sql);
        }
    }
    return {};
}

SqlValue<QVariant> value(const QString& sql, const QVariantList& params)
{
    QSqlQuery q;
    const SqlStatus status = run(q, sql, params);
    if (!status)
        return status;
    if (!q.next())
        return SqlValue<QVariant>(SqlStatus{});
    return q.value(0);
}

namespace {
template <class T, class Convert>
SqlValue<T> converted(const QString& sql, const QVariantList& params, Convert convert)
{
    const SqlValue<QVariant> v = value(sql, params);
    if (!v)
        return static_cast<const SqlStatus&>(v);
    if (!v.value || v.value->isNull())
        return SqlValue<T>(SqlStatus{});
    return convert(*v.value);
}
}

SqlValue<QString> text(const QString& sql, const QVariantList& params)
{
    return converted<QString>(sql, params, [](const QVariant& v) { return v.toString(); });
}

SqlValue<int> integer(const QString& sql, const QVariantList& params)
{
    return converted<int>(sql, params, [](const QVariant& v) { return v.toInt(); });
}

SqlValue<double> number(const QString& sql, const QVariantList& params)
{
    return converted<double>(sql, params, [](const QVariant& v) { return v.toDouble(); });
}

SqlValue<QStringList> texts(const QString& sql, const QVariantList& params)
{
    QSqlQuery q;
    const SqlStatus status = run(q, sql, params);
    if (!status)
        return status;
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

SqlStatus fill(QSqlQueryModel* model, const QString& sql, const QVariantList& params)
{
    QSqlQuery q;
    const SqlStatus status = run(q, sql, params);
    if (!status)
        return status;
    model->setQuery(std::move(q));
    while (model->canFetchMore())
        model->fetchMore();
    return status;
}

namespace {
bool onServer(const QSqlDatabase& db) { return db.driverName() == QLatin1String("QPSQL"); }
}

QString realText(double value)
{
    QString text = QString::number(value, 'g', 15);
    if (!std::isfinite(value) || text.contains('.'))
        return text;
    const qsizetype exponent = text.indexOf('e');
    return exponent < 0 ? text + ".0" : text.insert(exponent, ".0");
}

SqlStatus beginWrite(QSqlDatabase db)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return db.transaction() ? SqlStatus{} : SqlStatus::from(db.lastError());
    QSqlQuery q;
    return run(db, q, QStringLiteral("BEGIN IMMEDIATE"));
}

SqlStatus lockRow(const QString& table, const QString& keyColumn, const QVariant& key)
{
    const QSqlDatabase db = connection();
    if (!onServer(db))
        return {};
    QSqlQuery q;
    return run(db, q, "select 1 from " + table + " where " + keyColumn + " = ? for update", {key});
}

SqlStatus lockName(const QString& name)
{
    const QSqlDatabase db = connection();
    if (!onServer(db))
        return {};
    QSqlQuery q;
    return run(db, q, QStringLiteral("select pg_advisory_xact_lock(hashtext(?))"), {name});
}
}
