/*
 * Stores and lists the employees of t_employee. save checks the number and writes inside one
 * transaction, load maps one row onto Employee by column name, and openList builds the register's
 * filtered query from ListFilter. The smaller readers feed pick lists: the next number, the
 * working staff's names, and the departments and duties in use.
 */
#include "reference/services/employees.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "data/likepattern.h"

namespace Employees {

SqlValue<QString> nextCode() { return Numbering::nextCode("select max(F_code) as 最大编号 from t_employee", 3); }

SqlValue<QStringList> workingNames()
{
    // F_flag 0 marks an employee still working; load maps any nonzero flag to left.
    return Sql::rows<QString>("select f_name from t_employee where (F_flag = 0) ", {},
                              [](const QSqlQuery& q) { return q.value(0).toString(); });
}

SqlValue<Employee> load(int id)
{
    // The row is read by column name, so the select * column order does not matter.
    return Sql::firstRow<Employee>("select * from t_employee where F_ID = ?", {id}, [](const QSqlQuery& q) {
        Employee e;
        e.id = q.value("F_ID").toInt();
        e.code = q.value("F_Code").toString();
        e.name = q.value("F_Name").toString();
        e.sex = q.value("F_Sex").toString();
        e.duty = q.value("F_Duty").toString();
        e.dept = q.value("F_Dept").toString();
        e.phone = q.value("F_Phone").toString();
        e.mem = q.value("F_Mem").toString();
        e.left = q.value("F_Flag").toInt() != 0;
        e.imagePath = q.value("F_imagePath").toString();
        e.image = q.value("F_EmpImage").toByteArray();
        e.address = q.value("F_Address").toString();
        e.birthday = q.value("F_birthday").toString();
        return e;
    });
}

SqlStatus remove(int id) { return Sql::exec("delete from t_employee where F_ID = ?", {id}); }

SqlValue<int> save(const Employee& e)
{
    Transaction t;
    if (const SqlStatus began = t.began(); !began)
        return began;
    // No row gives 0, which counts as free. Example: saving id 5 with a number held by id 5
    // passes, while a number held by id 7 fails as a duplicate.
    const SqlValue<int> found = Sql::integer("Select F_ID From t_employee Where F_Code = ?", {e.code});
    if (!found)
        return found;
    if (found.valueOr(0) > 0 && found.valueOr(0) != e.id)
        return SqlStatus::failure(QStringLiteral("duplicate"), true);
    // A null QVariant of the byte array type binds a typed NULL, so an empty photo stores NULL
    // rather than an empty blob.
    const QVariant image = e.image.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(e.image);
    // The order of these values must match the column list of both statements; the update appends
    // e.id for its WHERE.
    QVariantList values = {e.code, e.name, e.sex, e.duty, e.dept, e.phone, e.mem, e.left ? 1 : 0,
                           e.imagePath, image, e.address, e.birthday};
    SqlStatus s;
    // id starts as the current F_ID, so an update returns it unchanged, while the insert
    // overwrites it with the new row's key.
    QVariant id = e.id;
    if (e.id == 0) {
        s = Sql::exec("Insert into t_employee(F_Code,F_Name,F_Sex,F_duty,F_dept,F_phone,F_Mem,F_Flag,"
                      "F_imagePath,F_EmpImage,F_Address,F_birthday) Values(?,?,?,?,?,?,?,?,?,?,?,?)",
                      values, &id);
    } else {
        values << e.id;
        s = Sql::exec("Update t_employee set F_code = ?,F_name = ?,F_sex = ?,F_duty = ?,F_dept = ?,F_phone = ?,"
                      "F_Mem = ?,F_Flag = ?,F_imagePath = ?,F_EmpImage = ?,F_Address = ?,F_birthday = ? "
                      "Where F_ID = ?",
                      values);
    }
    if (const SqlStatus done = t.finish(s); !done)
        return done;
    return id.toInt();
}

// ---- the staff register's list

SqlStatus openList(QSqlQueryModel* model, const ListFilter& f)
{
    // The column of each search, and whether the text may stand anywhere in it.
    static const struct {
        const char* column;
        bool anywhere;
    } clauses[] = {{"f_code", false}, {"f_name", true}, {"f_sex", false},
                   {"F_dept", false}, {"F_duty", false}, {"F_mem", true}};
    QString sql = "select * from t_employee where (1=1) ";
    QVariantList params;
    const int search = int(f.search);
    // Search::None (-1) and any value past the table add no condition, so every row of the other
    // filters is listed.
    if (search >= 0 && search < int(std::size(clauses))) {
        const QString text = f.text.trimmed();
        sql += QStringLiteral("and %1 like ?").arg(clauses[search].column) + Like::kEscape;
        // The Like helpers turn the trimmed text into the pattern, and kEscape adds the escape
        // clause that pattern needs.
        params << (clauses[search].anywhere ? Like::contains(text) : Like::prefix(text));
    }
    if (!f.includeLeft)
        sql += "and F_flag = 0 ";
    sql += "order by f_code";
    return Sql::fill(model, sql, params);
}

SqlValue<QStringList> depts()
{
    // Grouping keeps each department once, and ordering by the smallest F_ID of each group lists
    // them in the order they first appeared; empty ones are left out.
    return Sql::texts("select F_dept from t_employee where F_dept <> '' group by F_dept order by min(F_ID)");
}

SqlValue<QStringList> duties()
{
    return Sql::texts("select f_duty from t_employee where f_duty <> '' group by f_duty order by min(F_ID)");
}


}
