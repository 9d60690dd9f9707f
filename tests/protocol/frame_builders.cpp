// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/frame_builders.h"

#include "protocol/instrument_channel.h"

namespace quellon::test {

// Builds 13-byte answers for the tests, intact or deliberately damaged. AnswerFrame computes the
// CRC on a copy shifted to index 1, as Crc16 needs, but returns the frame from index 0. The other
// two build on such frames, one with fixed letters, one by spoiling the CRC.
std::vector<std::uint8_t> AnswerFrame(std::uint32_t value, std::uint8_t first, std::uint8_t second,
                                      std::uint16_t reg) {
    FrameBuffer buffer{};
    const std::vector<std::uint8_t> body{0x30,
                                         0x31,
                                         first,
                                         second,
                                         HighByte(reg),
                                         LowByte(reg),
                                         static_cast<std::uint8_t>(value >> 24),
                                         static_cast<std::uint8_t>(value >> 16),
                                         static_cast<std::uint8_t>(value >> 8),
                                         static_cast<std::uint8_t>(value)};
    std::copy(body.begin(), body.end(), buffer.begin() + 1);
    // The 0 fills the CRC's place while it is computed.
    const auto crc = static_cast<std::uint16_t>(Crc16(buffer, 10, 0));
    // Built in one piece: growing a copy of the body trips a false array-bounds
    // warning of GCC 12 at -O2.
    std::vector<std::uint8_t> frame(13);
    std::copy(body.begin(), body.end(), frame.begin());
    frame[10] = HighByte(crc);
    frame[11] = LowByte(crc);
    frame[12] = 0x0D;
    return frame;
}

std::vector<std::uint8_t> AckErrorFrame(std::uint16_t reg) {
    return AnswerFrame(0, 'A', 'K', reg);
}

std::vector<std::uint8_t> WithBadCrc(std::vector<std::uint8_t> frame) {
    // Flips the lowest bit of the CRC's low byte, so 0xE73A becomes 0xE73B. The frame needs at
    // least 12 bytes; the caller's copy stays intact.
    frame[11] ^= 0x01;
    return frame;
}

}  // namespace quellon::test
