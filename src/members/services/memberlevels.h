#pragma once
#include "data/sql.h"
#include <QList>
#include <QString>
#include <QStringList>

class QSqlQueryModel;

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
SqlValue<QList<MemberLevel>> all();
// The level names in code order, blank names left out (the level pick lists).
SqlValue<QStringList> names();
// The level list of the level setup: identity, code, name, rate and range, in code order.
SqlStatus openList(QSqlQueryModel* model);
// The rate of the named level; no value when there is no such level.
SqlValue<double> rateOf(const QString& name);

enum class LevelError { None, EmptyCode, EmptyName, DuplicateCode, DuplicateName, BadRate, BadRange, InUse, Database };
struct LevelResult {
    LevelError error = LevelError::None;
    int id = 0;
    SqlStatus failure; // the database's failure for LevelError::Database
    bool ok() const { return error == LevelError::None; }
};

// Inserts (id 0) or updates a level. Code and name are checked for duplicates inside the write
// transaction; renaming a level renames it in its members too, in the same transaction.
LevelResult save(const MemberLevel& level);
// Deletes a level that no member holds.
LevelResult remove(int id);

}
