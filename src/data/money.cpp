#include "data/money.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>

double RoundMoney(double value)
{
    if (!std::isfinite(value))
        return 0.0;
    // 15 significant digits are exact for a double: the text is the value the user saw.
    char text[64];
    std::snprintf(text, sizeof text, "%.15e", std::fabs(value));
    // text: d.dddddddddddddddde[+-]xx
    const int exponent = std::atoi(text + 18);
    char digits[17];
    digits[0] = text[0];
    for (int i = 0; i < 15; ++i)
        digits[i + 1] = text[2 + i];
    digits[16] = 0;
    // Keep the digits down to 10^-4: the digit at place 10^-5 decides.
    const int keep = exponent + 1 + 4; // number of digits of the 16 that are kept
    if (keep <= 0) {
        // Below 0.00005 rounds to 0; between 0.00005 and 0.0001 to 0.0001.
        const bool up = keep == 0 && digits[0] >= '5';
        return up ? std::copysign(0.0001, value) : 0.0;
    }
    if (keep >= 16)
        return value; // nothing beyond the fourth decimal
    // At most 15 digits: exact as a double, so one division gives the nearest double.
    long long kept = 0;
    for (int i = 0; i < keep; ++i)
        kept = kept * 10 + (digits[i] - '0');
    if (digits[keep] >= '5')
        kept += 1;
    const double result = double(kept) / 10000.0;
    return value < 0 ? -result : result;
}

bool SameMoney(double a, double b) { return RoundMoney(a) == RoundMoney(b); }
