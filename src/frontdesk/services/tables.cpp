/*
 * Reads and changes dining-table rows in t_czInfo for the front desk. claim and claimFree put
 * their condition in the update itself and judge the outcome by the number of rows changed, so two
 * terminals cannot both take a table. freeWhenEmpty counts the open orders left on a table before
 * freeing it, and makeFree frees a table and releases its reservations in one transaction.
 */
#include "frontdesk/services/tables.h"
#include "data/codes.h"
#include "data/database.h"
#include "frontdesk/services/reservations.h"

namespace Tables {

SqlValue<QList<TableTile>> load(const QString& hall, const QList<int>& states)
{
    // "(1=1)" lets each optional filter be appended starting with "and".
    QString sql = "select F_CZcode, F_status from t_czInfo where (1=1) ";
    QVariantList params;
    if (!states.isEmpty()) {
        QStringList marks;
        // One placeholder per state, bound in the same order as the states.
        for (int s : states) {
            marks << "?";
            params << s;
        }
        sql += "and F_status in (" + marks.join(',') + ") ";
    }
    if (!hall.isEmpty()) {
        sql += "and F_CTname = ? ";
        params << hall;
    }
    sql += "order by F_CZcode";
    return Sql::rows<TableTile>(sql, params, [](const QSqlQuery& q) {
        return TableTile{q.value(0).toString(), q.value(1).toInt()};
    });
}

SqlValue<TableCounts> count(const std::optional<QString>& hall)
{
    QString sql = "select F_status, count(*) from t_czInfo ";
    QVariantList params;
    if (hall) {
        sql += "where F_CTname = ? ";
        params << *hall;
    }
    sql += "group by F_status";
    QSqlQuery q;
    const SqlStatus status = Sql::run(q, sql, params);
    if (!status)
        return status;
    TableCounts c;
    while (q.next()) {
        const int n = q.value(1).toInt();
        c.total += n;
        // A row with a null state adds to the total only. So does any state not handled below,
        // such as out of service.
        if (q.value(0).isNull())
            continue;
        switch (q.value(0).toInt()) {
        case TableState::Occupied:
            c.occupied += n;
            break;
        case TableState::Reserved:
            c.reserved += n;
            break;
        case TableState::Free:
            c.free += n;
            break;
        default:
            break;
        }
    }
    return c;
}

SqlValue<QString> storedCode(const QString& code)
{
    return Sql::text("select F_CZcode from t_czInfo where F_CZcode = ?", {code});
}

namespace {
DiningTableRow rowFrom(const QSqlQuery& q)
{
    return DiningTableRow{q.value(0).toInt(),    q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          q.value(4).toString(), q.value(5).toString(), q.value(6).toInt()};
}
// rowFrom reads these columns by position, so their order here must match it.
const char* const kRowColumns = "select F_ID,F_CZcode,F_CTname,F_num,F_price,F_mem,F_status from t_czInfo ";
}

SqlValue<DiningTableRow> row(const QString& code)
{
    return Sql::firstRow<DiningTableRow>(QString(kRowColumns) + "where F_CZcode = ?", {code}, rowFrom);
}

SqlValue<DiningTableRow> freeTable(const QString& code)
{
    return Sql::firstRow<DiningTableRow>(QString(kRowColumns) + "where F_CZcode = ? and F_status = ?",
                                         {code.trimmed(), int(TableState::Free)}, rowFrom);
}

SqlStatus setState(const QString& code, int status)
{
    return Sql::exec("update t_CZinfo set F_status = ? where F_CZcode = ?", {status, code});
}

SqlValue<bool> claim(const QString& code, int status)
{
    // The condition also lets a table with a null state be claimed. Of two terminals, the second
    // finds its update changing no row.
    const SqlValue<int> claimed = Sql::changed(
        "update t_CZinfo set F_status = ? where F_CZcode = ? and (F_status is null or F_status not in (?, ?))",
        {status, code, int(TableState::Occupied), int(TableState::OutOfService)});
    if (!claimed)
        return static_cast<const SqlStatus&>(claimed);
    if (claimed.valueOr(0) > 0)
        return true;
    // No row changed means the table is either busy or absent. An absent code counts as claimed.
    const SqlValue<QString> exists = storedCode(code);
    if (!exists)
        return static_cast<const SqlStatus&>(exists);
    return !exists.found();
}

SqlValue<bool> claimFree(const QString& code, int status)
{
    const SqlValue<int> claimed = Sql::changed("update t_CZinfo set F_status = ? where F_CZcode = ? and F_status = ?",
                                               {status, code, int(TableState::Free)});
    if (!claimed)
        return static_cast<const SqlStatus&>(claimed);
    // Exactly one changed row means this call took the table; zero means it was not free or does
    // not exist.
    return claimed.valueOr(0) == 1;
}

SqlValue<int> openOrders(const QString& code, const QString& exceptKdCode)
{
    return Sql::integer("select count(*) from t_kaiDanD where F_CZcode = ? and F_status = ? and F_KDcode <> ?",
                        {code, int(OrderState::Open), exceptKdCode});
}

SqlStatus freeWhenEmpty(const QString& code)
{
    // With the default empty exceptKdCode, every open order on the table is counted.
    const SqlValue<int> left = openOrders(code);
    if (!left)
        return left;
    // Another order is still open, so the table is left as it is and nothing is written.
    if (left.valueOr(0) > 0)
        return {};
    return setState(code, TableState::Free);
}

SqlStatus makeFree(const QString& code, bool wasReserved)
{
    // The state change and the release of reservations commit or roll back together.
    Transaction t;
    if (const SqlStatus began = t.began(); !began)
        return began;
    SqlStatus s = setState(code, TableState::Free);
    if (s && wasReserved)
        s = Reservations::releaseTable(code);
    return t.finish(s);
}

SqlStatus takeOutOfService(const QString& code) { return setState(code, TableState::OutOfService); }
}
