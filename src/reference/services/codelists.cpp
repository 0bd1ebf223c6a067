/*
 * Reads and writes the code lists in t_code. The readers select the rows of one list key, and
 * write applies deletions, then insertions, then updates inside one transaction, stopping at the
 * first statement that fails. Callers get the new F_IDs only when the whole transaction ends well.
 */
#include "reference/services/codelists.h"
#include "data/database.h"

namespace CodeLists {

SqlValue<QList<CodeEntry>> entries(const QString& listKey)
{
    return Sql::rows<CodeEntry>("Select F_ID,F_type,F_name From t_code where F_type = ?", {listKey},
                                [](const QSqlQuery& q) {
                                    return CodeEntry{q.value(0), q.value(1).toString(), q.value(2).toString()};
                                });
}

SqlValue<QStringList> names(const QString& listKey)
{
    SqlValue<QStringList> names = Sql::rows<QString>("select F_name from t_code where F_type = ? order by F_ID",
                                                     {listKey}, [](const QSqlQuery& q) { return q.value(0).toString(); });
    // Blank names, including names of spaces only, are dropped after the query and only when it
    // produced a list.
    if (names.value)
        names.value->removeIf([](const QString& name) { return name.trimmed().isEmpty(); });
    return names;
}

SqlValue<QStringList> distinctNames(const QString& listKey)
{
    return Sql::texts("select F_name from t_code where F_type = ? and F_name <> '' group by F_name order by min(F_ID)",
                      {listKey});
}

SqlValue<QList<QVariant>> write(const CodeListChanges& changes)
{
    Transaction t;
    if (const SqlStatus began = t.began(); !began)
        return began;
    SqlStatus s;
    // Each statement runs only while s still holds success, so the first failure skips every later
    // delete, insert and update.
    for (const QVariant& id : changes.deleted)
        if (s)
            s = Sql::exec("delete from t_code where F_ID = ?", {id});
    QList<QVariant> ids;
    for (const CodeEntry& e : changes.added) {
        if (!s)
            break;
        QVariant id;
        s = Sql::exec("insert into t_code(F_type,F_name) values(?,?)", {e.type, e.name}, &id);
        // An id is appended for each attempted insert, so positions match changes.added; a failed
        // insert ends the loop, and the list is then not returned.
        ids << id;
    }
    for (const CodeEntry& e : changes.changed)
        if (s)
            s = Sql::exec("update t_code set F_type = ?,F_name = ? where F_ID = ?", {e.type, e.name, e.id});
    const SqlStatus done = t.finish(s);
    if (!done)
        return done;
    return ids;
}
}
