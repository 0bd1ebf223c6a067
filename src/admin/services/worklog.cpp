/*
 * Builds the work-log and handover queries from a filter, adding one clause and one bound
 * parameter for each filter part that is set, and fills the viewer's model. The choice lists come
 * from single-column queries through one helper.
 */
#include "admin/services/worklog.h"
#include "data/likepattern.h"
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace WorkLog {
namespace {
QString moment(const QDateTime& t) { return t.toString("yyyy-MM-dd HH:mm:ss"); }

SqlValue<QStringList> names(const QString& sql)
{
    // Each row's first column is read as text; a failed query returns only its status, sliced out
    // of the SqlValue.
    const auto rows = Sql::rows<QString>(sql, {}, [](const QSqlQuery& q) { return q.value(0).toString(); });
    if (!rows)
        return static_cast<const SqlStatus&>(rows);
    return QStringList(*rows.value);
}
}

SqlStatus openLog(QSqlQueryModel* model, const LogFilter& f)
{
    // The always-true (1=1) lets every optional clause begin with "and".
    QString sql = "select * from LogREC Where (1=1) ";
    QVariantList params;
    // The moments are stored as text "yyyy-MM-dd HH:mm:ss", whose order is time order.
    if (f.fromChecked) {
        sql += "and F_operDate >= ? ";
        // Both bounds are inclusive and exact to the second, so a to-bound of 10:30:00 keeps a row
        // stamped 10:30:00.
        params << moment(f.from);
    }
    if (f.toChecked) {
        sql += "and F_operDate <= ? ";
        params << moment(f.to);
    }
    if (!f.operatorName.trimmed().isEmpty()) {
        sql += QStringLiteral("And F_empName Like ?") + Like::kEscape;
        // Clauses and parameters are appended in the same order, which is the order in which the
        // placeholders bind.
        params << Like::contains(f.operatorName.trimmed());
    }
    sql += "Order By F_operDate,F_operTime ";
    return Sql::fill(model, sql, params);
}

SqlStatus openShifts(QSqlQueryModel* model, const ShiftFilter& f)
{
    QString sql = "select * from JiaoBanR Where (1=1) ";
    QVariantList params;
    if (f.fromChecked) {
        sql += "and F_toDate >= ? ";
        params << moment(f.from);
    }
    if (f.toChecked) {
        sql += "and F_toDate <= ? ";
        params << moment(f.to);
    }
    if (!f.employee.trimmed().isEmpty()) {
        sql += QStringLiteral("And F_JBemp Like ?") + Like::kEscape;
        // Employee and shift match at the start of the stored value, unlike the operator name in
        // openLog.
        params << Like::prefix(f.employee.trimmed());
    }
    if (!f.shift.trimmed().isEmpty()) {
        sql += QStringLiteral("And F_banCI Like ?") + Like::kEscape;
        params << Like::prefix(f.shift.trimmed());
    }
    sql += "Order By F_ID ";
    return Sql::fill(model, sql, params);
}

SqlStatus clear() { return Sql::exec("delete from LogREC"); }

SqlValue<QStringList> operatorNames()
{
    // Blank names are left out and each name appears once.
    return names("select distinct F_empName from LogRec where F_EmpName <> '' order by F_EmpName");
}

SqlValue<QStringList> shiftNames()
{
    return names("select F_name from t_code where f_name <> '' and F_type = 'banci' order by F_ID");
}

SqlValue<QStringList> shiftEmployees()
{
    return names("select distinct F_JBemp from JiaoBanR where F_JBemp <> '' order by F_JBemp");
}
}
