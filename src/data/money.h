#pragma once

// Money is held as doubles with up to four decimals (the schema's currency and the display
// formats ",0.00##"). Every amount, balance and sum is rounded with RoundMoney before it is
// stored or compared, so binary drift (0.1 + 0.2 = 0.30000000000000004) never shows and a
// sum recomputed from history equals the sum of what was shown.
//
// Rounds half away from zero to four decimals, by the value's shortest decimal text: 1.00005
// becomes 1.0001 and -2.00005 becomes -2.0001, although neither is exact in binary.
double RoundMoney(double value);
// True when the two amounts are equal after rounding.
bool SameMoney(double a, double b);
