// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/measurement_block.h"

namespace quellon {

RecordTimeStamp UnpackTimeStamp(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2,
                                std::uint8_t b3) {
    RecordTimeStamp s;
    s.Minute = b0 % 64;
    const int t = b1 * 4 + b0 / 64;
    s.Second = t % 64;
    s.Month = (t / 64) % 16;
    s.Hour = b2 % 32;
    const int u = b3 * 8 + b2 / 32;
    s.Day = u % 32;
    s.Year = 2000 + (u / 32) % 64;
    return s;
}

namespace {

std::string Bytes(const DeviceImageArray& image, std::size_t from, std::size_t count) {
    return {reinterpret_cast<const char*>(image.data() + from), count};
}

std::uint16_t Word(const DeviceImageArray& image, std::size_t from) {
    return static_cast<std::uint16_t>(image[from] | (image[from + 1] << 8));
}

}  // namespace

std::optional<MeasurementBlock> BlockWalker::Next() {
    const std::size_t p = position_;
    if (finished_ || p + kBlockHeaderBytes > kDeviceDataBytes ||
        (image_[p] << 8 | image_[p + 1]) != kBlockMarker) {
        finished_ = true;
        return std::nullopt;
    }

    MeasurementBlock b;
    b.Position = p;
    b.MeasuringPoint = Bytes(image_, p + 2, 16);
    b.CurrentUnitText = Bytes(image_, p + 18, 6);
    b.VoltageUnitText = Bytes(image_, p + 24, 6);
    b.PipeDiameterRaw = Word(image_, p + 30);
    b.PipeDiameter = b.PipeDiameterRaw / 10.0;
    b.RecordCountRaw = Word(image_, p + 32);
    b.GlycolByte = image_[p + 34];
    b.ValueCount = image_[p + 35];
    b.ChannelMask = image_[p + 36];
    b.SensorCode = image_[p + 37];

    const std::size_t declared = b.RecordCountRaw >= 0x8000 ? 0 : b.RecordCountRaw;
    const std::size_t fitting = (kDeviceDataBytes - b.FirstRecord()) / b.RecordSize();
    b.RecordCount = declared <= fitting ? declared : fitting;
    b.Truncated = declared > fitting;

    position_ = b.End();
    finished_ = b.Truncated;
    return b;
}

}  // namespace quellon
