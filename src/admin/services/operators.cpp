/*
 * Manages the operators in OperList and their permissions in OperLimit, which are keyed by
 * operator name. authenticate and changePassword check passwords through the stored hash; save and
 * changePassword store new hashes from SavePass. save runs in one transaction: it checks that the
 * name is unique, writes the operator, then replaces the name's permission rows. remove deletes
 * only the OperList row.
 */
#include "admin/services/operators.h"
#include "data/database.h"
#include "data/helperlib.h"
#include "data/operatorpassword.h"
#include <QSqlQuery>

namespace Operators {

SqlValue<QStringList> names() { return Sql::texts("select F_name from OperList where F_name <> ''"); }

SqlValue<LoginCheck> authenticate(const QString& name, const QString& password)
{
    // A missing name yields no value, which valueOr turns into 0, the same as a non-positive id:
    // NoOperator.
    const SqlValue<int> id = Sql::integer("select F_ID from OperList where F_name = ?", {name});
    if (!id)
        return static_cast<const SqlStatus&>(id);
    if (id.valueOr(0) <= 0)
        return LoginCheck::NoOperator;
    // The password is checked only after the name is found, so a wrong name and a wrong password
    // give different results.
    const SqlValue<bool> matches = OperatorPassword::check(name, password);
    if (!matches)
        return static_cast<const SqlStatus&>(matches);
    return matches.valueOr(false) ? LoginCheck::Accepted : LoginCheck::WrongPassword;
}

// Compares after trimming and lowercasing, so " Admin " also counts as the administrator.
bool isAdministrator(const QString& name) { return name.trimmed().toLower() == QLatin1String("admin"); }

SqlValue<Operator> load(int id)
{
    return Sql::firstRow<Operator>(
        "select F_ID,F_Name,F_Mem,F_flag,F_clFlag,F_carS from OperList where F_ID = ?", {id},
        [](const QSqlQuery& q) {
            Operator op;
            op.id = q.value(0).toInt();
            op.name = q.value(1).toString();
            op.mem = q.value(2).toString();
            // Any non-zero F_flag marks the operator disabled.
            op.disabled = q.value(3).toInt() != 0;
            op.clFlag = q.value(4).toInt();
            op.carS = q.value(5).toString();
            return op;
        });
}

SqlValue<QList<OfferedPermission>> offered()
{
    return Sql::rows<OfferedPermission>("select F_code,F_name from Limits where F_flag = 1 order by F_code", {},
                                        [](const QSqlQuery& q) {
                                            return OfferedPermission{q.value(0).toString(), q.value(1).toString()};
                                        });
}

// The name is trimmed before the lookup, matching the trimmed name that save stores permission
// rows under.
SqlValue<QStringList> granted(const QString& name)
{
    const auto rows = Sql::rows<QString>("select F_lmtName from OperLimit where F_OperName = ?", {name.trimmed()},
                                         [](const QSqlQuery& q) { return q.value(0).toString(); });
    if (!rows)
        return static_cast<const SqlStatus&>(rows);
    return QStringList(*rows.value);
}

SqlStatus save(const Operator& op, const QStringList& permissionNames)
{
    const QString name = op.name.trimmed();
    // Hashing takes a moment and much memory: done before the write lock is taken.
    QString hash;
    // A new operator always gets a hash, that of an empty string when no password is given; an
    // existing one keeps its hash unless a password is given.
    if (op.password || op.id == 0) {
        hash = SavePass(op.password.value_or(QString()));
        if (hash.isEmpty())
            return SqlStatus::failure(QStringLiteral("password hash failed"));
    }
    Transaction t;
    if (const SqlStatus began = t.began(); !began)
        return began;
    const SqlValue<int> found = Sql::integer("Select F_ID from OperList Where F_Name = ?", {name});
    if (!found)
        return t.finish(found);
    const int owner = found.valueOr(0);
    // Another row with this name is refused as a duplicate; for an existing operator keeping its
    // own name, owner equals op.id and the save goes on.
    if (owner > 0 && (op.id == 0 || owner != op.id))
        return t.finish(SqlStatus::failure(QStringLiteral("duplicate"), true));

    SqlStatus s;
    if (op.id == 0) {
        s = Sql::exec("Insert into OperList(F_Name,F_password,F_mem,F_flag,F_clFlag,F_carS) Values(?,?,?,?,?,?)",
                      {name, hash, op.mem, op.disabled ? 1 : 0, op.clFlag, op.carS});
    } else {
        s = Sql::exec("Update OperList Set F_Name = ?, F_mem = ?,F_Flag = ?,F_clFlag = ?,F_carS = ? Where F_ID = ?",
                      {name, op.mem, op.disabled ? 1 : 0, op.clFlag, op.carS, op.id});
        // The password is written by a separate update, only when one is given and only after the
        // other fields are stored.
        if (s && op.password)
            s = Sql::exec("Update OperList Set F_Password = ? Where F_ID = ?", {hash, op.id});
    }
    // The permissions are replaced as a whole under the name as saved now; the first failed
    // statement skips the rest, and finish gets that status.
    if (s)
        s = Sql::exec("delete from OperLimit where F_OperName = ?", {name});
    for (const QString& permission : permissionNames) {
        if (!s)
            break;
        s = Sql::exec("insert into OperLimit(F_OperName,F_lmtName) Values(?,?)", {name, permission});
    }
    return t.finish(s);
}

SqlStatus remove(int id) { return Sql::exec("delete from OperList where F_ID = ?", {id}); }

SqlValue<PasswordChange> changePassword(const QString& operName, const QString& oldPassword,
                                        const QString& newPassword, const QString& repeated)
{
    struct Row {
        int id;
        QString stored;
    };
    const SqlValue<Row> row = Sql::firstRow<Row>(
        "Select F_ID,F_PassWord From OperList Where (F_Name = ?)", {operName},
        [](const QSqlQuery& q) { return Row{q.value(0).toInt(), q.value(1).toString()}; });
    if (!row)
        return static_cast<const SqlStatus&>(row);
    if (!row.value)
        return PasswordChange::NoOperator;
    // The old password is checked before the repeat is compared, so a wrong old password hides a
    // mismatch.
    if (!CheckPass(row.value->stored, oldPassword))
        return PasswordChange::WrongOld;
    // The match ignores surrounding blanks, but the hash is made from newPassword as typed: "abc "
    // and "abc" match, and "abc " is what is stored.
    if (newPassword.trimmed() != repeated.trimmed())
        return PasswordChange::Mismatch;
    const QString hash = SavePass(newPassword);
    if (hash.isEmpty())
        return SqlStatus::failure(QStringLiteral("password hash failed"));
    const SqlStatus s = Sql::exec("update OperList set F_PassWord = ? where F_ID = ?", {hash, row.value->id});
    if (!s)
        return s;
    return PasswordChange::Changed;
}
}
