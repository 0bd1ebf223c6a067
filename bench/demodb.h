#pragma once
#include <QString>

// The demonstration databases the benchmarks run on: 2,000 tables in 10 halls, about 274
// orders a day, 3,000 members, 200 goods, `years` years of business before today.
namespace DemoDb {
// <dir>/demo-<years>y-<tag>.mdb, the tag naming the schema (a file of an older schema, with
// other indexes, is not reused).
QString path(const QString& dir, int years);
// Opens that file as the shared connection, building it first when it is missing (and saying
// how long that took). False with the reason printed.
bool open(const QString& dir, int years);
}
