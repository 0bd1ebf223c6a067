/*
 * Builds the filtered query behind the reservation and order lists, and the side list's distinct
 * values. Table and column names are spliced into the SQL text, and typed values are bound in the
 * order of their ?.
 */
#include "frontdesk/services/frontlists.h"
#include "data/likepattern.h"

namespace FrontLists {

SqlStatus open(QSqlQueryModel* model, const FrontListFilter& f)
{
    // (1=1) lets each optional condition start with "and", whichever of them are chosen.
    QString sql = "select * from " + f.table + " where (1=1) ";
    QVariantList params;
    // Stored times are "yyyy-MM-dd HH:mm:ss" texts: text order is time order.
    if (f.fromChecked) {
        sql += "and " + f.dateField + " >= ? ";
        params << f.from.toString("yyyy-MM-dd HH:mm:ss");
    }
    if (f.toChecked) {
        sql += "and " + f.dateField + " <= ? ";
        params << f.to.toString("yyyy-MM-dd HH:mm:ss");
    }
    const QString text = f.text.trimmed();
    if (!f.searchField.isEmpty() && !text.isEmpty()) {
        sql += "and " + f.searchField + " like ?" + Like::kEscape;
        params << Like::contains(text);
    }
    if (f.state > 0) {
        sql += "and F_status = ? ";
        params << f.state;
    }
    if (!f.sideField.isEmpty()) {
        sql += "and " + f.sideField + " = ? ";
        params << f.sideValue;
    }
    sql += "order by F_ID";
    return Sql::fill(model, sql, params);
}

// Grouping keeps one row per value, and min(F_ID) orders the values by first appearance: B at ID
// 3, A at 5 and B at 7 give B, A.
SqlValue<QStringList> sideValues(const QString& table, const QString& field)
{
    return Sql::texts("select " + field + " as F_name from " + table + " where (" + field + " <> '') group by " + field
                      + " order by min(F_ID)");
}
}
