#include "data/datamodule.h"
#include "data/archive.h"
#include "data/clock.h"
#include "data/database.h"
#include "data/session.h"

namespace Dm {

SqlStatus WriteLog(const QString& text)
{
    return Sql::exec("insert into LogRec(F_EmpName,F_OperType,F_OperDate) values(?,?,?)",
              {Login().OperName, text, Clock::now().toString("yyyy-MM-dd HH:mm:ss")});
}

QString NumberFormat(int decimals, int style)
{
    if (style == 1)
        return "0." + QString(qMax(0, decimals), '#');
    if (style == 2 || style == 3) {
        QString tail;
        for (int i = 0; i < decimals; ++i)
            tail += i < 2 ? '0' : '#';
        return ",0." + tail;
    }
    return {};
}

QString IncrementDigits(const QString& tail)
{
    // Decimal text arithmetic so long tails never overflow an integer.
    QString digits = "1" + tail;
    int i = digits.size() - 1;
    while (i >= 0) {
        if (!digits[i].isDigit())
            break;
        if (digits[i] == '9') {
            digits[i] = '0';
            --i;
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
    }
    if (i < 0)
        digits.prepend('1');
    return digits.mid(1);
}

bool IsAllDigits(const QString& text)
{
    for (QChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QString DateRangeText(const QDate& from, bool fromChecked, const QDate& to, bool toChecked,
                      const QString& caption)
{
    const QString cap = caption.trimmed().isEmpty() ? QStringLiteral("统计") : caption;
    const QString f = fromChecked ? from.toString("yyyy年MM月dd日") : QStringLiteral("启用系统");
    const QString t = toChecked ? to.toString("yyyy年MM月dd日") : QStringLiteral("记帐最后一天");
    return cap + QStringLiteral("日期：自 ") + f + QStringLiteral(" 至 ") + t;
}

} // namespace Dm

namespace Permissions {

SqlValue<bool> granted(const QString& code)
{
    const SqlValue<int> id =
        Sql::integer("Select o.F_ID from OperLimit as O left join Limits as l On O.F_lmtName = L.F_name "
                     "Where (O.F_OperName = ?) And (l.F_code = ?)",
                     {Login().OperName, code});
    if (!id)
        return static_cast<const SqlStatus&>(id);
    return id.valueOr(0) > 0;
}

SqlValue<bool> allowed(const QString& code)
{
    if (Login().isAdministrator())
        return true;
    return granted(code);
}
}

namespace Numbering {

QString nextSerial(const QString& serial)
{
    if (serial.isEmpty())
        return QStringLiteral("001");
    const QString next = Dm::IncrementDigits(serial);
    // All nines carry into a new leading digit: 999 -> 1000 (0999 -> 1000 needs no new one).
    return next.count('0') == next.size() ? "1" + next : next;
}

namespace {
// The code after the last one: its last `digits` characters counted up. Document numbers grow
// a digit after all nines (nextSerial); other codes keep their width (IncrementDigits).
QString nextFromLast(const QString& last, const QString& emptyHead, int digits, bool document)
{
    if (last.isEmpty())
        return emptyHead + Dm::IncrementDigits(QString(digits, '0'));
    const QString tail = last.right(digits);
    return last.left(qMax(0, last.size() - digits)) + (document ? nextSerial(tail) : Dm::IncrementDigits(tail));
}

SqlValue<QString> nextAfter(const QString& query, const QVariantList& params, const QString& emptyHead, int digits,
                            bool document)
{
    const SqlValue<QString> last = Sql::text(query, params);
    if (!last)
        return static_cast<const SqlStatus&>(last);
    return nextFromLast(last.valueOr(QString()), emptyHead, digits, document);
}
}

SqlValue<QString> nextDocCode(const QString& query, const QVariantList& params, const QString& prefix, int digits)
{
    return nextAfter(query, params, prefix + Clock::today().toString("yyyyMM"), digits, true);
}

SqlValue<QString> nextDocCodeFor(const QString& table, const QString& field, const QString& prefix)
{
    const QString month = prefix + Clock::today().toString("yyyyMM");
    QStringList tables{table};
    if (const QString archive = Archive::tableFor(table); !archive.isEmpty())
        tables << archive;
    // Table and column names come from the program, never from input; the month is bound.
    QStringList parts;
    QVariantList params;
    for (const QString& t : tables) {
        parts << "select " + field + " as c from " + t + " where " + field + " like ? and length(" + field
                + ") > ? and ltrim(substr(" + field + ", ?), '0123456789') = ''";
        params << month + "%" << int(month.size()) << int(month.size()) + 1;
    }
    const SqlValue<QString> last = Sql::text(
        "select c from (" + parts.join(" union all ") + ") as codes order by length(c) desc, c desc limit 1", params);
    if (!last)
        return static_cast<const SqlStatus&>(last);
    return month + nextSerial(last.valueOr(QString()).mid(month.size()));
}

SqlValue<bool> docCodeTaken(const QString& table, const QString& field, const QString& code, int exceptId)
{
    // Until the transaction ends no other terminal checks a number of this table: between this
    // check and the insert another one could otherwise store the number and, as a settlement
    // does, move it to the archive, where the live table's unique index no longer sees it.
    if (const SqlStatus locked = Sql::lockName("numbers of " + table); !locked)
        return locked;
    // Table and column names come from the program, never from input.
    QString sql = "select 1 from " + table + " where " + field + " = ? and F_ID <> ?";
    QVariantList params{code, exceptId};
    if (const QString archive = Archive::tableFor(table); !archive.isEmpty()) {
        sql += " union all select 1 from " + archive + " where " + field + " = ?";
        params << code;
    }
    const SqlValue<int> hit = Sql::integer(sql + " limit 1", params);
    if (!hit)
        return static_cast<const SqlStatus&>(hit);
    return hit.found();
}

SqlValue<QString> nextCode(const QString& query, int digits, const QVariantList& params)
{
    return nextAfter(query, params, QString(), digits, false);
}

SqlStatus insertUnderFreeCode(const QString& table, const QString& field, const QString& prefix, QString* code,
                              const std::function<SqlStatus(const QString& code)>& insert)
{
    // Each collision means another terminal committed a number meanwhile; a few in a row are
    // a busy minute, a long run is something else.
    constexpr int kTries = 50;
    for (int tries = 1;; ++tries) {
        Transaction savepoint;
        if (const SqlStatus began = savepoint.began(); !began)
            return began;
        const SqlStatus inserted = savepoint.finish(insert(*code));
        if (inserted || !inserted.duplicate || tries == kTries)
            return inserted;
        const SqlValue<QString> next = nextDocCodeFor(table, field, prefix);
        if (!next)
            return next;
        if (next.valueOr(QString()) == *code)
            return inserted;
        *code = next.valueOr(QString());
    }
}
}

namespace Records {

SqlStatus removeById(const QString& table, int id) { return Sql::exec("delete from " + table + " where F_ID = ?", {id}); }
}
