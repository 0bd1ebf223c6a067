#include "members/services/memberlevels.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "data/money.h"
#include "members/services/sqlrun.h"
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace MemberLevels {

namespace {
LevelResult failed(LevelError error, const QString& dbError = {})
{
    LevelResult r;
    r.error = error;
    r.dbError = dbError;
    return r;
}
}

bool all(QList<MemberLevel>* out, QString* error)
{
    out->clear();
    QSqlQuery q;
    if (!Dm::Run(q, "select F_ID, F_code, F_name, F_rate, F_begin, F_end from T_jibie order by F_code, F_ID")) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        MemberLevel l;
        l.id = q.value(0).toInt();
        l.code = q.value(1).toString();
        l.name = q.value(2).toString();
        l.rate = q.value(3).toDouble();
        l.begin = q.value(4).toDouble();
        l.end = q.value(5).toDouble();
        out->append(l);
    }
    return true;
}

double rateOf(const QString& name)
{
    QVariant v;
    if (MemberSql::first("select F_rate from T_jibie where F_name = ?", {name.trimmed()}, &v) != MemberSql::Got::Row)
        return 0;
    return v.toDouble();
}

LevelResult save(const MemberLevel& level)
{
    const QString code = level.code.trimmed();
    const QString name = level.name.trimmed();
    if (code.isEmpty())
        return failed(LevelError::EmptyCode);
    if (name.isEmpty())
        return failed(LevelError::EmptyName);
    if (!std::isfinite(level.rate) || level.rate <= 0 || level.rate > 1)
        return failed(LevelError::BadRate);
    if (!std::isfinite(level.begin) || !std::isfinite(level.end) || level.begin > level.end)
        return failed(LevelError::BadRange);

    Transaction tx;
    if (!tx.active())
        return failed(LevelError::Database, QStringLiteral("数据库连接不可用"));
    QString error;
    QVariant found;
    MemberSql::Got got = MemberSql::first("select F_ID from T_jibie where F_code = ? and F_ID <> ?", {code, level.id},
                                          &found, &error);
    if (got == MemberSql::Got::Failed)
        return failed(LevelError::Database, error);
    if (got == MemberSql::Got::Row)
        return failed(LevelError::DuplicateCode);
    got = MemberSql::first("select F_ID from T_jibie where F_name = ? and F_ID <> ?", {name, level.id}, &found, &error);
    if (got == MemberSql::Got::Failed)
        return failed(LevelError::Database, error);
    if (got == MemberSql::Got::Row)
        return failed(LevelError::DuplicateName);

    LevelResult result;
    const QVariantList values = {code, name, level.rate, level.begin, level.end};
    if (level.id <= 0) {
        QSqlQuery q;
        if (!Dm::Run(q, "insert into T_jibie(F_code,F_name,F_rate,F_begin,F_end) values(?,?,?,?,?)", values))
            return failed(LevelError::Database, q.lastError().text());
        result.id = q.lastInsertId().toInt();
    } else {
        QVariant oldName;
        if (MemberSql::first("select F_name from T_jibie where F_ID = ?", {level.id}, &oldName, &error)
            == MemberSql::Got::Failed)
            return failed(LevelError::Database, error);
        QVariantList params = values;
        params << level.id;
        if (!MemberSql::exec("update T_jibie set F_code = ?, F_name = ?, F_rate = ?, F_begin = ?, F_end = ? "
                             "where F_ID = ?",
                             params, &error))
            return failed(LevelError::Database, error);
        const QString before = oldName.toString().trimmed();
        if (!before.isEmpty() && before != name
            && !MemberSql::exec("update t_member set F_jibie = ? where F_jibie = ?", {name, before}, &error))
            return failed(LevelError::Database, error);
        result.id = level.id;
    }
    if (!tx.commit())
        return failed(LevelError::Database, QStringLiteral("数据库连接不可用"));
    return result;
}

LevelResult remove(int id)
{
    QString error;
    QVariant users;
    if (MemberSql::first("select count(*) from t_member m join T_jibie j on m.F_jibie = j.F_name where j.F_ID = ?", {id},
                         &users, &error)
        == MemberSql::Got::Failed)
        return failed(LevelError::Database, error);
    if (users.toInt() > 0)
        return failed(LevelError::InUse);
    if (!MemberSql::exec("delete from T_jibie where F_ID = ?", {id}, &error))
        return failed(LevelError::Database, error);
    LevelResult r;
    r.id = id;
    return r;
}

}
