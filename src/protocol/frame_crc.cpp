// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/frame_crc.h"

#include <algorithm>

namespace quellon {

std::int32_t Crc16(FrameBuffer& buffer, int n, std::uint16_t augmentation) {
    // Augmentation goes to n+1 and n+2, so n+2 must still be inside the buffer.
    if (n < 0 || n + 2 >= static_cast<int>(buffer.size())) {
        return -1;
    }
    buffer[n + 1] = HighByte(augmentation);
    buffer[n + 2] = LowByte(augmentation);

    // The register starts with the first two message bytes; every further byte
    // is shifted in bit by bit, most significant bit first.
    std::uint32_t reg = buffer[1] * 256u + buffer[2];
    for (int i = 3; i <= n + 2; ++i) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = (reg & 0x8000u) != 0;
            reg = ((reg << 1) | ((buffer[i] >> bit) & 1u)) & 0xFFFFu;
            if (top) {
                reg ^= 0x8005u;
            }
        }
    }
    return static_cast<std::int32_t>(reg);
}

std::uint16_t AppendCrc(FrameBuffer& request) {
    constexpr std::uint8_t kCarriageReturn = 0x0D;
    const auto crc = static_cast<std::uint16_t>(Crc16(request, 10, 0) & 0xFFFF);
    request[11] = HighByte(crc);
    request[12] = LowByte(crc);
    request[13] = kCarriageReturn;
    return crc;
}

std::uint16_t CheckAnswerCrc(const FrameBuffer& answer) {
    // Run over the answer's bytes 0..9 with its own CRC field as augmentation.
    FrameBuffer scratch{};
    std::copy_n(answer.begin(), 10, scratch.begin() + 1);
    const auto received = static_cast<std::uint16_t>(answer[10] * 256 + answer[11]);
    return static_cast<std::uint16_t>(Crc16(scratch, 10, received) & 0xFFFF);
}

}  // namespace quellon
