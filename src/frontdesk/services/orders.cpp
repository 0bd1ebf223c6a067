/*
 * Opens, edits and reads orders (t_kaiDanD) and their lines (t_kaiDanDetail). save runs one
 * transaction: it checks that the number is free, claims the table or marks it occupied, writes
 * the order through store and seats a linked reservation. It turns a refusal into a status the
 * screen can act on. Readers map rows by column name through orderFrom and lineFrom. lockOpen
 * takes the row lock before it reads an order's state.
 */
#include "frontdesk/services/orders.h"
#include "data/clock.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "data/money.h"
#include "data/numberformat.h"
#include "data/tablestate.h"
#include "frontdesk/services/reservations.h"
#include "frontdesk/services/tables.h"
#include <QSqlRecord>

namespace Orders {

namespace {
// The orders of a table, greatest number first: by month, then by serial value.
const char* const kLatestOrder = "from t_kaiDanD where F_CZcode = ? "
                                 "order by substr(F_KDcode, 1, 8) desc, length(F_KDcode) desc, F_KDcode desc limit 1";

// Gives the lines of one order at one table in F_ID order; lines and both openLines share it.
const char* const kLines = "select * from t_kaiDanDetail where F_czCode = ? and F_KDcode = ? order by F_ID";

// Fields are read by column name from select *, so the order of the columns doesn't matter; a
// column missing from the row reads as empty text or 0.
Order orderFrom(const QSqlQuery& q)
{
    const QSqlRecord r = q.record();
    auto text = [&r](const char* f) { return r.value(f).toString(); };
    auto number = [&r](const char* f) { return r.value(f).toDouble(); };
    Order o;
    o.id = r.value("F_ID").toInt();
    o.kdCode = text("F_KDcode");
    o.ctName = text("F_CTname");
    o.czCode = text("F_CZcode");
    o.zdxfPrice = number("F_ZDXFprice");
    o.khName = text("F_KHname");
    o.khPhone = text("F_KHphone");
    o.khNum = r.value("F_KHnum").toInt();
    o.fwEmp = text("F_FWemp");
    o.kdTime = ParseDateTime(text("F_KDtime"));
    o.ydCode = text("F_YDcode");
    o.ifHuiY = r.value("F_IFhuiY").toInt() != 0;
    o.hyCode = text("F_HYcode");
    o.memo1 = text("F_memo1");
    o.status = r.value("F_status").toInt();
    o.operEmp = text("F_operEmp");
    o.jzCode = text("F_JZcode");
    o.jzTime = ParseDateTime(text("F_JZtime"));
    o.xfType = text("F_XFtype");
    o.addJF = number("F_AddJF");
    o.xfPrice = number("F_XFprice");
    o.mlPrice = number("F_MLprice");
    o.ysPrice = number("F_YSprice");
    o.memo2 = text("F_memo2");
    o.jzStatus = r.value("F_JZstatus").toInt();
    o.skType = text("F_SKtype");
    o.skEmp = text("F_SKemp");
    return o;
}

// Maps one t_kaiDanDetail row the same way; the stored price, amount and total are taken as they
// are, not recomputed.
OrderLine lineFrom(const QSqlQuery& q)
{
    const QSqlRecord r = q.record();
    auto text = [&r](const char* f) { return r.value(f).toString(); };
    OrderLine l;
    l.id = r.value("F_ID").toInt();
    l.kdCode = text("F_KDcode");
    l.czCode = text("F_czCode");
    l.ctName = text("F_ctName");
    l.khName = text("F_KHname");
    l.khPhone = text("F_KHphone");
    l.goodCode = text("F_goodCode");
    l.goodName = text("F_goodName");
    l.unit = text("F_unit");
    l.rate = r.value("F_rate").toDouble();
    l.amount = r.value("F_amount").toDouble();
    l.price = r.value("F_price").toDouble();
    l.totalPrice = r.value("F_totalprice").toDouble();
    l.memo1 = text("F_memo1");
    l.date = ParseDateTime(text("F_date"));
    l.flag = r.value("F_flag").toInt();
    l.ywEmp = text("F_YWemp");
    return l;
}

// Writes the order row and sets result.kdTime. An edit keeps the stored opening time and leaves
// F_KDtime, F_operEmp and F_status untouched. A new order is stamped now and created Open under
// operEmp.
SqlStatus store(Order& o, SaveResult& result)
{
    // Stored as the shortest number text ("0", "300", "12.5"), as the delivered rows hold it.
    const double price = Money::round4(o.zdxfPrice);
    if (o.id > 0) {
        const SqlValue<int> changed =
            Sql::changed("update t_kaiDanD set F_KDcode = ?,F_CZcode = ?,F_CTname = ?,F_ZDXFprice = ?,F_KHname = ?,"
                         "F_KHphone = ?,F_KHnum = ?,F_FWemp = ?,F_IFhuiY = ?,F_HYcode = ?,F_memo1 = ?,F_YDcode = ? "
                         "where F_ID = ?",
                         {o.kdCode, o.czCode, o.ctName, PlainNumber(price), o.khName, o.khPhone, o.khNum, o.fwEmp, o.ifHuiY ? 1 : 0,
                          o.hyCode, o.memo1, o.ydCode, o.id});
        if (!changed)
            return changed;
        // The update must hit exactly one row; zero rows means the order was deleted since it was
        // loaded.
        if (changed.valueOr(0) != 1)
            return SqlStatus::failure(QStringLiteral("the order is no longer there"));
        const SqlValue<QString> stored = Sql::text("select F_KDtime from t_kaiDanD where F_ID = ?", {o.id});
        // The stored time is read back, so the result shows when the order was really opened.
        result.kdTime = ParseDateTime(stored.valueOr(QString()));
        return stored;
    }
    result.kdTime = Clock::now();
    QVariant id;
    const SqlStatus inserted = Sql::exec("insert into t_kaiDanD(F_KDcode,F_CZcode,F_CTname,F_ZDXFprice,F_KHname,F_KHphone,F_KHnum,"
                     "F_FWemp,F_KDtime,F_IFhuiY,F_HYcode,F_memo1,F_YDcode,F_operEmp,F_status) "
                     "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                     {o.kdCode, o.czCode, o.ctName, PlainNumber(price), o.khName, o.khPhone, o.khNum, o.fwEmp,
                      StoredDateTime(result.kdTime), o.ifHuiY ? 1 : 0, o.hyCode, o.memo1, o.ydCode, o.operEmp,
                      int(OrderState::Open)}, &id);
    o.id = id.toInt();
    return inserted;
}
}

SqlValue<QString> nextCode() { return Numbering::nextDocCodeFor("t_kaiDanD", "F_KDcode", "KD"); }

SqlValue<bool> codeTaken(const QString& code, int exceptId)
{
    return Numbering::docCodeTaken("t_kaiDanD", "F_KDcode", code, exceptId);
}

SaveResult save(const Order& in)
{
    SaveResult result;
    Order o = in;
    // Texts are trimmed on a copy, so the lookups, the stored row and the returned code all use
    // the same form.
    for (QString* t : {&o.kdCode, &o.czCode, &o.ctName, &o.khName, &o.khPhone, &o.fwEmp, &o.hyCode, &o.memo1,
                       &o.ydCode, &o.operEmp})
        *t = t->trimmed();
    Transaction tx;
    if (const SqlStatus began = tx.began(); !began) {
        result.failure = began;
        return result;
    }
    const SqlValue<bool> taken = codeTaken(o.kdCode, o.id);
    SqlStatus status = taken;
    if (taken.valueOr(false)) {
        // Two editors that drew the same number for the same table: the other one saved. That
        // the table is taken is what the cashier needs to hear, not a new number.
        if (o.id == 0 && !o.czCode.isEmpty()) {
            const SqlValue<DiningTableRow> table = Tables::row(o.czCode);
            // Only a new order with a table gets TableNotFree, and only when that table is
            // Occupied or OutOfService; otherwise the screen gets a freshly drawn number to retry
            // with.
            if (table.found()
                && (table.value->status == TableState::Occupied || table.value->status == TableState::OutOfService)) {
                result.status = SaveStatus::TableNotFree;
                return result;
            }
        }
        result.status = SaveStatus::CodeTaken;
        result.code = nextCode().valueOr(QString());
        return result;
    }
    SaveStatus refused = SaveStatus::Failed;
    // An edit, or an order without a table, sets the table Occupied outright; a new order at a
    // table must win claim, which declines when the table is taken.
    if (status && (o.id > 0 || o.czCode.isEmpty())) {
        status = Tables::setState(o.czCode, TableState::Occupied);
    } else if (status) {
        // Another terminal may have opened the table since it was chosen.
        const SqlValue<bool> claimed = Tables::claim(o.czCode, TableState::Occupied);
        status = claimed;
        if (claimed && !claimed.valueOr(false)) {
            // refused records that the table was declined. From here on status is an ordinary
            // failure, and without refused it would be reported as a database error.
            refused = SaveStatus::TableNotFree;
            status = SqlStatus::failure(QStringLiteral("the table is not free"));
        }
    }
    if (status)
        status = store(o, result);
    // When the order carries a reservation number, Reservations::seat is called for it in the same
    // transaction.
    if (status && !o.ydCode.isEmpty())
        status = Reservations::seat(o.czCode, o.ydCode);
    status = tx.finish(status);
    if (!status) {
        if (refused == SaveStatus::TableNotFree) {
            result.status = refused;
        } else if (status.duplicate) { // another terminal took the number in between
            result.status = SaveStatus::CodeTaken;
            result.code = nextCode().valueOr(QString());
        } else {
            result.failure = status;
        }
        return result;
    }
    result.status = SaveStatus::Saved;
    result.id = o.id;
    result.code = o.kdCode;
    return result;
}

SqlValue<Order> load(int id)
{
    return Sql::firstRow<Order>("select * from t_kaiDanD where F_ID = ?", {id}, orderFrom);
}

// An example of kLatestOrder's sort: among codes with the same first eight characters, the longer
// one ranks first, so serial 10 comes before 9 even though "10" sorts below "9" as text.
SqlValue<QString> latestCode(const QString& czCode)
{
    return Sql::text(QStringLiteral("select F_KDcode ") + kLatestOrder, {czCode});
}

SqlValue<Order> latest(const QString& czCode)
{
    return Sql::firstRow<Order>(QStringLiteral("select * ") + kLatestOrder, {czCode}, orderFrom);
}

SqlValue<Order> findOpen(const QString& kdCode)
{
    return Sql::firstRow<Order>("select * from t_kaiDanD where F_status = ? and F_KDcode = ?",
                                {int(OrderState::Open), kdCode.trimmed()}, orderFrom);
}

// An empty number returns a result built from a default SqlStatus without touching the database.
// Otherwise the row is locked first, so the open state is read only once the lock is held.
SqlValue<Order> lockOpen(const QString& kdCode)
{
    const QString code = kdCode.trimmed();
    if (code.isEmpty())
        return SqlValue<Order>(SqlStatus{});
    if (const SqlStatus locked = Sql::lockRow("t_kaiDanD", "F_KDcode", code); !locked)
        return locked;
    return findOpen(code);
}

// Sums every line with this order number at any table. A failed read is passed on unrounded, and a
// read with no value gives 0 through valueOr.
SqlValue<double> linesTotal(const QString& kdCode)
{
    const SqlValue<double> sum = Sql::number("select sum(F_totalprice) from t_kaiDanDetail where F_KDcode = ?",
                                             {kdCode.trimmed()});
    if (!sum)
        return sum;
    return Money::round4(sum.valueOr(0));
}

// Unlike linesTotal, this also filters by table, leaves its inputs untrimmed and does not round
// the sum.
SqlValue<double> total(const QString& czCode, const QString& kdCode)
{
    return Sql::number("select sum(F_totalprice) from t_kaiDanDetail where F_czCode = ? and F_KDcode = ?",
                       {czCode, kdCode});
}

SqlValue<QList<OrderLine>> lines(const QString& czCode, const QString& kdCode)
{
    return Sql::rows<OrderLine>(kLines, {czCode.trimmed(), kdCode.trimmed()}, lineFrom);
}

// Filters by order number only, so lines at any table of the order are included.
SqlValue<QList<OrderLine>> allLines(const QString& kdCode)
{
    return Sql::rows<OrderLine>("select * from t_kaiDanDetail where F_KDcode = ? order by F_ID", {kdCode.trimmed()},
                                lineFrom);
}

// Both the id and the order number must match, so a line moved to another order is no longer found
// under its old one.
SqlValue<OrderLine> line(int id, const QString& kdCode)
{
    return Sql::firstRow<OrderLine>("select * from t_kaiDanDetail where F_ID = ? and F_KDcode = ?",
                                    {id, kdCode.trimmed()}, lineFrom);
}

// Fills a screen model with kLines; the overload below runs the same query into a caller's
// QSqlQuery.
SqlStatus openLines(QSqlQueryModel* model, const QString& czCode, const QString& kdCode)
{
    return Sql::fill(model, kLines, {czCode.trimmed(), kdCode.trimmed()});
}

SqlStatus openLines(QSqlQuery& query, const QString& czCode, const QString& kdCode)
{
    return Sql::run(query, kLines, {czCode.trimmed(), kdCode.trimmed()});
}

// where 1 = 0 yields the table's columns with no rows, for an empty grid.
SqlStatus openNoLines(QSqlQueryModel* model) { return Sql::fill(model, "select * from t_kaiDanDetail where 1 = 0"); }

// ---- the list screen's delete

SqlStatus remove(int id) { return Sql::exec("delete from t_kaiDanD where F_ID = ?", {id}); }
}
