/*
 * Stores and reads reservations in t_YuDingD. save trims the texts and then, inside one
 * transaction, makes sure the number is free (redrawing it when it is taken), writes the row
 * through store and claims the table as reserved. The outcome of the transaction becomes the
 * result's status. The lookups map rows through reservationFrom. releaseTable and seat change the
 * state of rows and then move them to the archive, inside the caller's transaction.
 */
#include "frontdesk/services/reservations.h"
#include "data/archive.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "data/numberformat.h"
#include "data/tablestate.h"
#include "frontdesk/services/tables.h"
#include <QSqlRecord>

namespace Reservations {

namespace {
// Maps one row to a Reservation by column name. The three times are parsed from their stored text,
// and any nonzero F_IFhuiY counts as a member.
Reservation reservationFrom(const QSqlQuery& q)
{
    const QSqlRecord rec = q.record();
    auto text = [&rec](const char* f) { return rec.value(f).toString(); };
    Reservation r;
    r.id = rec.value("F_ID").toInt();
    r.ydCode = text("F_YDcode");
    r.ctName = text("F_CTname");
    r.czCode = text("F_CZcode");
    r.ydTime = ParseDateTime(text("F_YDtime"));
    r.ddTime = ParseDateTime(text("F_DDtime"));
    r.blTime = ParseDateTime(text("F_BLtime"));
    r.status = rec.value("F_status").toInt();
    r.khName = text("F_KHname");
    r.khPhone = text("F_KHphone");
    r.memo1 = text("F_memo1");
    r.operEmp = text("F_operEmp");
    r.ifHuiY = rec.value("F_IFhuiY").toInt() != 0;
    r.hyCode = text("F_HYcode");
    return r;
}

// Writes r. On insert it also sets r.id, and possibly r.ydCode, to what was stored.
SqlStatus store(Reservation& r)
{
    const QVariantList common{r.ydCode,
                              r.czCode,
                              r.ctName,
                              r.khName,
                              r.khPhone,
                              StoredDateTime(r.ydTime),
                              StoredDateTime(r.ddTime),
                              StoredDateTime(r.blTime),
                              r.ifHuiY ? 1 : 0,
                              r.hyCode,
                              r.memo1};
    // An update rewrites only the eleven common columns, so F_operEmp and F_status keep their
    // values. A statement that runs but changes no row, because the row was deleted meanwhile, is
    // turned into a failure; a statement that fails returns its own failure.
    if (r.id > 0) {
        const SqlValue<int> changed =
            Sql::changed("update t_YuDingD set F_YDcode = ?,F_CZcode = ?,F_CTname = ?,F_KHname = ?,F_KHphone = ?,"
                         "F_YDtime = ?,F_DDtime = ?,F_BLtime = ?,F_IFhuiY = ?,F_HYcode = ?,F_memo1 = ? where F_ID = ?",
                         QVariantList(common) << r.id);
        if (changed && changed.valueOr(0) != 1)
            return SqlStatus::failure(QStringLiteral("the reservation is no longer there"));
        return changed;
    }
    // Another terminal may store the same number first: then the next free one is used.
    QVariant id;
    const SqlStatus inserted =
        Numbering::insertUnderFreeCode("t_YuDingD", "F_YDcode", "YD", &r.ydCode, [&](const QString& code) {
            QVariantList params = common;
            // The first common value is the number; each attempt replaces it with the code being
            // tried.
            params[0] = code;
            return Sql::exec("insert into t_YuDingD(F_YDcode,F_CZcode,F_CTname,F_KHname,F_KHphone,F_YDtime,F_DDtime,"
                             "F_BLtime,F_IFhuiY,F_HYcode,F_memo1,F_operEmp,F_status) values(?,?,?,?,?,?,?,?,?,?,?,?,?)",
                             params << r.operEmp << int(ReservationState::Pending), &id);
        });
    // When the insert failed, id holds nothing and r.id becomes 0.
    r.id = id.toInt();
    return inserted;
}
}

SqlValue<QString> nextCode() { return Numbering::nextDocCodeFor("t_YuDingD", "F_YDcode", "YD"); }

SqlValue<bool> codeTaken(const QString& code, int exceptId)
{
    return Numbering::docCodeTaken("t_YuDingD", "F_YDcode", code, exceptId);
}

SaveResult save(const Reservation& in)
{
    SaveResult result;
    Reservation r = in;
    for (QString* t : {&r.ydCode, &r.czCode, &r.ctName, &r.khName, &r.khPhone, &r.hyCode, &r.memo1, &r.operEmp})
        *t = t->trimmed();
    Transaction tx;
    if (result.status = tx.began(); !result.status)
        return result;
    // The loop redraws while the number is taken. It stops as a failure when drawing fails, after
    // 20 redraws, when no number comes back, or when the draw returns the same number again, since
    // that number was just found taken.
    SqlValue<bool> taken = codeTaken(r.ydCode, r.id);
    // Other terminals may take each redrawn number before this one reads it back: a few
    // redraws in a row are a busy moment, a number that stays taken is none left.
    constexpr int kRedraws = 20;
    const SqlStatus noneLeft = SqlStatus::failure(QStringLiteral("no free reservation number"), true);
    for (int redraw = 0; taken.valueOr(false); ++redraw) {
        const SqlValue<QString> next = nextCode();
        if (!next) {
            taken = SqlValue<bool>(static_cast<const SqlStatus&>(next));
            break;
        }
        if (redraw == kRedraws || next.valueOr(QString()).isEmpty() || *next.value == r.ydCode) {
            taken = SqlValue<bool>(noneLeft);
            break;
        }
        r.ydCode = *next.value;
        result.codeRedrawn = true;
        taken = codeTaken(r.ydCode, r.id);
    }
    SqlStatus status = taken;
    // store may still swap the number if its insert collides; comparing with proposed flags that
    // case as a redraw too.
    const QString proposed = r.ydCode;
    if (status)
        status = store(r);
    if (status && r.ydCode != proposed)
        result.codeRedrawn = true;
    if (status) {
        // An occupied table keeps its state. A new reservation was made for a free table: when
        // another terminal opened it meanwhile, nothing is saved.
        const SqlValue<bool> claimed = Tables::claim(r.czCode, TableState::Reserved);
        status = claimed;
        // in.id tells whether the reservation is new, not r.id, because store has already given r
        // an identity. Editing a reservation whose table is occupied still saves; only a new one
        // is refused.
        if (claimed && !claimed.valueOr(false) && in.id <= 0) {
            result.tableNotFree = true;
            status = SqlStatus::failure(QStringLiteral("the table is not free"));
        }
    }
    // id and code are reported only when the transaction finished well.
    result.status = tx.finish(status);
    if (result.status) {
        result.id = r.id;
        result.code = r.ydCode;
    }
    return result;
}

SqlValue<Reservation> load(int id)
{
    return Sql::firstRow<Reservation>("select * from t_YuDingD where F_ID = ?", {id}, reservationFrom);
}

// Returns a reservation in any state, not only Pending, and matches czCode as given, without
// trimming.
SqlValue<Reservation> firstForTable(const QString& czCode)
{
    return Sql::firstRow<Reservation>("select * from t_YuDingD where F_CZcode = ? order by F_ID", {czCode},
                                      reservationFrom);
}

SqlValue<QList<Reservation>> pendingForTable(const QString& czCode)
{
    return Sql::rows<Reservation>("select * from t_YuDingD where F_status = ? and F_CZcode = ? order by F_ID desc",
                                  {int(ReservationState::Pending), czCode.trimmed()}, reservationFrom);
}

SqlValue<Reservation> pending(const QString& ydCode)
{
    return Sql::firstRow<Reservation>("select * from t_YuDingD where F_status = ? and F_YDcode = ?",
                                      {int(ReservationState::Pending), ydCode.trimmed()}, reservationFrom);
}

SqlStatus releaseTable(const QString& czCode)
{
    // Every reservation of the table is marked, whatever its state, and then every live row of
    // that table is moved, so none stays behind.
    const SqlStatus marked = Sql::exec("update t_YuDingD set F_status = ? where F_CZcode = ?",
                                       {int(ReservationState::Released), czCode});
    if (!marked)
        return marked;
    return Archive::move("t_YuDingD", "F_CZcode = ?", {czCode});
}

SqlStatus seat(const QString& czCode, const QString& ydCode)
{
    const SqlStatus marked = Sql::exec("update t_YuDingD set F_status = ? where F_CZcode = ? and F_YDcode = ?",
                                       {int(ReservationState::Seated), czCode, ydCode});
    if (!marked)
        return marked;
    // The move repeats the Seated state in its condition, so only rows with that number in state
    // Seated are moved.
    return Archive::move("t_YuDingD", "F_CZcode = ? and F_YDcode = ? and F_status = ?",
                         {czCode, ydCode, int(ReservationState::Seated)});
}

// ---- the list screen's delete

SqlStatus remove(int id) { return Sql::exec("delete from t_YuDingD where F_ID = ?", {id}); }
}
