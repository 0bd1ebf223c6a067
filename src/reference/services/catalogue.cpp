/*
 * Reads and writes catalogue items in t_Goods and their stock bookings in t_GoodJHrec, and builds
 * the item queries for the list screen and the consumption editor. save and book run inside a
 * Transaction, and finish turns the write's status into the result. The list queries start from
 * "where (1=1)" so each optional filter can add its own "and". Filter text is passed as LIKE
 * patterns with the escape clause appended.
 */
#include "reference/services/catalogue.h"
#include "data/database.h"
#include "data/likepattern.h"

namespace Catalogue {

SqlValue<Good> load(int id)
{
    // Columns are read by name. firstRow gives no value when no row matches the id.
    return Sql::firstRow<Good>("select * from t_Goods where F_ID = ?", {id}, [](const QSqlQuery& q) {
        Good g;
        g.id = q.value("F_ID").toInt();
        g.type = q.value("F_type").toString();
        g.code = q.value("F_code").toString();
        g.name = q.value("F_name").toString();
        g.spec = q.value("F_spec").toString();
        g.address = q.value("F_address").toString();
        g.unit = q.value("F_unit").toString();
        g.price1 = q.value("F_price1").toDouble();
        g.price2 = q.value("F_price2").toDouble();
        g.amount = q.value("F_amount").toDouble();
        g.rate = q.value("F_rate").toDouble();
        g.mem = q.value("F_mem").toString();
        return g;
    });
}

SqlValue<int> save(const Good& g)
{
    Transaction t;
    if (const SqlStatus began = t.began(); !began)
        return began;
    // The code lookup runs inside the same transaction as the write that follows.
    const SqlValue<int> found = Sql::integer("Select F_ID From T_goods Where F_Code = ? ", {g.code});
    if (!found)
        return found;
    // A code held by another item fails. Saving a new item (id 0) whose code belongs to item 7
    // finds 7 and stops, while editing item 7 with its own code finds 7 and goes on. A code no
    // item has finds 0.
    if (found.valueOr(0) != 0 && found.valueOr(0) != g.id)
        return SqlStatus::failure(QStringLiteral("duplicate"), true);
    // The parameter order follows the column lists of both statements; the update adds the id for
    // its where clause.
    QVariantList params = {g.type, g.code, g.name, g.spec, g.address, g.unit, g.price1, g.price2,
                           g.amount, g.rate, g.mem};
    SqlStatus s;
    // On insert, id is passed to exec, and its value afterwards is what save returns. On update it
    // stays g.id.
    QVariant id = g.id;
    if (g.id == 0) {
        s = Sql::exec("Insert into t_goods(F_type,F_code,F_name,F_spec,F_address,F_unit,F_price1,F_price2,F_amount,"
                      "F_rate,F_mem) Values(?,?,?,?,?,?,?,?,?,?,?)",
                      params, &id);
    } else {
        params << g.id;
        s = Sql::exec("Update t_goods Set F_type = ?,F_code = ?,F_name = ?,F_spec = ?,F_address = ?,F_unit = ?,"
                      "F_price1 = ?,F_price2 = ?,F_amount = ?,F_rate = ?,F_mem = ? Where F_ID = ?",
                      params);
    }
    // A failure reported by finish is returned instead of the id.
    if (const SqlStatus done = t.finish(s); !done)
        return done;
    return id.toInt();
}

SqlStatus book(const StockBookingEntry& b)
{
    Transaction t;
    if (const SqlStatus began = t.began(); !began)
        return began;
    SqlStatus s = Sql::exec("update t_Goods set F_amount = ? where F_ID = ?", {b.newStock, b.goodId});
    // The booking row is inserted only when the stock update succeeded. finish then receives
    // whichever status came last.
    if (s)
        s = Sql::exec("insert into t_GoodJHrec(F_GoodCode,F_editDate,F_amount,F_memo1,F_price1,F_price2,F_OperName,"
                      "F_OperFlag) Values(?,?,?,?,?,?,?,?)",
                      {b.goodCode, b.day, b.quantity, b.memo, b.price1, b.price2, b.operName, b.kind});
    return t.finish(s);
}

SqlValue<double> stock(const QString& code)
{
    return Sql::number("select F_amount from t_goods where F_code = ?", {code});
}

// ---- the catalogue's list

SqlStatus openList(QSqlQueryModel* model, const QString& kind, const QString& text)
{
    // The kind matches as a prefix, and the text matches anywhere in code, name or origin. The
    // same contains-pattern is bound three times, once for each placeholder.
    QString sql = "select * from T_goods where (1=1) ";
    QVariantList params;
    if (!kind.trimmed().isEmpty()) {
        sql += QString("and F_type Like ?") + Like::kEscape;
        params << Like::prefix(kind.trimmed());
    }
    if (!text.trimmed().isEmpty()) {
        sql += QString("and (F_code Like ?%1or F_name Like ?%1or F_address Like ?%1) ").arg(Like::kEscape);
        const QString pattern = Like::contains(text.trimmed());
        params << pattern << pattern << pattern;
    }
    sql += "order by F_code";
    return Sql::fill(model, sql, params);
}

SqlValue<QStringList> kinds()
{
    // Empty names are left out, and each name appears once.
    return Sql::texts("select distinct F_name from t_code where f_name <> '' and F_type = 'goodtype' ");
}

SqlStatus remove(int id) { return Sql::exec("delete from t_goods where F_ID = ?", {id}); }

SqlStatus openAll(QSqlQuery& query) { return Sql::run(query, "select * from t_Goods"); }

SqlStatus openMatching(QSqlQuery& query, const QString& text)
{
    QString sql = "select * from t_Goods where (1=1) ";
    QVariantList params;
    const QString typed = text.trimmed();
    // An empty or blank text adds no filter, so every item is listed in code order.
    if (!typed.isEmpty()) {
        sql += QStringLiteral("and (F_code like ?%1 or F_name like ?%1) ").arg(Like::kEscape);
        params << Like::contains(typed) << Like::contains(typed);
    }
    return Sql::run(query, sql + "order by F_code", params);
}
}
