#pragma once
#include "data/sql.h"
#include <QString>

// The enterprise record (SysInfo): its name is printed on reports.
struct EnterpriseInfo {
    QString code;      // F_Code, the enterprise name
    QString name;      // F_Name, the contact address
    QString manager;   // F_Manager
    QString phone;     // F_Phone
    QString handPhone; // F_HandPhone
    QString homepage;  // F_Homepage
    QString email;     // F_Email
    QString enroler;   // F_Enroler, the registered legal person
    QString mem;       // F_Mem, the company profile
};

namespace Enterprise {
// The first row.
SqlValue<EnterpriseInfo> load();
// Stores every field, trimmed, in every row, then refreshes the login value CompanyName.
SqlStatus save(const EnterpriseInfo& info);

// A valid e-mail address: a local part of at most 64 of the characters an address holds
// unquoted (letters A-Z and a-z, digits and ! # $ % & ' * + - / = ? ^ _ ` { | } ~) in runs
// joined by single dots, '@', and a domain name of two labels or more (letters, digits and
// inner hyphens) whose last label has two letters or more, as "cn" or "com"; 254 characters at
// most.
bool isValidEmail(const QString& text);
// The address to open for the home page field: the trimmed text, with "http://" in front when
// it names no web scheme of its own; empty for a blank field.
QString homePageAddress(const QString& text);
// "mailto:<address>?subject" for a valid address, else empty.
QString mailAddress(const QString& text);
}

// The SQL console: runs any statement typed by the user.
namespace SqlConsole {
// Runs the whole text as one statement without result rows. The failure carries the
// database's own error text.
SqlStatus execute(const QString& statement);
}
