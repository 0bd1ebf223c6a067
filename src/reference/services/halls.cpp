/*
 * Saves and deletes halls and dining tables while keeping each hall's seat count equal to its
 * tables' sum. Each save checks uniqueness with takenByAnother and writes inside one transaction;
 * table saves and deletes then recount through HallSeats in the same transaction. The list and
 * lookup functions read t_ctInfo and t_czInfo directly.
 */
#include "reference/services/halls.h"
#include "data/database.h"
#include "reference/services/hallseats.h"

namespace {
// A row other than the one being saved already holds the value.
SqlValue<bool> takenByAnother(const QString& sql, const QString& value, int id)
{
    // Takes the F_ID of the first row holding the value. No row gives 0, so the value is free.
    // Example: id 3 saving a name held by row 3 is not taken, while one held by row 8 is taken.
    const SqlValue<int> found = Sql::integer(sql, {value});
    if (!found)
        return static_cast<const SqlStatus&>(found);
    const int other = found.valueOr(0);
    return other > 0 && other != id;
}

// The status both saves return when the name or code belongs to another row.
const SqlStatus kDuplicate = SqlStatus::failure(QStringLiteral("duplicate"), true);
}

namespace Halls {

SqlValue<QStringList> names(Order order)
{
    return Sql::texts(order == ByName ? "select F_name from t_ctInfo order by F_name"
                                      : "select F_name from t_ctInfo order by F_ID");
}

SqlStatus openList(QSqlQueryModel* model) { return Sql::fill(model, "select * from t_CTinfo order by F_ID"); }

SqlStatus remove(int id) { return Sql::exec("delete from t_ctInfo where F_ID = ?", {id}); }

SqlValue<QString> storedName(const QString& name)
{
    return Sql::text("Select F_name From t_ctInfo Where F_name = ?", {name});
}

SqlValue<int> save(const Hall& hall)
{
    // The name is trimmed before both the check and the write, so " Main " clashes with a stored
    // "Main".
    const QString name = hall.name.trimmed();
    Transaction t;
    if (const SqlStatus began = t.began(); !began)
        return began;
    const SqlValue<bool> taken = takenByAnother("Select F_ID From t_ctInfo Where F_name = ?", name, hall.id);
    if (!taken)
        return static_cast<const SqlStatus&>(taken);
    if (*taken.value)
        return kDuplicate;
    // Tables that already carry the name (left by a deleted or renamed hall) count at once.
    const SqlValue<int> counted = HallSeats::sumOfTables(name);
    if (!counted)
        return static_cast<const SqlStatus&>(counted);
    // A hall without tables gets 0 seats.
    const int seats = counted.valueOr(0);
    const SqlStatus written = hall.id == 0
        ? Sql::exec("Insert into t_ctInfo(F_name,F_num,F_mem) Values(?,?,?)", {name, seats, hall.note})
        : Sql::exec("Update t_ctInfo Set F_name = ?,F_num = ?, F_mem = ? Where F_ID = ?",
                    {name, seats, hall.note, hall.id});
    const SqlStatus done = t.finish(written);
    if (!done)
        return done;
    // Seats are returned only after the transaction ended well.
    return seats;
}
}

namespace DiningTables {

SqlStatus save(const DiningTable& table)
{
    Transaction t;
    if (const SqlStatus began = t.began(); !began)
        return began;
    // The table code is checked as given, without trimming.
    const SqlValue<bool> taken = takenByAnother("Select F_ID From t_czInfo Where F_CZcode = ?", table.code, table.id);
    if (!taken)
        return taken;
    if (*taken.value)
        return kDuplicate;
    // The old hall is read before the update overwrites it, so a move to another hall can be
    // detected.
    QString oldHall;
    if (table.id != 0) {
        const SqlValue<QString> was = Sql::text("select F_CTname from t_czInfo where F_ID = ?", {table.id});
        if (!was)
            return was;
        oldHall = was.valueOr(QString());
    }
    SqlStatus s = table.id == 0
        ? Sql::exec("Insert into t_czInfo(F_czCode,F_ctName,F_num,F_price,F_mem,F_status) Values(?,?,?,?,?,?)",
                    {table.code, table.hall, table.seats, table.minCharge, table.note, table.status})
        : Sql::exec("Update t_czInfo Set F_czCode = ?,F_ctName = ?, F_num = ?, F_price = ?,F_mem = ?,"
                    "F_status = ? Where F_ID = ?",
                    {table.code, table.hall, table.seats, table.minCharge, table.note, table.status, table.id});
    // the table's hall, and the hall it left when it moved
    if (s)
        s = HallSeats::recount(table.hall);
    // The names are compared ignoring letter case. Example: moving from "A" to "B" recounts B,
    // then A, while "A" to "a" recounts once.
    if (s && !oldHall.isEmpty() && oldHall.compare(table.hall, Qt::CaseInsensitive) != 0)
        s = HallSeats::recount(oldHall);
    return t.finish(s);
}

SqlStatus remove(int id, const QString& hall)
{
    Transaction t;
    if (const SqlStatus began = t.began(); !began)
        return began;
    // The hall to recount comes from the caller, not from the deleted row.
    SqlStatus s = Sql::exec("delete from t_czInfo where F_ID = ?", {id});
    // the hall keeps the sum of the seats of the tables it still has
    if (s)
        s = HallSeats::recount(hall);
    return t.finish(s);
}

SqlStatus openForHall(QSqlQueryModel* model, const QString& hall)
{
    return Sql::fill(model, "select * from t_CZinfo where F_ctName = ? order by F_CZcode", {hall});
}

SqlValue<double> minCharge(const QString& code, const QString& hall)
{
    return Sql::number("select F_price from t_CZinfo where F_CZcode = ? and F_CTname = ?", {code, hall});
}
}
