#pragma once
#include <QString>

// LIKE patterns for text a user typed: '%', '_' and the escape character itself match only
// themselves, and a typed NUL character makes the pattern match nothing. Use with the clause
// kLikeEscape after the placeholder: "F_code Like ?" + kLikeEscape.
namespace Like {
inline constexpr const char* kEscape = " ESCAPE '\\' ";
QString escaped(const QString& typed);
QString contains(const QString& typed); // %typed%
QString prefix(const QString& typed);   // typed%
}
