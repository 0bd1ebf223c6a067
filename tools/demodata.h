#pragma once
#include <QSqlDatabase>
#include <QString>

// Size of the demonstration data set.
struct DemoSize {
    int halls = 4;
    int tablesPerHall = 12;
    int members = 60;
    int employees = 15;
    int goods = 80;
    int months = 6;       // months of settled business before today
    int ordersPerDay = 25; // average; weekends are busier than weekdays
};

// Fills a freshly built database (Schema::buildDatabaseFile) with the data of a busy restaurant:
// halls and tables in every state, the catalogue with stock bookings, staff, operators with
// permissions, member classes, members with top-ups, `months` months of settled and archived
// orders with their settlements, reservations and shift handovers, work-log rows, and today's
// open orders and live reservations. The data is the same on every run for the same size and
// the same Clock::today(); everything is dated relative to that day.
//
// Document numbers are "YD"/"KD"/"JZ" + yyyymm + a serial restarting every month, unique over
// the live and archive tables. The serial has three digits; a month that needs more than 999
// numbers of a kind (only at benchmark sizes) gets a serial as wide as its count needs, the
// same width for the whole month, so that the month's greatest number still sorts last.
//
// Runs as one transaction: on failure nothing is written and *error says why.
namespace DemoData {
bool fill(QSqlDatabase& db, const DemoSize& size, QString* error = nullptr);
// The same rows inside the caller's transaction (a server database being built).
bool fillRows(QSqlDatabase& db, const DemoSize& size, QString* error = nullptr);
}
