#pragma once
#include "data/sql.h"
#include <QString>
#include <QVariantList>

// Moving live rows into their archive table (t_YuDingD -> t_YuDingDold, t_kaiDanD ->
// t_kaiDanDold, t_kaiDanDetail -> t_kaiDanDetailold). The columns are named, so the two tables
// need not keep them in the same order; the archived row keeps the live F_ID. Runs inside the
// caller's transaction, which also holds the writes that go with the move.
namespace Archive {
// The archive table of a live table; empty when it has none.
QString tableFor(const QString& liveTable);
// Copies the rows matching where (a condition with '?' placeholders) into the archive, then
// deletes them from the live table.
SqlStatus move(const QString& liveTable, const QString& where, const QVariantList& params = {});
}
