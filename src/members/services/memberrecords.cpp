#include "members/services/memberrecords.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "data/money.h"
#include "data/numberformat.h"
#include "data/session.h"
#include "members/services/membercards.h"
#include "members/services/sqlrun.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

QDate Members::dateFromStored(const QVariant& stored)
{
    if (stored.isNull())
        return {};
    QDate d = stored.typeId() == QMetaType::QDate ? stored.toDate() : ParseDateTime(stored.toString().trimmed()).date();
    return d.isValid() && d >= kFirstSetDate ? d : QDate();
}

QString Members::storedDate(const QDate& date)
{
    return (date.isValid() && date >= kFirstSetDate ? date : kUnsetDate).toString("yyyy-MM-dd");
}

namespace MemberRecords {

namespace {

MemberRecord fromRecord(const QSqlRecord& r)
{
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
    m.withdrawn = r.value("F_useFlag").toInt() != 0;
    return m;
}

Load loadWhere(const QString& where, const QVariant& key, MemberRecord* out, QString* error)
{
    QSqlQuery q;
    if (!Dm::Run(q, "select * from t_member where " + where, {key})) {
        if (error)
            *error = QStringLiteral("数据库连接不可用");
        return Load::Failed;
    }
    if (!q.next())
        return Load::NotFound;
    if (out)
        *out = fromRecord(q.record());
    return Load::Found;
}

QVariant imageValue(const QByteArray& data)
{
    return data.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(data);
}

}

Load load(int id, MemberRecord* out, QString* error) { return loadWhere("F_ID = ?", id, out, error); }

Load findByCard(const QString& card, MemberRecord* out, QString* error)
{
    return loadWhere("F_hycode = ? order by F_ID", card.trimmed(), out, error);
}

bool passwordRequired(const QString& kind)
{
    const QString wanted = kind.trimmed();
    if (wanted.isEmpty())
        return false;
    QSqlQuery q;
    if (!Dm::Run(q, "select F_name from t_code where F_name <> '' and F_type = 'ifnew' order by F_ID"))
        return false;
    int position = 0;
    while (q.next() && position < 2) {
        const QString name = q.value(0).toString().trimmed();
        if (name.isEmpty())
            continue;
        ++position;
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

SaveResult save(const MemberRecord& member, const QString& passwordConfirmation)
{
    SaveResult result;
    const QString card = member.card.trimmed();
    if (member.name.trimmed().isEmpty()) {
        result.error = SaveError::EmptyName;
        return result;
    }
    if (member.level.trimmed().isEmpty()) {
        result.error = SaveError::EmptyLevel;
        return result;
    }
    if (passwordRequired(member.kind) && member.password.trimmed() != passwordConfirmation.trimmed()) {
        result.error = SaveError::PasswordMismatch;
        return result;
    }

    const bool isNew = member.id <= 0;
    auto fail = [&result](const QString& error) {
        result.error = SaveError::Database;
        result.dbError = error;
        return result;
    };
    Transaction tx;
    if (!tx.active())
        return fail(QStringLiteral("数据库连接不可用"));
    if (!card.isEmpty()) {
        // Checked inside the write transaction; the unique index backs it up.
        QVariant other;
        QString error;
        const MemberSql::Got got = MemberSql::first("select F_ID from t_member where F_hycode = ? and F_ID <> ?",
                                                    {card, isNew ? 0 : member.id}, &other, &error);
        if (got == MemberSql::Got::Failed)
            return fail(error);
        if (got == MemberSql::Got::Row) {
            result.error = SaveError::DuplicateCard;
            return result;
        }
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
    static const char* const kCommonColumns =
        "F_name,F_sex,F_movephone,F_birthday,F_type,F_unit,F_postcode,F_address,F_homephone,F_minzu,F_email,"
        "F_hycode,F_jibie,F_IFnew,F_fromDate,F_toDate,F_mem,F_imagepath,F_rate,F_operName,F_YHtype,F_PSword,"
        "F_HYstatus,F_ZJname,F_ZJcode,F_EmpImage";
    QString error;
    int id = member.id;
    if (isNew) {
        const double beginXF = Money::round4(member.beginXF);
        QVariantList params = common;
        params << beginXF << beginXF << member.beginJF << member.beginJF << 0.0;
        QSqlQuery q;
        if (!Dm::Run(q,
                     QStringLiteral("insert into t_member(%1,F_hyXF,F_beginXF,F_hyJF,F_beginJF,F_beginJE) values(%2)")
                         .arg(kCommonColumns, QString("?,").repeated(common.size() + 4) + "?"),
                     params))
            return fail(q.lastError().text());
        id = q.lastInsertId().toInt();
    } else {
        QStringList sets;
        for (const QString& column : QString(kCommonColumns).split(','))
            sets << column + " = ?";
        QVariantList params = common;
        params << member.id;
        if (!MemberSql::exec("update t_member set " + sets.join(',') + " where F_ID = ?", params, &error))
            return fail(error);
    }
    if (!MemberCards::recomputeTotals(id, &error))
        return fail(error);
    if (!tx.commit())
        return fail(QStringLiteral("数据库连接不可用"));
    Dm::WriteLog(isNew ? QStringLiteral("新增会员卡资料记录！") : QStringLiteral("修改会员卡资料记录！"));
    result.id = id;
    return result;
}

bool remove(int id, QString* error)
{
    MemberRecord member;
    const Load found = load(id, &member, error);
    if (found == Load::Failed)
        return false;
    if (found == Load::NotFound)
        return true;
    const QString card = member.card.trimmed();
    Transaction tx;
    if (!tx.active()) {
        if (error)
            *error = QStringLiteral("数据库连接不可用");
        return false;
    }
    if (card.isEmpty()) {
        // Without a card number nothing else refers to the member: it goes alone.
        if (!MemberSql::exec("delete from t_member where F_ID = ?", {id}, error))
            return false;
    } else {
        for (const char* table : {"t_jieZ", "t_YuDingD", "t_YuDingDold", "t_RuZhuD", "t_RuZhuDold", "t_member"})
            if (!MemberSql::exec(QStringLiteral("delete from %1 where F_Hycode = ?").arg(table), {card}, error))
                return false;
    }
    if (!tx.commit()) {
        if (error)
            *error = QStringLiteral("数据库连接不可用");
        return false;
    }
    return true;
}

}
