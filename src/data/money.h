#pragma once

// Amounts of money are doubles with up to four decimals. Every amount and balance is rounded
// here before it is stored or compared, so that 0.1 + 0.2 and 0.3 are the same amount.
namespace Money {

// Rounds half away from zero to four decimals, working on the shortest decimal text of the
// value (1.00005 -> 1.0001, -2.00005 -> -2.0001, 0.1 + 0.2 -> 0.3). Non-finite values are
// returned unchanged.
double round4(double value);

// The two amounts are the same after rounding to four decimals.
bool same(double a, double b);
bool isZero(double value);
// A value that can be an amount at all (not NaN, not infinite).
bool isValid(double value);

// The most a cashier may type: an amount of money, and a quantity (or any other count).
constexpr double kMaxAmount = 99999999.99;
constexpr double kMaxQuantity = 99999;

}
