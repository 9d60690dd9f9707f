// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "device/device_image.h"

namespace quellon {

inline constexpr std::uint16_t kBlockMarker = 0xDADA;
inline constexpr std::size_t kBlockHeaderBytes = 38;  // marker included
inline constexpr std::size_t kTimeStampBytes = 4;
inline constexpr std::size_t kValueBytes = 4;

// The bits of a block's channel mask; a record's values belong to the set bits
// in ascending order.
enum ChannelBit : std::uint8_t {
    FrequencyChannel = 0x01,
    FlowChannel = 0x02,  // the flow sensor's frequency
    Pt1000Channel = 0x04,
    Pt100Channel = 0x08,
    Current020Channel = 0x10,
    Current420Channel = 0x20,
    VoltageChannel = 0x40,
    PressureChannel = 0x80,  // the pressure sensor's current
};

// Date and time of a record, unpacked from its four bytes; nothing is validated,
// so any field may hold a value no calendar has (day 0, month 15, ...).
struct RecordTimeStamp {
    int Minute = 0;
    int Second = 0;
    int Month = 0;
    int Hour = 0;
    int Day = 0;
    int Year = 2000;
};

// b0 is the first byte in the image (least significant).
RecordTimeStamp UnpackTimeStamp(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3);

// One measurement series as the walker found it in the image.
struct MeasurementBlock {
    std::size_t Position = 0;           // of the block marker
    std::string MeasuringPoint;         // 16 bytes, every byte kept (blanks, zeros)
    std::string CurrentUnitText;        // 6 bytes
    std::string VoltageUnitText;        // 6 bytes
    std::uint16_t PipeDiameterRaw = 0;  // tenths of a millimetre
    double PipeDiameter = 0;            // millimetres
    std::uint16_t RecordCountRaw = 0;   // as stored
    std::uint8_t GlycolByte = 0;
    std::uint8_t ValueCount = 0;
    std::uint8_t ChannelMask = 0;
    std::uint8_t SensorCode = 0;

    // Records the image really holds: the declared count, or fewer when the
    // records run past the end of the image (then Truncated is set). A count
    // whose high byte is 128 or more is negative as a signed 16-bit number and
    // gives no records.
    std::size_t RecordCount = 0;
    bool Truncated = false;

    std::size_t FirstRecord() const { return Position + kBlockHeaderBytes; }
    std::size_t RecordSize() const { return kTimeStampBytes + kValueBytes * ValueCount; }
    std::size_t RecordPosition(std::size_t index) const {
        return FirstRecord() + index * RecordSize();
    }
    // Position right after the last whole record: where the next marker is read.
    std::size_t End() const { return RecordPosition(RecordCount); }
};

// Reads the blocks of an image one after the other. Every reader of the image
// walks it with this class, so all of them agree on where blocks start and end,
// and none reads past element 65535:
// - the walk ends at the first position whose two bytes are not 0xDA 0xDA, or
//   where the marker or the 38-byte header would not fit before 65536;
// - a block whose records run past the end yields its whole records only, and
//   the walk ends after it;
// - a negative record count (high byte 128 or more) counts as no records and
//   the walk goes on right after the header.
class BlockWalker {
public:
    explicit BlockWalker(const DeviceImageArray& image) : image_(image) {}

    std::optional<MeasurementBlock> Next();

    // Where the next marker would be read.
    std::size_t Position() const { return position_; }

private:
    const DeviceImageArray& image_;
    std::size_t position_ = 0;
    bool finished_ = false;
};

}  // namespace quellon
