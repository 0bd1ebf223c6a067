/*
 * Rounds amounts to four decimals by editing their decimal text rather than by arithmetic, and
 * builds the equality and zero tests on that rounding. round4 prints the shortest fixed text,
 * rounds at the fifth fraction digit half away from zero with a carry through the digit string,
 * then reads the result back.
 */
#include "data/money.h"
#include <charconv>
#include <cmath>
#include <string>

namespace Money {

double round4(double value)
{
    if (!std::isfinite(value))
        return value;
    // The shortest text that reads back as the same double is the decimal the value stands
    // for; rounding that text avoids the binary error of scaling by 10000.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc())
        return value;
    std::string text(buf, res.ptr);
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.erase(0, 1);
    const auto point = text.find('.');
    // Four or fewer fraction digits already fit, so 2.5 returns unchanged.
    if (point == std::string::npos || text.size() - point - 1 <= 4)
        return value;
    // Only the fifth fraction digit decides: 1.00005 has '5' there and rounds up, while 1.000049
    // has '4' and rounds down.
    const bool up = text[point + 5] >= '5';
    std::string digits = text.substr(0, point) + text.substr(point + 1, 4);
    if (up) {
        int i = int(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
        }
        // A carry past the top digit: 9.99995 gives digits 99999, every digit turns to 0, and the
        // inserted 1 makes 100000, read back as 10.0000.
        if (i < 0)
            digits.insert(digits.begin(), '1');
    }
    std::string rounded = digits.substr(0, digits.size() - 4) + "." + digits.substr(digits.size() - 4);
    double out = 0;
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), out);
    // A negative value that rounds to nothing comes back as +0.0, not -0.0.
    return negative && out != 0 ? -out : (out == 0 ? 0.0 : out);
}

bool same(double a, double b) { return round4(a) == round4(b); }

bool isZero(double value) { return round4(value) == 0; }

bool isValid(double value) { return std::isfinite(value); }

}
