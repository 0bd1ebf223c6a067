#pragma once
#include "data/sql.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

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
// Adds (id 0) or changes the employee. A number another employee has fails with
// SqlStatus::duplicate; the check runs inside the write transaction.
SqlStatus save(const Employee& employee);
// The employee with that identity; no value when there is none.
SqlValue<Employee> load(int id);
// Deletes the employee.
SqlStatus remove(int id);
}
