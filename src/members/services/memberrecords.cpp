/*
 * Reads, saves and deletes rows of t_member for the member screens and turns their failures into
 * results rather than messages. fromRow maps a whole row to a MemberRecord, and dateFromStored and
 * storedDate convert dates in both directions. save runs its checks in a fixed order, then opens a
 * Transaction. Inside it, save checks the card number, writes one shared column list as an insert
 * or an update, and recomputes totals through MemberCards before finish commits. The work-log
 * entry is written only after the commit. remove first loads the member to learn its card, then
 * deletes the card's rows in one transaction.
 */
#include "members/services/memberrecords.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "data/money.h"
#include "data/numberformat.h"
#include "data/session.h"
#include "members/services/membercards.h"
#include <QSqlQuery>
#include <QSqlRecord>

// A QDate value is taken as it is, and any other value is parsed from its trimmed text. So a round
// trip of an invalid date writes the unset day, and reading that day back gives an invalid date
// again.
QDate Members::dateFromStored(const QVariant& stored)
{
    // A NULL column means no date, so nothing is parsed.
    if (stored.isNull())
        return {};
    QDate d = stored.typeId() == QMetaType::QDate ? stored.toDate() : ParseDateTime(stored.toString().trimmed()).date();
    return d.isValid() && d >= kFirstSetDate ? d : QDate();
}

QString Members::storedDate(const QDate& date)
{
    // The column never receives an empty text from here: an invalid date, or one before
    // kFirstSetDate, is written as kUnsetDate.
    return (date.isValid() && date >= kFirstSetDate ? date : kUnsetDate).toString("yyyy-MM-dd");
}

namespace MemberRecords {

namespace {

// Columns are read by name, so the column order of "select *" does not matter. A column the row
// lacks reads as an empty text or as 0.
MemberRecord fromRow(const QSqlQuery& q)
{
    const QSqlRecord r = q.record();
    auto text = [&r](const char* f) { return r.value(f).toString(); };
    auto number = [&r](const char* f) { return r.value(f).toDouble(); };
    MemberRecord m;
    m.id = r.value("F_ID").toInt();
    m.card = text("F_hycode");
    m.name = text("F_name");
    m.sex = text("F_sex");
    m.movePhone = text("F_movephone");
    m.homePhone = text("F_homephone");
    m.birthday = Members::dateFromStored(r.value("F_birthday"));
    m.type = text("F_type");
    m.unit = text("F_unit");
    m.address = text("F_address");
    m.postcode = text("F_postcode");
    m.minzu = text("F_minzu");
    m.email = text("F_email");
    m.zjName = text("F_ZJname");
    m.zjCode = text("F_ZJcode");
    m.level = text("F_jibie");
    m.rate = number("F_rate");
    m.kind = text("F_IFnew");
    m.fromDate = Members::dateFromStored(r.value("F_fromDate"));
    m.toDate = Members::dateFromStored(r.value("F_toDate"));
    m.beginXF = number("F_beginXF");
    m.beginJF = number("F_beginJF");
    m.consumption = number("F_hyXF");
    m.points = number("F_hyJF");
    m.balance = number("F_beginJE");
    m.memo = text("F_mem");
    m.password = text("F_PSword");
    m.status = text("F_HYstatus");
    m.imagePath = text("F_imagePath");
    m.image = r.value("F_empImage").toByteArray();
    m.operName = text("F_OperName");
    // Any non-zero flag counts as withdrawn, not only 1.
    m.withdrawn = r.value("F_useFlag").toInt() != 0;
    return m;
}

QVariant imageValue(const QByteArray& data)
{
    // An empty image is bound as a NULL typed as a byte array, so the column holds NULL rather
    // than an empty blob.
    return data.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(data);
}

SaveResult refused(SaveError error, const SqlStatus& failure = {})
{
    SaveResult r;
    r.error = error;
    r.failure = failure;
    return r;
}

SaveResult failedWith(const SqlStatus& failure)
{
    // A failure the status marks as a duplicate is reported as DuplicateCard. This covers a card
    // taken by another terminal between the check in save and the write, which the unique index
    // rejects.
    return refused(failure.duplicate ? SaveError::DuplicateCard : SaveError::Database, failure);
}

}

SqlValue<MemberRecord> load(int id)
{
    return Sql::firstRow<MemberRecord>("select * from t_member where F_ID = ?", {id}, fromRow);
}

SqlValue<MemberFigures> figures(int id)
{
    return Sql::firstRow<MemberFigures>("select F_hyXF, F_hyJF, F_beginJE from t_member where F_ID = ?", {id},
                                        [](const QSqlQuery& q) {
                                            return MemberFigures{q.value(0).toDouble(), q.value(1).toDouble(),
                                                                 q.value(2).toDouble()};
                                        });
}

SqlValue<MemberRecord> findByCard(const QString& card)
{
    // The card is trimmed before the lookup. Ordering by F_ID makes the oldest row win when
    // several rows hold the same card.
    return Sql::firstRow<MemberRecord>("select * from t_member where F_hycode = ? order by F_ID", {card.trimmed()},
                                       fromRow);
}

// An empty kind needs no password and is answered without a query. Only the first two non-empty
// names count, compared without case. Example: with the list "A", " ", "B", "C", the kind "b"
// gives true and "c" gives false.
SqlValue<bool> passwordRequired(const QString& kind)
{
    const QString wanted = kind.trimmed();
    if (wanted.isEmpty())
        return false;
    const SqlValue<QList<QString>> kinds =
        Sql::rows<QString>("select F_name from t_code where F_name <> '' and F_type = 'ifnew' order by F_ID", {},
                           [](const QSqlQuery& q) { return q.value(0).toString().trimmed(); });
    // A failed query is returned as its status, so the caller cannot mistake it for "no password
    // needed".
    if (!kinds)
        return static_cast<const SqlStatus&>(kinds);
    int position = 0;
    for (const QString& name : *kinds.value) {
        if (name.isEmpty())
            continue;
        if (++position > 2)
            break;
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

SaveResult save(const MemberRecord& member, const QString& passwordConfirmation)
{
    QString card = member.card.trimmed();
    if (member.name.trimmed().isEmpty())
        return refused(SaveError::EmptyName);
    if (member.level.trimmed().isEmpty())
        return refused(SaveError::EmptyLevel);
    const SqlValue<bool> needsPassword = passwordRequired(member.kind);
    // A failed password-rule lookup stops the save as a Database error that carries that lookup's
    // status.
    if (!needsPassword)
        return refused(SaveError::Database, needsPassword);
    if (*needsPassword.value && member.password.trimmed() != passwordConfirmation.trimmed())
        return refused(SaveError::PasswordMismatch);

    // An id of 0 or below means a new row is inserted.
    const bool isNew = member.id <= 0;
    Transaction t;
    if (const SqlStatus began = t.began(); !began)
        return failedWith(began);
    if (!isNew) {
        // An edit keeps the card number: it changes only by a card change, which moves the
        // card's history along.
        const SqlValue<QVariant> stored = Sql::value("select F_hycode from t_member where F_ID = ?", {member.id});
        if (!stored)
            return failedWith(stored);
        // When the stored row is found, its card replaces whatever card the editor sent. When the
        // row is gone, the given card is kept.
        if (stored.found())
            card = stored.value->toString().trimmed();
    }
    if (!card.isEmpty()) {
        // For a new member 0 is passed as the excluded id, while an edit excludes its own row so
        // that its unchanged card is not a duplicate of itself.
        const SqlValue<int> other =
            Sql::integer("select F_ID from t_member where F_hycode = ? and F_ID <> ?", {card, isNew ? 0 : member.id});
        if (!other)
            return failedWith(other);
        if (other.found())
            return refused(SaveError::DuplicateCard);
    }

    // Columns shared by a new and an edited member, in this order.
    const QVariantList common = {member.name.trimmed(),
                                 member.sex.trimmed(),
                                 member.movePhone.trimmed(),
                                 Members::storedDate(member.birthday),
                                 member.type.trimmed(),
                                 member.unit.trimmed(),
                                 member.postcode.trimmed(),
                                 member.address.trimmed(),
                                 member.homePhone.trimmed(),
                                 member.minzu.trimmed(),
                                 member.email.trimmed(),
                                 card,
                                 member.level.trimmed(),
                                 member.kind.trimmed(),
                                 Members::storedDate(member.fromDate),
                                 Members::storedDate(member.toDate),
                                 member.memo,
                                 member.imagePath.trimmed(),
                                 member.rate,
                                 Login().OperName,
                                 QString(),
                                 member.password.trimmed(),
                                 member.status.trimmed().isEmpty() ? Members::kUsable : member.status,
                                 member.zjName.trimmed(),
                                 member.zjCode.trimmed(),
                                 imageValue(member.image)};
    // These columns must stay in the same order as the common list, 26 of each. F_YHtype always
    // receives an empty text.
    static const char* const kCommonColumns =
        "F_name,F_sex,F_movephone,F_birthday,F_type,F_unit,F_postcode,F_address,F_homephone,F_minzu,F_email,"
        "F_hycode,F_jibie,F_IFnew,F_fromDate,F_toDate,F_mem,F_imagepath,F_rate,F_operName,F_YHtype,F_PSword,"
        "F_HYstatus,F_ZJname,F_ZJcode,F_EmpImage";
    int id = member.id;
    SqlStatus written;
    if (isNew) {
        // The opening consumption, after Money::round4, is written both as the current and the
        // opening figure, and the opening points likewise. The balance starts at 0.
        const double beginXF = Money::round4(member.beginXF);
        QVariantList params = common;
        // These five values fill F_hyXF, F_beginXF, F_hyJF, F_beginJF and F_beginJE. With the 26
        // common values that makes 31, matching the 26 + 4 "?," placeholders plus the final "?".
        params << beginXF << beginXF << member.beginJF << member.beginJF << 0.0;
        QVariant newId;
        written = Sql::exec(QStringLiteral("insert into t_member(%1,F_hyXF,F_beginXF,F_hyJF,F_beginJF,F_beginJE) "
                                           "values(%2)")
                                .arg(kCommonColumns, QString("?,").repeated(common.size() + 4) + "?"),
                            params, &newId);
        // The new row's identity comes back through newId from Sql::exec.
        id = newId.toInt();
    } else {
        // The update names only the common columns, so the balance and the opening and current
        // figures are left as stored until the recomputation below.
        QStringList sets;
        for (const QString& column : QString(kCommonColumns).split(','))
            sets << column + " = ?";
        QVariantList params = common;
        params << member.id;
        written = Sql::exec("update t_member set " + sets.join(',') + " where F_ID = ?", params);
    }
    // Totals are recomputed only after a successful write. The recomputation's status replaces the
    // write's, so its failure also rolls everything back.
    if (written)
        written = MemberCards::recomputeTotals(id);
    // finish gets the combined status. A failed write, a failed recomputation or a failed commit
    // all end here as a refused result.
    if (const SqlStatus done = t.finish(written); !done)
        return failedWith(done);
    // The log entry is written only once the commit has succeeded.
    Dm::WriteLog(isNew ? QStringLiteral("新增会员卡资料记录！") : QStringLiteral("修改会员卡资料记录！"));
    SaveResult result;
    result.id = id;
    return result;
}

SqlStatus remove(int id)
{
    const SqlValue<MemberRecord> found = load(id);
    // A member not found, with no failure, returns a successful status, so deleting twice is not
    // an error.
    if (!found.found())
        return found; // a failure, or nobody to delete
    const QString card = found.value->card.trimmed();
    Transaction t;
    if (const SqlStatus began = t.began(); !began)
        return began;
    SqlStatus s;
    if (card.isEmpty()) {
        // Without a card number nothing else refers to the member: it goes alone.
        s = Sql::exec("delete from t_member where F_ID = ?", {id});
    } else {
        // Deleting by card number removes every t_member row holding that card, not only this id.
        // The loop stops at the first failing table and passes that status to finish.
        for (const char* table : {"t_jieZ", "t_YuDingD", "t_YuDingDold", "t_RuZhuD", "t_RuZhuDold", "t_member"})
            if (s = Sql::exec(QStringLiteral("delete from %1 where F_Hycode = ?").arg(table), {card}); !s)
                break;
    }
    return t.finish(s);
}

}
