// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "device/image_builder.h"
#include "device/measurement_block.h"

namespace quellon {
namespace {

using test::BlockSpec;
using test::ImageBuilder;
using test::PackTimeStamp;
using test::RecordSpec;

// Bytes holds the stamp as it lies in memory, lowest byte first, so Bytes[0] carries bits 0-7 of
// the word w. Expected is filled in the order minute, second, month, hour, day, year, which
// follows the bit layout and not the usual way of writing a date.
struct StampCase {
    std::array<std::uint8_t, 4> Bytes;
    RecordTimeStamp Expected;
};

class TimeStampTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(TimeStampTest, UnpacksEveryField) {
    const auto& [b, e] = GetParam();
    const RecordTimeStamp s = UnpackTimeStamp(b[0], b[1], b[2], b[3]);
    EXPECT_EQ(s.Minute, e.Minute);
    EXPECT_EQ(s.Second, e.Second);
    EXPECT_EQ(s.Month, e.Month);
    EXPECT_EQ(s.Hour, e.Hour);
    EXPECT_EQ(s.Day, e.Day);
    EXPECT_EQ(s.Year, e.Year);
}

// Expected fields worked out from the bit layout by hand:
// minute 0-5, second 6-11, month 12-15, hour 16-20, day 21-25, year-2000 26-31.
INSTANTIATE_TEST_SUITE_P(
    Stamps, TimeStampTest,
    ::testing::Values(
        // Nothing is validated: all zero is day 0, month 0, 2000.
        StampCase{{0x00, 0x00, 0x00, 0x00}, {0, 0, 0, 0, 0, 2000}},
        // Every field at its maximum.
        StampCase{{0xFF, 0xFF, 0xFF, 0xFF}, {63, 63, 15, 31, 31, 2063}},
        // 15.06.2012 12:30:45: w = 30 | 45<<6 | 6<<12 | 12<<16 | 15<<21 | 12<<26 = 0x31EC6B5E.
        StampCase{{0x5E, 0x6B, 0xEC, 0x31}, {30, 45, 6, 12, 15, 2012}},
        // Bits that cross byte borders: second 1 (bit 6) and day 1 (bit 21).
        StampCase{{0x40, 0x00, 0x20, 0x00}, {0, 1, 0, 0, 1, 2000}},
        // Month 15 alone (bits 12-15) and year 2001 alone (bit 26).
        StampCase{{0x00, 0xF0, 0x00, 0x04}, {0, 0, 15, 0, 0, 2001}}));

// A round trip: PackTimeStamp takes day, month, year, hour, minute, second, and unpacking must
// give the same values back. 2063 is the last year that fits, since the six year bits count from
// 2000 (63 + 2000).
TEST(TimeStampTest, AgreesWithThePackingOfTheInstrument) {
    const auto b = PackTimeStamp(31, 12, 2063, 23, 59, 58);
    const RecordTimeStamp s = UnpackTimeStamp(b[0], b[1], b[2], b[3]);
    EXPECT_EQ(s.Day, 31);
    EXPECT_EQ(s.Month, 12);
    EXPECT_EQ(s.Year, 2063);
    EXPECT_EQ(s.Hour, 23);
    EXPECT_EQ(s.Minute, 59);
    EXPECT_EQ(s.Second, 58);
}

// Runs one walk to its end and returns the blocks in image order. The loop stops at the first
// empty result of Next, and the call after it checks that a finished walker does not start again
// or find a later block.
std::vector<MeasurementBlock> Walk(const DeviceImageArray& image) {
    std::vector<MeasurementBlock> blocks;
    BlockWalker walker(image);
    while (auto b = walker.Next()) {
        blocks.push_back(*b);
    }
    EXPECT_FALSE(walker.Next().has_value()) << "a finished walk stays finished";
    return blocks;
}

// Makes a block whose mask 0x06 has two bits set, matching its two values, so a record takes 4 + 2
// * 4 = 12 bytes. With records 0 the block is a bare header, to which a test can add its own
// record size or count.
BlockSpec TwoValueBlock(std::size_t records) {
    BlockSpec b;
    b.ValueCount = 2;
    b.ChannelMask = 0x06;
    b.Records.assign(records, RecordSpec{{1, 2, 3, 4}, {1.0f, 2.0f}});
    return b;
}

TEST(BlockWalkerTest, ReadsEveryHeaderFieldByteForByte) {
    BlockSpec blockLayout;
    // The explicit length 16 keeps the zero bytes in the string; without it the text would end at
    // "Pump". The same holds for the 6 bytes of CurrentUnitText.
    blockLayout.MeasuringPoint = std::string("Pump\0 A  \xE4\xF6 end\0", 16);
    blockLayout.CurrentUnitText = std::string("l/s\0 \xB0", 6);
    blockLayout.VoltageUnitText = "m3/h  ";
    blockLayout.PipeDiameter = 0x0105;  // 261 tenths
    blockLayout.GlycolByte = 0x9E;
    blockLayout.ValueCount = 3;
    blockLayout.ChannelMask = 0x86;
    blockLayout.SensorCode = 11;
    blockLayout.Records.assign(2, RecordSpec{{}, {1, 2, 3}});
    const auto blocks = Walk(ImageBuilder().Add(blockLayout).Image());

    ASSERT_EQ(blocks.size(), 1u);
    const MeasurementBlock& b = blocks[0];
    EXPECT_EQ(b.Position, 0u);
    EXPECT_EQ(b.MeasuringPoint, blockLayout.MeasuringPoint);
    EXPECT_EQ(b.CurrentUnitText, blockLayout.CurrentUnitText);
    EXPECT_EQ(b.VoltageUnitText, blockLayout.VoltageUnitText);
    EXPECT_EQ(b.PipeDiameterRaw, 261);
    EXPECT_DOUBLE_EQ(b.PipeDiameter, 26.1);
    EXPECT_EQ(b.RecordCountRaw, 2);
    EXPECT_EQ(b.RecordCount, 2u);
    EXPECT_FALSE(b.Truncated);
    EXPECT_EQ(b.GlycolByte, 0x9E);
    EXPECT_EQ(b.ValueCount, 3);
    EXPECT_EQ(b.ChannelMask, 0x86);
    EXPECT_EQ(b.SensorCode, 11);
    EXPECT_EQ(b.FirstRecord(), 38u);
    EXPECT_EQ(b.RecordSize(), 16u);
    EXPECT_EQ(b.End(), 38u + 2 * 16);
}

TEST(BlockWalkerTest, ImageWithoutMarkerHoldsNoBlocks) {
    ImageBuilder erased;  // all 255, as an instrument without series reads
    EXPECT_TRUE(Walk(erased.Image()).empty());
    // A marker is two bytes 0xDA in a row. One such byte beside another value must not count,
    // whichever of the two comes first.
    EXPECT_TRUE(Walk(ImageBuilder().Raw({0xDA, 0xDB}).Image()).empty());
    EXPECT_TRUE(Walk(ImageBuilder().Raw({0xDB, 0xDA}).Image()).empty());
    DeviceImageArray zeros{};
    EXPECT_TRUE(Walk(zeros).empty());
}

TEST(BlockWalkerTest, BlocksFollowEachOtherWhateverTheAlignment) {
    BlockSpec empty;  // RecordCount 0: marker and header only
    // The bare header before it puts this block at 38, which is no multiple of 4. Its three 8-byte
    // records then end at 38 + 38 + 24 = 100, where the third block must start.
    BlockSpec odd = TwoValueBlock(0);
    odd.ValueCount = 1;  // 8-byte records
    odd.Records.assign(3, RecordSpec{{1, 2, 3, 4}, {1.0f}});
    ImageBuilder builder;
    builder.Add(empty).Add(odd).Add(TwoValueBlock(5));
    const auto blocks = Walk(builder.Image());

    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].Position, 0u);
    EXPECT_EQ(blocks[0].RecordCount, 0u);
    EXPECT_EQ(blocks[1].Position, 38u);
    EXPECT_EQ(blocks[1].RecordCount, 3u);
    EXPECT_EQ(blocks[2].Position, 38u + 38 + 3 * 8);
    EXPECT_EQ(blocks[2].RecordCount, 5u);
    EXPECT_EQ(blocks[2].End(), builder.Position());
}

TEST(BlockWalkerTest, NegativeRecordCountGivesNoRecordsAndTheWalkGoesOn) {
    // As signed 16-bit numbers these are -32768, -32767 and -1. RecordCountRaw keeps the unsigned
    // value, RecordCount becomes 0, and the next block follows straight after the header. Nothing
    // was cut off, so Truncated stays false.
    for (int count : {0x8000, 0x8001, 0xFFFF}) {
        BlockSpec bad = TwoValueBlock(0);
        bad.RecordCountOverride = count;
        const auto blocks = Walk(ImageBuilder().Add(bad).Add(TwoValueBlock(1)).Image());
        ASSERT_EQ(blocks.size(), 2u) << count;
        EXPECT_EQ(blocks[0].RecordCountRaw, count);
        EXPECT_EQ(blocks[0].RecordCount, 0u);
        EXPECT_FALSE(blocks[0].Truncated);
        EXPECT_EQ(blocks[1].Position, 38u);
    }
}

TEST(BlockWalkerTest, RecordsPastTheEndYieldOnlyWholeRecordsAndEndTheWalk) {
    BlockSpec big = TwoValueBlock(0);
    big.RecordCountOverride = 0x7FFF;
    ImageBuilder builder;
    builder.Add(big);
    // Whatever lies after the last whole record is not read as a block.
    const std::size_t whole = (kDeviceDataBytes - 38) / 12;
    builder.At(38 + whole * 12).Raw({0xDA, 0xDA});
    const auto blocks = Walk(builder.Image());

    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].RecordCount, whole);
    EXPECT_TRUE(blocks[0].Truncated);
    EXPECT_LE(blocks[0].End(), kDeviceDataBytes);
}

TEST(BlockWalkerTest, HeaderMustFitBeforeTheEndOfTheImage) {
    // Blocks always start at even positions; time-stamp-only fillers lead to the
    // position under test, where a block claims one record.
    for (const std::size_t at :
         {kDeviceDataBytes - 38, kDeviceDataBytes - 36, kDeviceDataBytes - 2}) {
        ImageBuilder builder;
        BlockSpec filler;
        std::size_t start = 0;
        // A filler of n 4-byte records ends at start + 38 + 4n. When that cannot hit the wanted
        // position, a bare header of 38 bytes in front shifts the start by 2 modulo 4, and the
        // division below leaves no remainder.
        if ((at - 38) % 4 != 0) {
            builder.Add(filler);
            start = 38;
        }
        filler.RecordCountOverride = static_cast<int>((at - start - 38) / 4);
        builder.Add(filler).At(at);
        BlockSpec last;
        last.RecordCountOverride = 1;
        builder.Add(last);

        const auto blocks = Walk(builder.Image());
        // At kDeviceDataBytes - 38 the header just fits and leaves no byte for the claimed record,
        // hence count 0 and Truncated. Two bytes further on there must be no block, and the last
        // one found is the filler.
        const bool fits = at + 38 <= kDeviceDataBytes;
        ASSERT_EQ(blocks.back().Position == at, fits) << at;
        if (fits) {
            EXPECT_EQ(blocks.back().RecordCount, 0u);
            EXPECT_TRUE(blocks.back().Truncated);
        }
    }
}

TEST(BlockWalkerTest, ImageFullOfMarkersEndsBeforeTheLastElement) {
    // Every byte 0xDA: each block claims the negative count 0xDADA, so it is a bare
    // header and the walk runs header after header up to the end of the image.
    DeviceImageArray image;
    image.fill(0xDA);
    image[kDeviceDataBytes] = 0;
    const auto blocks = Walk(image);
    ASSERT_EQ(blocks.size(), kDeviceDataBytes / 38);
    EXPECT_LE(blocks.back().End(), kDeviceDataBytes);
}

TEST(BlockWalkerTest, ZeroValueCountGivesTimeStampOnlyRecords) {
    BlockSpec stamps;
    // Four records of a stamp and no value take 4 * 4 = 16 bytes, so the next block starts at 54.
    stamps.Records.assign(4, RecordSpec{{9, 9, 9, 9}, {}});
    const auto blocks = Walk(ImageBuilder().Add(stamps).Add(TwoValueBlock(1)).Image());
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].RecordSize(), 4u);
    EXPECT_EQ(blocks[1].Position, 38u + 16);
}

}  // namespace
}  // namespace quellon
