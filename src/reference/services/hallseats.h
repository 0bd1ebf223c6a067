#pragma once
#include "data/sql.h"
#include <QString>

// A hall's seat count is the sum of the seats of the tables that carry its name.
// Both run on the shared connection without messages, for callers that run them inside their
// own transaction and report a failure themselves.
namespace HallSeats {
// The sum of the seats of the hall's tables (0 when it has none).
SqlValue<int> sumOfTables(const QString& hallName);
// Writes the sum into the hall row of that name (no row: nothing changes).
SqlStatus recount(const QString& hallName);
}
