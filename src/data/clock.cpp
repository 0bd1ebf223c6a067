/*
 * Returns the fixed moment when one is set, otherwise the system's local time.
 */
#include "data/clock.h"

namespace {
QDateTime g_fixed;
}

QDateTime Clock::now() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }
QDate Clock::today() { return now().date(); }
void Clock::setFixed(const QDateTime& moment) { g_fixed = moment; }
