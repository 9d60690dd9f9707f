// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/demo_memory.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <functional>
#include <string_view>

namespace quellon {

namespace {

using std::chrono::local_days;
using std::chrono::local_seconds;

constexpr std::uint8_t kFlowSensor = 0x02;
constexpr std::uint8_t kPt1000 = 0x04;
constexpr std::uint8_t kPt100 = 0x08;
constexpr std::uint8_t kCurrent420 = 0x20;
constexpr std::uint8_t kVoltage010 = 0x40;
constexpr std::uint8_t kPressure = 0x80;

struct SeriesHeader {
    std::string_view MeasuringPoint;  // up to 16 characters, padded with blanks
    std::string_view CurrentUnit;     // up to 6
    std::string_view VoltageUnit;     // up to 6
    std::uint16_t PipeDiameterTenthMm;
    std::uint8_t GlycolByte;
    std::uint8_t ChannelMask;
    std::uint8_t SensorCode;
    local_seconds Start;
    std::chrono::seconds Interval;
    std::uint16_t Records;
};

// Appends the bytes of one series: marker, 36-byte header, records.
class SeriesWriter {
public:
    explicit SeriesWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void Write(const SeriesHeader& header,
               const std::function<std::vector<float>(int)>& valuesOfRecord) {
        // One stored value per active channel.
        const auto valueCount = static_cast<std::uint8_t>(std::popcount(header.ChannelMask));
        out_.push_back(0xDA);
        out_.push_back(0xDA);
        Text(header.MeasuringPoint, 16);
        Text(header.CurrentUnit, 6);
        Text(header.VoltageUnit, 6);
        Little16(header.PipeDiameterTenthMm);
        Little16(header.Records);
        out_.push_back(header.GlycolByte);
        out_.push_back(valueCount);
        out_.push_back(header.ChannelMask);
        out_.push_back(header.SensorCode);
        for (int i = 0; i < header.Records; ++i) {
            Little32(TimeStamp(header.Start + i * header.Interval));
            std::vector<float> values = valuesOfRecord(i);
            values.resize(valueCount, 0.0f);
            for (const float value : values) {
                Little32(std::bit_cast<std::uint32_t>(value));
            }
        }
    }

private:
    void Text(std::string_view text, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            out_.push_back(static_cast<std::uint8_t>(i < text.size() ? text[i] : ' '));
        }
    }
    void Little16(std::uint16_t v) {
        out_.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out_.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void Little32(std::uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) {
            out_.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
        }
    }
    // Packed as minute | second << 6 | month << 12 | hour << 16 | day << 21 |
    // (year - 2000) << 26.
    static std::uint32_t TimeStamp(local_seconds t) {
        const auto day = std::chrono::floor<std::chrono::days>(t);
        const std::chrono::year_month_day date{day};
        const std::chrono::hh_mm_ss time{t - day};
        return static_cast<std::uint32_t>(time.minutes().count()) |
               static_cast<std::uint32_t>(time.seconds().count()) << 6 |
               static_cast<std::uint32_t>(static_cast<unsigned>(date.month())) << 12 |
               static_cast<std::uint32_t>(time.hours().count()) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned>(date.day())) << 21 |
               static_cast<std::uint32_t>(static_cast<int>(date.year()) - 2000) << 26;
    }

    std::vector<std::uint8_t>& out_;
};

// Small deterministic jitter in [-1, 1], so the series look measured.
class Jitter {
public:
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    std::uint32_t state_ = 20120907u;
};

float Wave(int i, float period) {
    return std::sin(static_cast<float>(i) * 6.2831853f / period);
}

}  // namespace

std::vector<std::uint8_t> BuildDemoMemory() {
    using namespace std::chrono_literals;
    using std::chrono::September;

    std::vector<std::uint8_t> image;
    image.reserve(kSimMemoryBytes);
    SeriesWriter writer(image);
    Jitter jitter;

    // District heating supply: flow sensor frequency (Hz) and Pt1000 temperature.
    writer.Write({"Heizung Vorlauf", "mA", "V", 531, 0, kFlowSensor | kPt1000, 4,
                  local_days{2012y / September / 3} + 8h, 20s, 180},
                 [&](int i) {
                     return std::vector<float>{48.0f + 6.0f * Wave(i, 90) + 0.3f * jitter.Next(),
                                               62.0f + 3.0f * Wave(i, 150) -
                                                   0.01f * static_cast<float>(i) +
                                                   0.05f * jitter.Next()};
                 });

    // Chilled water with 30 % glycol (type 1): flow and Pt100 temperature.
    writer.Write({"Kaeltekreis R3", "mA", "V", 825, 30 | 0x80, kFlowSensor | kPt100, 7,
                  local_days{2012y / September / 4} + 13h + 15min, 30s, 120},
                 [&](int i) {
                     return std::vector<float>{31.5f + 2.5f * Wave(i, 60) + 0.2f * jitter.Next(),
                                               6.5f + 0.8f * Wave(i, 45) + 0.05f * jitter.Next()};
                 });

    // Pressure line: Pt100 temperature and the 4-20 mA pressure sensor's current.
    writer.Write({"Druckleitung P2", "mA", "V", 409, 0, kPt100 | kPressure, 0,
                  local_days{2012y / September / 5} + 7h + 30min, 60s, 90},
                 [&](int i) {
                     return std::vector<float>{15.0f + 1.2f * Wave(i, 80) + 0.05f * jitter.Next(),
                                               11.5f + 0.8f * Wave(i, 30) + 0.05f * jitter.Next()};
                 });

    // A pump's analogue outputs: 4-20 mA scaled to m3/h, 0-10 V scaled to bar.
    writer.Write({"Pumpe 3 Analog", "m3/h", "bar", 1003, 0, kCurrent420 | kVoltage010, 0,
                  local_days{2012y / September / 6} + 10h, 60s, 60},
                 [&](int i) {
                     return std::vector<float>{12.4f + 1.5f * Wave(i, 40) + 0.1f * jitter.Next(),
                                               3.2f + 0.25f * Wave(i, 25) + 0.02f * jitter.Next()};
                 });

    image.resize(kSimMemoryBytes, 0xFF);
    return image;
}

}  // namespace quellon
