// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace quellon {

// The number forms of the CSV file. All return Windows-1252 bytes.

// A whole number padded with leading zeros to at least `digits` digits ("0000",
// "00"); longer numbers are written in full ("10000").
std::string PaddedNumber(long long value, int digits);

// Exactly three decimals, at least one digit before the separator, no grouping
// ("0.000"). Halfway cases round away from zero; a result that rounds to zero has
// no minus sign.
std::string FixedThreeDecimals(double value, char decimalSeparator);

// The invariant form used for numbered keys and some header cells: "." as the
// point, up to 15 significant digits, no zero before the point of a fraction, a
// blank in front of a number that is not negative (" 25", " 25.4", " .5", "-1").
std::string SignedNumberForm(double value);

// floor(x * 100 + 0.5) / 100 and floor(x * 10 + 0.5) / 10: halves go up.
double RoundToHundredths(double value);
double RoundToTenths(double value);

}  // namespace quellon
