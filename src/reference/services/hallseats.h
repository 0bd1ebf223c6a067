#pragma once
#include <QString>

// A hall's seat count is the sum of the seats of the tables that carry its name.
// Both run silently on the shared connection; false on a database error, for callers that
// run them inside their own transaction and report the failure themselves.
namespace HallSeats {
bool sumOfTables(const QString& hallName, int* seats);
// Writes the sum into the hall row of that name (no row: nothing changes).
bool recount(const QString& hallName);
}
