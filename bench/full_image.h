// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

#include "device/image_builder.h"
#include "device/measurement_block.h"

namespace quellon::bench {

// A series of all eight channels, one record a minute from `month` 2012
// (every tenth flow below the sensor's range and every 25th pressure out of
// range, so its lines have gaps).
inline test::BlockSpec AllChannels(std::size_t records, int month) {
    test::BlockSpec all;
    all.ValueCount = 8;
    all.ChannelMask = 0xFF;
    all.SensorCode = 4;
    all.PipeDiameter = 320;
    for (std::size_t r = 0; r < records; ++r) {
        const auto f = static_cast<float>(r % 100);
        const int minute = static_cast<int>(r % 60), hour = static_cast<int>(r / 60 % 24);
        const int day = 1 + static_cast<int>(r / 1440);
        all.Records.push_back(
            {test::PackTimeStamp(day, month, 2012, hour, minute, 0),
             {10 + f / 10, r % 10 == 0 ? 0.0f : 40 + f / 5, 20 + f / 20, 20 + f / 25, 5 + f / 10,
              8 + f / 10, f / 10, r % 25 == 0 ? 3.0f : 4 + f / 7}});
    }
    return all;
}

// A full image: three short series, then one with all eight channels that
// fills the rest of the memory (every tenth flow below the sensor's range and
// every 25th pressure out of range, so its lines have gaps).
inline DeviceImageArray FullImage(std::size_t& largestRecords) {
    test::ImageBuilder builder;
    for (int s = 0; s < 3; ++s) {
        test::BlockSpec small;
        small.ValueCount = 2;
        small.ChannelMask = 0x06;
        small.SensorCode = 3;
        small.PipeDiameter = 250;
        for (int r = 0; r < 20; ++r) {
            small.Records.push_back({test::PackTimeStamp(1, 2, 2012, 8, r, 0), {40.0f, 20.0f}});
        }
        builder.Add(small);
    }
    const std::size_t records =
        (kDeviceDataBytes - builder.Position() - kBlockHeaderBytes) / (4 + 4 * 8);
    builder.Add(AllChannels(records, 3));
    largestRecords = records;
    return builder.Image();
}

// A full image of two series like the large one above, each half the memory,
// the second starting a month after the first: the two largest series a
// comparison can take from one memory.
inline DeviceImageArray TwoSeriesFullImage(std::size_t& recordsEach) {
    test::ImageBuilder builder;
    recordsEach = (kDeviceDataBytes - 2 * kBlockHeaderBytes) / 2 / (4 + 4 * 8);
    test::BlockSpec before = AllChannels(recordsEach, 3);
    before.MeasuringPoint = "Before repair";
    test::BlockSpec after = AllChannels(recordsEach, 4);
    after.MeasuringPoint = "After repair";
    builder.Add(before);
    builder.Add(after);
    return builder.Image();
}

}  // namespace quellon::bench
