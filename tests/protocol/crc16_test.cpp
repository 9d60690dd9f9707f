// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "protocol/frame_builders.h"
#include "protocol/frame_crc.h"

namespace quellon {
namespace {

// Checks the frame CRC functions against known values and damaged frames. Message places bytes
// from index 1, the layout Crc16 and AppendCrc work on, while Received places a frame from index 0
// for CheckAnswerCrc. The tests go from the bare CRC, through requests completed by AppendCrc, to
// answers that must give 0 when intact and something else after a bit flip.
FrameBuffer Message(const std::vector<std::uint8_t>& bytes) {
    FrameBuffer buffer{};
    std::copy(bytes.begin(), bytes.end(), buffer.begin() + 1);
    return buffer;
}

TEST(Crc16, CatalogueCheckValueOverDigitsOneToNine) {
    FrameBuffer buffer = Message({'1', '2', '3', '4', '5', '6', '7', '8', '9'});
    EXPECT_EQ(Crc16(buffer, 9, 0) & 0xFFFF, 0xFEE8);
}

TEST(Crc16, AugmentingWithTheCrcGivesZeroAndIsStoredBehindTheMessage) {
    FrameBuffer buffer = Message({'1', '2', '3', '4', '5', '6', '7', '8', '9'});
    // The third argument is stored high byte first behind the message: nine bytes fill 1..9, so
    // 0xFEE8 lands in 10 and 11.
    EXPECT_EQ(Crc16(buffer, 9, 0xFEE8) & 0xFFFF, 0);
    EXPECT_EQ(buffer[10], 0xFE);
    EXPECT_EQ(buffer[11], 0xE8);
}

TEST(Crc16, MessageLengthThatWouldOverrunTheBufferIsRefused) {
    FrameBuffer buffer{};
    // With a non-zero fill, a stray write of 0x12 or 0x34 or a cleared byte shows up in the
    // comparison with the copy.
    buffer.fill(0x55);
    const FrameBuffer before = buffer;
    EXPECT_EQ(Crc16(buffer, 14, 0x1234), -1);
    EXPECT_EQ(Crc16(buffer, -1, 0x1234), -1);
    EXPECT_EQ(buffer, before);
}

struct WorkedExample {
    const char* Name;
    std::vector<std::uint8_t> Body;  // request bytes 0..9
    std::uint16_t Crc;
};

class Crc16WorkedExample : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(Crc16WorkedExample, AppendCrcBuildsTheFrameOnTheWire) {
    const WorkedExample& example = GetParam();
    FrameBuffer request{};
    std::copy(example.Body.begin(), example.Body.end(), request.begin() + 1);

    EXPECT_EQ(AppendCrc(request), example.Crc);
    // Index 0 is left out: the body sits in 1..10, the CRC in 11 and 12 and the carriage return in
    // 13.
    std::vector<std::uint8_t> wire(request.begin() + 1, request.begin() + 14);
    std::vector<std::uint8_t> expected = example.Body;
    expected.push_back(HighByte(example.Crc));
    expected.push_back(LowByte(example.Crc));
    expected.push_back(0x0D);
    EXPECT_EQ(wire, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Crc16WorkedExample,
    ::testing::Values(
        WorkedExample{"ReadRegister5", {0x30, 0x31, 0x50, 0x4C, 0x00, 0x05, 0, 0, 0, 0}, 0xE73A},
        WorkedExample{"ReadRegister16", {0x30, 0x31, 0x50, 0x4C, 0x00, 0x10, 0, 0, 0, 0}, 0x6121},
        WorkedExample{"WriteTime123045",
                      {0x30, 0x31, 0x70, 0x4C, 0x00, 0x05, 0x00, 0x0C, 0x1E, 0x2D},
                      0x23EB}),
    [](const auto& param) { return std::string(param.param.Name); });

FrameBuffer Received(const std::vector<std::uint8_t>& frame) {
    FrameBuffer answer{};
    std::copy(frame.begin(), frame.end(), answer.begin());
    return answer;
}

TEST(CheckAnswerCrcTest, IntactAnswerGivesZero) {
    EXPECT_EQ(CheckAnswerCrc(
                  Received({0x30, 0x31, 0x50, 0x4C, 0x00, 0x05, 0, 0, 0, 0, 0xE7, 0x3A, 0x0D})),
              0);
}

TEST(CheckAnswerCrcTest, AnySingleFlippedBitInBytesZeroToElevenIsDetected) {
    const std::vector<std::uint8_t> intact = test::AnswerFrame(0x12345678);
    // Twelve bytes of eight bits give 96 damaged frames, including flips in the CRC itself at 10
    // and 11. Byte 12, the carriage return, is outside the CRC.
    for (int byte = 0; byte < 12; ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<std::uint8_t> damaged = intact;
            damaged[byte] ^= static_cast<std::uint8_t>(1u << bit);
            EXPECT_NE(CheckAnswerCrc(Received(damaged)), 0) << "byte " << byte << " bit " << bit;
        }
    }
}

TEST(CheckAnswerCrcTest, RequestCrcDependsOnlyOnBytesZeroToNine) {
    FrameBuffer request{};
    // Leaves 0xAA at index 0 and in 11..13. The CRC must still equal that of the zero-filled
    // ReadRegister5 example, so old bytes there don't leak into it.
    request.fill(0xAA);
    const std::vector<std::uint8_t> body{0x30, 0x31, 0x50, 0x4C, 0x00, 0x05, 0, 0, 0, 0};
    std::copy(body.begin(), body.end(), request.begin() + 1);
    EXPECT_EQ(AppendCrc(request), 0xE73A);
    EXPECT_EQ(request[13], 0x0D);
}

}  // namespace
}  // namespace quellon
