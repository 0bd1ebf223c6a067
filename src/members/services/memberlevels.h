#pragma once
#include <QList>
#include <QString>

// Member levels (T_jibie): a name with its discount rate and points range. Members store the
// level's name (t_member.F_jibie) and a copy of its rate.
struct MemberLevel {
    int id = 0;
    QString code;
    QString name;
    double rate = 1;  // discount rate, 0 < rate <= 1
    double begin = 0; // points range, lower bound
    double end = 0;   // upper bound
};

namespace MemberLevels {

// All levels in code order.
bool all(QList<MemberLevel>* out, QString* error = nullptr);
// The rate of the named level; 0 when there is no such level.
double rateOf(const QString& name);

enum class LevelError { None, EmptyCode, EmptyName, DuplicateCode, DuplicateName, BadRate, BadRange, InUse, Database };
struct LevelResult {
    LevelError error = LevelError::None;
    int id = 0;
    QString dbError;
    bool ok() const { return error == LevelError::None; }
};

// Inserts (id 0) or updates a level. Renaming a level renames it in its members too, in the
// same transaction.
LevelResult save(const MemberLevel& level);
// Deletes a level that no member holds.
LevelResult remove(int id);

}
