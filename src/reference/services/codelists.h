#pragma once
#include "data/sql.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One entry of a code list (t_code): the short pick lists, each under its list key (F_type).
struct CodeEntry {
    QVariant id;  // F_ID; null for an entry not stored yet
    QString type; // F_type, the list key
    QString name; // F_name
};

// Changes to code list entries, written together.
struct CodeListChanges {
    QList<QVariant> deleted; // F_ID of stored entries to delete
    QList<CodeEntry> added;  // new entries
    QList<CodeEntry> changed; // stored entries with their new key and name
};

namespace CodeLists {
// The entries of one list as stored.
SqlValue<QList<CodeEntry>> entries(const QString& listKey);
// The names of one list in F_ID order, blank names left out (the pick lists of the screens).
SqlValue<QStringList> names(const QString& listKey);
// The same with each name once (letter case ignored), where it first occurs.
SqlValue<QStringList> distinctNames(const QString& listKey);
// Writes every change in one transaction: nothing when any statement fails. Gives the F_ID of
// each added entry in the order given.
SqlValue<QList<QVariant>> write(const CodeListChanges& changes);
}
