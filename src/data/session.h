#pragma once
#include <QString>
#include <QStringList>

// The login values: who is working and the settings read once at login.
struct LoginValues {
    QString OperName;
    QString CompanyName;
    bool bAutoEmpCode = false;
    QStringList KeyValues = QStringList(21); // positions 1..20; index 0 unused
    QString QtyFormat;
    QString PriceFormat;
    QString AmountFormat;

    bool isAdministrator() const { return OperName.trimmed().toLower() == QLatin1String("admin"); }
};

LoginValues& Login();
