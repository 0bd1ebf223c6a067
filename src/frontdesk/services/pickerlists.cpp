/*
 * Builds the SQL behind the picker lists and runs it into a query model. statement starts from the
 * kind's base query, adds one bound clause for each filter that applies to that kind, then adds
 * the kind's sort order. Each clause adds its placeholders and its parameters together, so the two
 * always line up in the same order.
 */
#include "frontdesk/services/pickerlists.h"
#include "data/codes.h"
#include "data/likepattern.h"

namespace PickerLists {

namespace {
// For each kind this holds the base query, the hall column, the column that Filters::prefix
// matches (empty when the kind has none) and the columns searched for the free text.
struct KindInfo {
    QString base;             // ends where the conditions start
    QString hallField;
    QString prefixField;
    QStringList searchFields;
    QString orderBy;
};

KindInfo infoOf(Kind kind)
{
    switch (kind) {
    case Tables:
        return {"select * from t_czInfo where (1=1) ", "F_CTname", {}, {"F_czCode", "F_mem"}, " order by F_czCode"};
    case Reservations:
        return {QString("select * from t_YuDingD where F_status = %1 ").arg(int(ReservationState::Pending)), "F_CTname",
                "F_YDcode", {"F_CZcode", "F_KHname", "F_KHphone", "F_memo1"}, " order by F_YDcode"};
    case Orders:
        break;
    }
    // Orders is handled after the switch: it lists open orders and uses F_FWemp as its prefix
    // field, so Filters::prefix filters orders by waiter.
    return {QString("select * from t_KaiDanD where F_status = %1 ").arg(int(OrderState::Open)), "F_ctName", "F_FWemp",
            {"F_KDcode", "F_KHname", "F_KHphone", "F_czCode"}, " order by F_KDcode"};
}
}

Statement statement(Kind kind, const Filters& f)
{
    const KindInfo info = infoOf(kind);
    Statement s{info.base, {}};
    if (kind == Orders && !f.leaveOut.trimmed().isEmpty()) {
        s.sql += "and F_KDcode <> ? ";
        s.params << f.leaveOut.trimmed();
    }
    if (kind == Tables && !f.states.isEmpty()) {
        QStringList either;
        for (int state : f.states) {
            either << "F_status = ?";
            s.params << state;
        }
        // Example: states {2, 3} adds "and (F_status = ? or F_status = ?) " with the parameters 2
        // and 3. A single state needs no parentheses.
        s.sql += f.states.size() == 1 ? "and " + either.first() + " " : "and (" + either.join(" or ") + ") ";
    }
    if (kind == Tables && f.state >= 0) {
        s.sql += "and F_status = ? ";
        s.params << f.state;
    }
    const QString hall = f.hall.trimmed();
    if (!hall.isEmpty()) {
        s.sql += "and " + info.hallField + " Like ?" + Like::kEscape;
        s.params << Like::prefix(hall);
    }
    const QString prefix = f.prefix.trimmed();
    // Tables have no prefix field, so a prefix given for tables is ignored.
    if (!prefix.isEmpty() && !info.prefixField.isEmpty()) {
        s.sql += "and " + info.prefixField + " Like ?" + Like::kEscape;
        s.params << Like::prefix(prefix);
    }
    const QString text = f.text.trimmed();
    if (!text.isEmpty()) {
        QStringList parts;
        // The same contains-pattern is bound once for each search field, so a reservation search
        // with text binds four parameters.
        for (const QString& field : info.searchFields) {
            parts << field + " Like ?" + Like::kEscape;
            s.params << Like::contains(text);
        }
        s.sql += "and (" + parts.join(" or ") + ") ";
    }
    s.sql += info.orderBy;
    return s;
}

SqlStatus open(QSqlQueryModel* model, Kind kind, const Filters& filters)
{
    const Statement s = statement(kind, filters);
    return Sql::fill(model, s.sql, s.params);
}
}
