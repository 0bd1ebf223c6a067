/*
 * Thin runners over Dm::Run on the shared connection. Every statement's parameters first pass
 * through bound, and each function reports success as a bool and hands its results back through
 * out-pointers. value and number read only the first column of the first row. moveToArchive builds
 * both of its statements from the live table's column list and runs the copy before the delete.
 */
#include "frontdesk/services/sqlrun.h"
#include "data/datamodule.h"
#include "data/schema.h"
#include <QDateTime>
#include <QSqlQuery>

namespace FdSql {

namespace {
// An empty text is stored as an empty text, never as NULL: the lists and reports compare
// with '' (a QString without data would be bound as NULL).
QVariantList bound(const QVariantList& params)
{
    QVariantList out = params;
    for (QVariant& v : out)
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            v = QStringLiteral("");
    return out;
}
}

bool exec(const QString& sql, const QVariantList& params, int* rowsAffected)
{
    QSqlQuery q;
    if (!Dm::Run(q, sql, bound(params)))
        return false;
    if (rowsAffected)
        *rowsAffected = q.numRowsAffected();
    return true;
}

bool open(QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    if (!Dm::Run(query, sql, bound(params)))
        return false;
    return true;
}

bool value(const QString& sql, const QVariantList& params, QVariant* out)
{
    QSqlQuery q;
    // A statement that returns no row still succeeds; out then holds a null QVariant.
    if (!Dm::Run(q, sql, bound(params)))
        return false;
    *out = q.next() ? q.value(0) : QVariant();
    return true;
}

bool number(const QString& sql, const QVariantList& params, double* out)
{
    QVariant v;
    // A null first value, from no row or from a sum over no rows, becomes 0.
    if (!value(sql, params, &v))
        return false;
    *out = v.isNull() ? 0.0 : v.toDouble();
    return true;
}

bool moveToArchive(const QString& live, const QString& archive, const QString& condition,
                   const QVariantList& params, int* moved)
{
    const QString columns = Schema::columnsOf(live).join(',');
    // A table with no known columns moves nothing and counts as a failure before any statement
    // runs.
    if (columns.isEmpty())
        return false;
    if (!exec("insert into " + archive + "(" + columns + ") select " + columns + " from " + live + " where "
                  + condition,
              params))
        return false;
    // The delete reuses the same condition and parameters, so it removes exactly the rows just
    // copied; moved counts those deleted rows.
    return exec("delete from " + live + " where " + condition, params, moved);
}

QString timeText(const QDateTime& moment) { return moment.toString("yyyy-MM-dd HH:mm:ss"); }

}
