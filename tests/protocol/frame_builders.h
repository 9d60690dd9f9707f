// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace quellon::test {

// Answer frames as the instrument sends them: "01", two letters, register,
// value most significant byte first, CRC-16 over bytes 0..9, carriage return.
std::vector<std::uint8_t> AnswerFrame(std::uint32_t value, std::uint8_t first = 'P',
                                      std::uint8_t second = 'L', std::uint16_t reg = 16);
// The acknowledge error "A" "K" with an intact CRC.
std::vector<std::uint8_t> AckErrorFrame(std::uint16_t reg = 16);
// The frame with one bit of its CRC flipped.
std::vector<std::uint8_t> WithBadCrc(std::vector<std::uint8_t> frame);

}  // namespace quellon::test
