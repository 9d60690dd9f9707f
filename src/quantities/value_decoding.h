// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace quellon {

// A stored 4-byte single-precision value, b0 the first byte in the image (least
// significant). Computed step by step in doubles with no special cases: exponent
// fields 0 and 255 use the same formula, so there is no zero, infinity or
// not-a-number (four zero bytes give 2^-127).
double DecodeSingle(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3);

}  // namespace quellon
