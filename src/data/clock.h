#pragma once
#include <QDateTime>

// The program's notion of "now". Tests fix it to check month rollovers and weekdays.
namespace Clock {
QDateTime now();
QDate today();
void setFixed(const QDateTime& moment); // an invalid moment returns to the real clock
}
