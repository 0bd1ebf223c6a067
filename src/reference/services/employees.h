#pragma once
#include "data/sql.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

class QSqlQueryModel;

// An employee (t_employee).
struct Employee {
    int id = 0;         // 0 for a new employee
    QString code;       // F_Code, unique
    QString name;       // F_Name
    QString sex;        // F_Sex
    QString duty;       // F_Duty
    QString dept;       // F_Dept
    QString phone;      // F_Phone
    QString mem;        // F_Mem
    bool left = false;  // F_Flag: no longer working here
    QString imagePath;  // F_imagePath, the photo's file name without folder
    QByteArray image;   // F_EmpImage; empty stores NULL
    QString address;    // F_Address
    QString birthday;   // F_birthday, "yyyy-MM-dd" or as stored
};

namespace Employees {
// The next employee number: the greatest number with its last three digits counted up ("001"
// for the first).
SqlValue<QString> nextCode();
// The names of the employees still working here (waiters and cashiers to choose from).
SqlValue<QStringList> workingNames();
// Adds (id 0) or changes the employee; gives its F_ID. A number another employee has fails
// with SqlStatus::duplicate; the check runs inside the write transaction.
SqlValue<int> save(const Employee& employee);

// ---- the staff register's list
// The register's search: a kind of field (Search) and the text typed for it.
enum class Search { None = -1, Code, Name, Sex, Dept, Duty, Memo };
struct ListFilter {
    Search search = Search::None;
    QString text;             // at the start of the field; anywhere in the name and the memo
    bool includeLeft = false; // also those no longer working here
};
// Every column of the employees the filter lets through, by number.
SqlStatus openList(QSqlQueryModel* model, const ListFilter& filter);
// The departments / duties in use, each once, in the order they first appeared.
SqlValue<QStringList> depts();
SqlValue<QStringList> duties();
// The employee with that identity; no value when there is none.
SqlValue<Employee> load(int id);
// Deletes the employee with that identity.
SqlStatus remove(int id);
}
