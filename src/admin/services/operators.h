#pragma once
#include "data/sql.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// An operator: a person who logs in (OperList).
struct Operator {
    int id = 0;            // F_ID; 0 for a new operator
    QString name;          // F_Name
    // A new password to store (as a hash, SavePass); no value keeps the stored one. The stored
    // password is never read back: a new operator without one gets the empty password.
    std::optional<QString> password;
    QString mem;           // F_Mem, the description
    bool disabled = false; // F_flag: carried through unchanged
    int clFlag = 0;        // F_clFlag: carried through unchanged
    QString carS;          // F_carS: carried through unchanged
};

// A permission offered for granting (Limits with F_flag set).
struct OfferedPermission {
    QString code; // F_code
    QString name; // F_name, stored in OperLimit.F_lmtName
};

namespace Operators {
// The operator whose name, trimmed and lower-cased, is "admin": not edited or deleted here,
// holds every permission without rows.
bool isAdministrator(const QString& name);

// The operator names offered at login, blank names left out, in stored order.
SqlValue<QStringList> names();

enum class LoginCheck {
    Accepted,      // the name and the password match
    NoOperator,    // no operator has that name
    WrongPassword, // the operator exists; the password does not match
};
// Checks a login: the operator with that name (names compare as the database compares them)
// and the typed password (OperatorPassword::check).
SqlValue<LoginCheck> authenticate(const QString& name, const QString& password);

// The operator list: operators not marked disabled, in F_ID order.
inline constexpr const char* kListSql = "select * from OperList where (1=1) and F_flag = 0 order by F_ID";
// The operator with that identity (no value when there is none).
SqlValue<Operator> load(int id);
// The permissions offered in the editor, in code order.
SqlValue<QList<OfferedPermission>> offered();
// The permission names granted under that operator name.
SqlValue<QStringList> granted(const QString& name);

// Writes the operator (new when id is 0) and replaces the permission rows under its name by
// permissionNames, all in one transaction. A name another operator has fails with
// SqlStatus::duplicate; the check runs inside the transaction. The name is stored trimmed.
// A password that cannot be hashed fails the save and writes nothing.
SqlStatus save(const Operator& op, const QStringList& permissionNames);
// Deletes the operator's row; its permission rows stay until an operator of that name is saved.
SqlStatus remove(int id);

enum class PasswordChange {
    Changed,    // stored
    NoOperator, // no such operator: nothing happens
    WrongOld,   // the old password does not match exactly
    Mismatch,   // the new password and its repetition differ after trimming
};
// The logged-in operator changes his own password: the old one must match exactly (CheckPass);
// the new one is stored as typed, hashed.
SqlValue<PasswordChange> changePassword(const QString& operName, const QString& oldPassword,
                                        const QString& newPassword, const QString& repeated);
}
