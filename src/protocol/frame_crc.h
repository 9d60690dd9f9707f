// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace quellon {

// A request is built at indexes 1..13 (index 1 = the first byte on the wire),
// an answer is received into indexes 0..12; the room around them takes the
// CRC's augmentation.
using FrameBuffer = std::array<std::uint8_t, 16>;

inline constexpr std::uint8_t HighByte(std::uint16_t v) {
    return static_cast<std::uint8_t>(v / 256);
}
inline constexpr std::uint8_t LowByte(std::uint16_t v) {
    return static_cast<std::uint8_t>(v % 256);
}

// CRC-16 (polynomial 0x8005, no reflection, initial 0, no final XOR) in the
// augmented form over buffer[1..n]; stores the augmentation at n+1, n+2.
// Only the low 16 bits of the result are meaningful. n must be 0..13 so that
// the augmentation fits the buffer; any other n touches nothing and gives -1.
std::int32_t Crc16(FrameBuffer& buffer, int n, std::uint16_t augmentation);

// Puts the CRC of request bytes 0..9 (indexes 1..10) and the closing carriage
// return behind them; gives the CRC.
std::uint16_t AppendCrc(FrameBuffer& request);
// The check remainder of an answer (bytes 0..12 at indexes 0..12): 0 when its
// CRC field matches bytes 0..9.
std::uint16_t CheckAnswerCrc(const FrameBuffer& answer);

}  // namespace quellon
