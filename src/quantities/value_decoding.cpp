// SPDX-License-Identifier: GPL-3.0-or-later
#include "quantities/value_decoding.h"

#include <cmath>

namespace quellon {

double DecodeSingle(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    const double sign = b3 >= 128 ? -1.0 : 1.0;
    const int exponent = (b3 % 128) * 2 + (b2 >= 128 ? 1 : 0) - 127;
    const std::int32_t mantissa = ((b2 % 128) * 256 + b1) * 256 + b0;
    double value = mantissa / 8388608.0;  // 2^23
    value = value + 1;
    value = std::ldexp(value, exponent);
    return value * sign;
}

}  // namespace quellon
