/*
 * Keeps the member levels in T_jibie. The readers give the level names, the setup list, the full
 * rows and one rate looked up by name. save checks its input first, then opens a transaction in
 * which it checks for duplicates and writes; every later step's status flows into one SqlStatus
 * that is handed to the transaction's finish. remove counts the members holding the level before
 * it deletes, in the same way.
 */
#include "members/services/memberlevels.h"
#include "data/database.h"
#include <QSqlQuery>
#include <cmath>

namespace MemberLevels {

namespace {
// Builds a result that carries only the error, plus the database status when the error is
// Database; the id stays 0.
LevelResult failed(LevelError error, const SqlStatus& failure = {})
{
    LevelResult r;
    r.error = error;
    r.failure = failure;
    return r;
}
}

SqlValue<QStringList> names() { return Sql::texts("select F_name from T_jibie where (F_name <> '') order by F_code"); }

SqlStatus openList(QSqlQueryModel* model)
{
    return Sql::fill(model, "select F_ID, F_code, F_name, F_rate, F_begin, F_end from T_jibie order by F_code, F_ID");
}

SqlValue<QList<MemberLevel>> all()
{
    // The lambda reads columns by position, so it must follow the select list: 0 id, 1 code, 2
    // name, 3 rate, 4 begin, 5 end.
    return Sql::rows<MemberLevel>("select F_ID, F_code, F_name, F_rate, F_begin, F_end from T_jibie order by F_code, F_ID",
                                  {}, [](const QSqlQuery& q) {
                                      MemberLevel l;
                                      l.id = q.value(0).toInt();
                                      l.code = q.value(1).toString();
                                      l.name = q.value(2).toString();
                                      l.rate = q.value(3).toDouble();
                                      l.begin = q.value(4).toDouble();
                                      l.end = q.value(5).toDouble();
                                      return l;
                                  });
}

SqlValue<double> rateOf(const QString& name)
{
    // The name is trimmed before the lookup, so " Gold " finds the level stored as "Gold".
    return Sql::number("select F_rate from T_jibie where F_name = ?", {name.trimmed()});
}

LevelResult save(const MemberLevel& level)
{
    const QString code = level.code.trimmed();
    const QString name = level.name.trimmed();
    if (code.isEmpty())
        return failed(LevelError::EmptyCode);
    if (name.isEmpty())
        return failed(LevelError::EmptyName);
    // isfinite rejects NaN and infinity, which would otherwise pass these comparisons. A rate of
    // 0.9 or 1 passes; 0, -0.1 or 1.2 fails.
    if (!std::isfinite(level.rate) || level.rate <= 0 || level.rate > 1)
        return failed(LevelError::BadRate);
    // Equal bounds are accepted; begin 100 with end 50 is refused.
    if (!std::isfinite(level.begin) || !std::isfinite(level.end) || level.begin > level.end)
        return failed(LevelError::BadRange);

    Transaction t;
    if (const SqlStatus began = t.began(); !began)
        return failed(LevelError::Database, began);
    // Excluding the level's own F_ID lets an update keep its code. For an insert the id is 0 or
    // less, so any existing row with that code counts as a duplicate.
    const SqlValue<int> sameCode = Sql::integer("select F_ID from T_jibie where F_code = ? and F_ID <> ?", {code, level.id});
    if (!sameCode)
        return failed(LevelError::Database, sameCode);
    if (sameCode.found())
        return failed(LevelError::DuplicateCode);
    const SqlValue<int> sameName = Sql::integer("select F_ID from T_jibie where F_name = ? and F_ID <> ?", {name, level.id});
    if (!sameName)
        return failed(LevelError::Database, sameName);
    if (sameName.found())
        return failed(LevelError::DuplicateName);

    LevelResult result;
    const QVariantList values = {code, name, level.rate, level.begin, level.end};
    SqlStatus s;
    if (level.id <= 0) {
        QVariant id;
        // The new row's id comes back through the out parameter; on failure it does not convert
        // and result.id stays 0.
        s = Sql::exec("insert into T_jibie(F_code,F_name,F_rate,F_begin,F_end) values(?,?,?,?,?)", values, &id);
        result.id = id.toInt();
    } else {
        // The old name is read before the update so members still holding it can be renamed
        // afterwards. If this read fails, s carries the failure and the update steps below are
        // skipped.
        const SqlValue<QString> oldName = Sql::text("select F_name from T_jibie where F_ID = ?", {level.id});
        s = oldName;
        QVariantList params = values;
        params << level.id;
        if (s)
            s = Sql::exec("update T_jibie set F_code = ?, F_name = ?, F_rate = ?, F_begin = ?, F_end = ? where F_ID = ?",
                          params);
        const QString before = oldName.valueOr(QString()).trimmed();
        // Members are renamed only when the stored name was not blank and the trimmed name really
        // changed.
        if (s && !before.isEmpty() && before != name)
            s = Sql::exec("update t_member set F_jibie = ? where F_jibie = ?", {name, before});
        result.id = level.id;
    }
    if (const SqlStatus done = t.finish(s); !done)
        return failed(LevelError::Database, done);
    return result;
}

LevelResult remove(int id)
{
    Transaction t;
    if (const SqlStatus began = t.began(); !began)
        return failed(LevelError::Database, began);
    // Members refer to a level by name, so the join matches t_member.F_jibie against the level's
    // F_name for this id.
    const SqlValue<int> users =
        Sql::integer("select count(*) from t_member m join T_jibie j on m.F_jibie = j.F_name where j.F_ID = ?", {id});
    if (!users)
        return failed(LevelError::Database, users);
    if (users.valueOr(0) > 0)
        return failed(LevelError::InUse);
    if (const SqlStatus done = t.finish(Sql::exec("delete from T_jibie where F_ID = ?", {id})); !done)
        return failed(LevelError::Database, done);
    LevelResult r;
    r.id = id;
    return r;
}

}
