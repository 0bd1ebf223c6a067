#pragma once
#include "data/sql.h"
#include <QString>

// An operator's password as the login, the administrator's card confirmation and the change
// of one's own password check it.
namespace OperatorPassword {
// Whether typed is the password of the operator with that name (names compare as the database
// compares them): no value when there is no such operator. A password still in the reversible
// encoding of earlier versions is rewritten as a hash once it has matched; a failed rewrite
// leaves it for the next time and does not refuse the match.
SqlValue<bool> check(const QString& name, const QString& typed);
}
