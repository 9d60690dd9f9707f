// SPDX-License-Identifier: GPL-3.0-or-later
#include "series/number_forms.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace quellon {

// Writes numbers as text in fixed forms and rounds values to one or two decimals. The two forms
// for fractions use to_chars, so the locale cannot change their point.
std::string PaddedNumber(long long value, int digits) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*lld", digits, value);
    return buffer;
}

std::string FixedThreeDecimals(double value, char decimalSeparator) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    }
    // Rounding to nearest would round exact halves to even; write more digits
    // than any double can need near a three-decimal half and round the digit
    // string ourselves. to_chars, unlike printf, never takes the C library's
    // decimal point from the locale.
    char buffer[400];
    // At most 309 digits before the point and 40 after it, which fits the buffer.
    const std::to_chars_result written = std::to_chars(
        buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, 40);
    std::string digits(buffer, written.ptr);
    const std::size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    std::string fraction = digits.substr(point + 1, 3);
    // The fourth decimal decides: 0.0625 becomes 0.063, and -0.0625 becomes -0.063.
    if (digits[point + 4] >= '5') {
        std::string all = whole + fraction;
        std::size_t i = all.size();
        while (i > 0 && all[i - 1] == '9') {
            all[--i] = '0';
        }
        // All digits were nines: 9.9996 gives "9999", then "0000", then "10000", split again into
        // "10" and "000".
        if (i == 0) {
            all.insert(all.begin(), '1');
        } else {
            ++all[i - 1];
        }
        whole = all.substr(0, all.size() - 3);
        fraction = all.substr(all.size() - 3);
    }
    // Tested after rounding, so -0.0004 becomes "0.000".
    const bool zero = whole.find_first_not_of('0') == std::string::npos &&
                      fraction.find_first_not_of('0') == std::string::npos;
    std::string out = (value < 0 && !zero) ? "-" : "";
    out += whole;
    out += decimalSeparator;
    out += fraction;
    return out;
}

std::string SignedNumberForm(double value) {
    char buffer[64];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, written.ptr);
    for (char& c : text) {
        if (c == 'e') {
            c = 'E';
        }
    }
    // The minus is taken off first, so that -0.25 also loses its zero and becomes "-.25". Negative
    // zero ends as " 0".
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        text.erase(0, 1);
    }
    if (text.size() > 1 && text[0] == '0' && text[1] == '.') {
        text.erase(0, 1);
    }
    if (text == "0") {
        return " 0";
    }
    return (negative ? "-" : " ") + text;
}

// A negative half also goes up: -0.125 gives -0.12.
double RoundToHundredths(double value) {
    return std::floor(value * 100 + 0.5) / 100;
}

double RoundToTenths(double value) {
    return std::floor(value * 10 + 0.5) / 10;
}

}  // namespace quellon
