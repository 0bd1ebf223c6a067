#include "data/operatorpassword.h"
#include "data/helperlib.h"

namespace OperatorPassword {

SqlValue<bool> check(const QString& name, const QString& typed)
{
    struct Row {
        int id;
        QString stored;
    };
    const SqlValue<Row> row = Sql::firstRow<Row>(
        "select F_ID,F_PassWord from OperList where F_Name = ? order by F_ID", {name},
        [](const QSqlQuery& q) { return Row{q.value(0).toInt(), q.value(1).toString()}; });
    if (!row)
        return static_cast<const SqlStatus&>(row);
    if (!row.value)
        return SqlValue<bool>();
    if (!CheckPass(row.value->stored, typed))
        return false;
    if (IsOldPassForm(row.value->stored)) {
        const QString hash = SavePass(typed);
        // Only the row still holding the old form is rewritten: a password changed meanwhile
        // (on another terminal) stays as it was set.
        if (!hash.isEmpty())
            Sql::exec("update OperList set F_PassWord = ? where F_ID = ? and coalesce(F_PassWord,'') = ?",
                      {hash, row.value->id, row.value->stored});
    }
    return true;
}
}
