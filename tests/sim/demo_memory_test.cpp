// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "sim/demo_memory.h"

namespace quellon {
namespace {

struct Series {
    std::string MeasuringPoint;
    std::uint8_t ChannelMask = 0;
    std::uint8_t ValueCount = 0;
    int Records = 0;
    std::vector<std::vector<float>> Values;
    std::vector<std::uint32_t> Stamps;
};

// The packed time stamp (minute, second, month, hour, day, year from bit 0
// up) rearranged so that later times compare greater.
std::uint64_t Chronological(std::uint32_t w) {
    const std::uint64_t minute = w & 63, second = (w >> 6) & 63, month = (w >> 12) & 15,
                        hour = (w >> 16) & 31, day = (w >> 21) & 31, year = (w >> 26) & 63;
    return ((((year * 16 + month) * 32 + day) * 32 + hour) * 64 + minute) * 64 + second;
}

// Walks the blocks as a reader of the image does: marker, 36-byte header,
// records of a time stamp and 4-byte values.
std::vector<Series> Walk(const std::vector<std::uint8_t>& image, std::size_t& end) {
    std::vector<Series> all;
    std::size_t p = 0;
    auto little32 = [&](std::size_t at) {
        return std::uint32_t{image[at]} | std::uint32_t{image[at + 1]} << 8 |
               std::uint32_t{image[at + 2]} << 16 | std::uint32_t{image[at + 3]} << 24;
    };
    while (p + 38 <= image.size() && image[p] == 0xDA && image[p + 1] == 0xDA) {
        Series s;
        s.MeasuringPoint.assign(image.begin() + static_cast<long>(p) + 2,
                                image.begin() + static_cast<long>(p) + 18);
        s.Records = image[p + 32] | image[p + 33] << 8;
        s.ValueCount = image[p + 35];
        s.ChannelMask = image[p + 36];
        p += 38;
        for (int r = 0; r < s.Records; ++r) {
            s.Stamps.push_back(little32(p));
            p += 4;
            std::vector<float> values;
            for (int v = 0; v < s.ValueCount; ++v) {
                values.push_back(std::bit_cast<float>(little32(p)));
                p += 4;
            }
            s.Values.push_back(values);
        }
        all.push_back(s);
    }
    end = p;
    return all;
}

TEST(DemoMemory, SeveralRealisticSeriesThenErasedMemory) {
    const std::vector<std::uint8_t> image = BuildDemoMemory();
    ASSERT_EQ(image.size(), kSimMemoryBytes);
    std::size_t end = 0;
    const std::vector<Series> series = Walk(image, end);

    ASSERT_GE(series.size(), 3u);
    for (std::size_t i = end; i < image.size(); ++i) {
        ASSERT_EQ(image[i], 0xFF) << "position " << i;
    }
    for (const Series& s : series) {
        SCOPED_TRACE(s.MeasuringPoint);
        EXPECT_GT(s.Records, 10);
        EXPECT_EQ(s.ValueCount, std::popcount(s.ChannelMask));
        for (std::size_t r = 0; r < s.Values.size(); ++r) {
            // Time stamps: valid fields, strictly increasing within a series.
            const std::uint32_t w = s.Stamps[r];
            EXPECT_LT(w & 63, 60u);
            EXPECT_LT((w >> 6) & 63, 60u);
            EXPECT_GE((w >> 12) & 15, 1u);
            EXPECT_LE((w >> 12) & 15, 12u);
            EXPECT_LT((w >> 16) & 31, 24u);
            EXPECT_GE((w >> 21) & 31, 1u);
            if (r > 0) {
                EXPECT_GT(Chronological(w), Chronological(s.Stamps[r - 1]));
            }
            for (const float v : s.Values[r]) {
                EXPECT_TRUE(std::isfinite(v));
            }
        }
    }
}

TEST(DemoMemory, ValuesAreInTheRangesOfTheirChannels) {
    const std::vector<std::uint8_t> image = BuildDemoMemory();
    std::size_t end = 0;
    const std::vector<Series> series = Walk(image, end);
    bool flowWithPt1000 = false;
    bool pressure = false;
    bool currentAndVoltage = false;
    for (const Series& s : series) {
        for (const std::vector<float>& record : s.Values) {
            int k = 0;
            for (int bit = 0; bit < 8; ++bit) {
                if ((s.ChannelMask & (1 << bit)) == 0) {
                    continue;
                }
                const float v = record[static_cast<std::size_t>(k++)];
                switch (1 << bit) {
                    case 0x02:  // flow sensor frequency, Hz
                        EXPECT_GT(v, 0.0f);
                        EXPECT_LT(v, 500.0f);
                        break;
                    case 0x04:
                    case 0x08:  // temperatures, °C
                        EXPECT_GT(v, -30.0f);
                        EXPECT_LT(v, 150.0f);
                        break;
                    case 0x80:  // pressure sensor current, mA
                        EXPECT_GE(v, 4.0f);
                        EXPECT_LE(v, 20.0f);
                        break;
                    default:
                        break;
                }
            }
        }
        flowWithPt1000 |= s.ChannelMask == (0x02 | 0x04);
        pressure |= (s.ChannelMask & 0x80) != 0 && (s.ChannelMask & 0x08) != 0;
        currentAndVoltage |= (s.ChannelMask & 0x30) != 0 && (s.ChannelMask & 0x40) != 0;
    }
    EXPECT_TRUE(flowWithPt1000);
    EXPECT_TRUE(pressure);
    EXPECT_TRUE(currentAndVoltage);
}

TEST(DemoMemory, SameImageEveryTime) {
    EXPECT_EQ(BuildDemoMemory(), BuildDemoMemory());
}

}  // namespace
}  // namespace quellon
