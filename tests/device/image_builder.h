// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "device/device_image.h"

namespace quellon::test {

// The four bytes of a record time stamp, packed as the instrument packs them.
inline std::array<std::uint8_t, 4> PackTimeStamp(int day, int month, int year, int hour, int minute,
                                                 int second) {
    const std::uint32_t w =
        static_cast<std::uint32_t>(minute) | static_cast<std::uint32_t>(second) << 6 |
        static_cast<std::uint32_t>(month) << 12 | static_cast<std::uint32_t>(hour) << 16 |
        static_cast<std::uint32_t>(day) << 21 | static_cast<std::uint32_t>(year - 2000) << 26;
    return {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
            static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 24)};
}

// The stored form of a value: IEEE single precision, least significant byte first.
inline std::array<std::uint8_t, 4> SingleBytes(float value) {
    const auto w = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
            static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 24)};
}

struct RecordSpec {
    std::array<std::uint8_t, 4> Stamp{};
    std::vector<float> Values;
};

struct BlockSpec {
    std::string MeasuringPoint = std::string(16, ' ');
    std::string CurrentUnitText = std::string(6, ' ');
    std::string VoltageUnitText = std::string(6, ' ');
    std::uint16_t PipeDiameter = 0;  // tenths of a millimetre
    std::uint8_t GlycolByte = 0;
    std::uint8_t ValueCount = 0;
    std::uint8_t ChannelMask = 0;
    std::uint8_t SensorCode = 0;
    std::vector<RecordSpec> Records;
    // Stored instead of the number of Records when set.
    int RecordCountOverride = -1;
};

// Builds an image the way the instrument fills its memory: blocks one after the
// other from position 0, the rest 255.
class ImageBuilder {
public:
    ImageBuilder() { image_.fill(255), image_[kDeviceDataBytes] = 0; }

    ImageBuilder& Add(const BlockSpec& b) {
        Byte(0xDA), Byte(0xDA);
        Text(b.MeasuringPoint, 16), Text(b.CurrentUnitText, 6), Text(b.VoltageUnitText, 6);
        Word(b.PipeDiameter);
        Word(static_cast<std::uint16_t>(b.RecordCountOverride >= 0 ? b.RecordCountOverride
                                                                   : b.Records.size()));
        Byte(b.GlycolByte), Byte(b.ValueCount), Byte(b.ChannelMask), Byte(b.SensorCode);
        for (const RecordSpec& r : b.Records) {
            Bytes(r.Stamp);
            for (float v : r.Values) {
                Bytes(SingleBytes(v));
            }
        }
        return *this;
    }

    // Raw bytes at the current position (for values no float gives, or damage).
    ImageBuilder& Raw(const std::vector<std::uint8_t>& bytes) {
        for (std::uint8_t b : bytes) {
            Byte(b);
        }
        return *this;
    }
    ImageBuilder& At(std::size_t position) {
        position_ = position;
        return *this;
    }

    std::size_t Position() const { return position_; }
    const DeviceImageArray& Image() const { return image_; }

private:
    void Byte(std::uint8_t b) {
        if (position_ < kDeviceDataBytes) {
            image_[position_] = b;
        }
        ++position_;
    }
    void Word(std::uint16_t w) {
        Byte(static_cast<std::uint8_t>(w)), Byte(static_cast<std::uint8_t>(w >> 8));
    }
    void Text(const std::string& s, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            Byte(i < s.size() ? static_cast<std::uint8_t>(s[i]) : ' ');
        }
    }
    void Bytes(const std::array<std::uint8_t, 4>& b) {
        for (std::uint8_t x : b) {
            Byte(x);
        }
    }

    DeviceImageArray image_{};
    std::size_t position_ = 0;
};

}  // namespace quellon::test
