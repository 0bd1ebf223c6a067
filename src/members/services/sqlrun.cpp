/*
 * Thin helpers that run one statement through Dm::Run on a fresh QSqlQuery. Each reports failure
 * through its return value and an optional error text. first separates a failure from an empty
 * result, and sum builds on first.
 */
#include "members/services/sqlrun.h"
#include "data/datamodule.h"
#include <QSqlError>
#include <QSqlQuery>

namespace MemberSql {

namespace {
QString errorText(const QSqlQuery& q)
{
    const QString text = q.lastError().text().trimmed();
    // A fixed text stands in when the driver gives none, so a failure never comes with an empty
    // message.
    return text.isEmpty() ? QStringLiteral("数据库连接不可用") : text;
}
}

bool exec(const QString& sql, const QVariantList& params, QString* error)
{
    QSqlQuery q;
    if (Dm::Run(q, sql, params))
        return true;
    if (error)
        *error = errorText(q);
    return false;
}

Got first(const QString& sql, const QVariantList& params, QVariant* value, QString* error)
{
    QSqlQuery q;
    if (!Dm::Run(q, sql, params)) {
        if (error)
            *error = errorText(q);
        return Got::Failed;
    }
    // No row is a distinct result, not a failure, and value is left untouched.
    if (!q.next())
        return Got::NoRow;
    if (value)
        *value = q.value(0);
    return Got::Row;
}

bool sum(const QString& sql, const QVariantList& params, double* value, QString* error)
{
    QVariant v;
    const Got got = first(sql, params, &v, error);
    if (got == Got::Failed)
        return false;
    *value = got == Got::Row && !v.isNull() ? v.toDouble() : 0.0;
    return true;
}

}
