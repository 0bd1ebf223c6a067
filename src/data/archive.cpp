/*
 * Moves rows to the archive with one insert-select followed by a delete that uses the same where
 * and parameters. Nothing here begins or commits a transaction. Only the four tables listed in
 * tableFor have archives.
 */
#include "data/archive.h"
#include "data/schema.h"

namespace Archive {

QString tableFor(const QString& liveTable)
{
    for (const QString& live : {QStringLiteral("t_YuDingD"), QStringLiteral("t_kaiDanD"),
                                QStringLiteral("t_kaiDanDetail"), QStringLiteral("t_RuZhuD")})
        if (liveTable.compare(live, Qt::CaseInsensitive) == 0)
            return live + QStringLiteral("old");
    return {};
}

SqlStatus move(const QString& liveTable, const QString& where, const QVariantList& params)
{
    const QString archive = tableFor(liveTable);
    const QString columns = Schema::columnsOf(liveTable).join(',');
    if (archive.isEmpty() || columns.isEmpty())
        return SqlStatus::failure(QStringLiteral("no archive for ") + liveTable);
    // Table and column names come from the schema, never from input.
    const SqlStatus copied = Sql::exec("insert into " + archive + "(" + columns + ") select " + columns + " from "
                                           + liveTable + " where " + where,
                                       params);
    // When the copy fails, the delete is never run, so the live rows stay in place.
    if (!copied)
        return copied;
    return Sql::exec("delete from " + liveTable + " where " + where, params);
}
}
