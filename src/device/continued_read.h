// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "device/device_image.h"
#include "device/device_reader.h"

namespace quellon {

class InstrumentChannel;

// How the instrument's memory starts: its first block's marker, header and
// first record, as read from the instrument.
class MemoryStart {
public:
    explicit MemoryStart(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    // True when image starts with the same bytes.
    bool Matches(const DeviceImageArray& image) const;
    // False when the first bytes of an image already differ from the start;
    // true when they agree as far as both go, so the whole image may match.
    bool MayMatch(std::span<const std::uint8_t> head) const;

private:
    std::vector<std::uint8_t> bytes_;
};

// Finds the newest earlier read whose image starts as the memory does; nullptr
// when there is none. The image it gives stays valid until the read returns.
using EarlierImageSearch = std::function<const DeviceImageArray*(const MemoryStart& start)>;

// Reads the memory as a full read would, but takes what an earlier read already
// holds. The instrument only appends series until it is cleared, so:
// - the newest earlier image that starts as the memory does is taken;
// - every block of it is checked against the instrument: its header (marker to
//   sensor code), its first and its last record. The read goes on from the first
//   register of the first block that differs, or, when all match, from the
//   register where the earlier image's blocks end;
// - the image is the earlier image's bytes before that register and the
//   registers read from it on, 255 beyond the end mark.
// Any doubt (no earlier image, a block that runs past the image's end, an end
// mark inside the part taken, a read error during the check) means a full read.
// A stop ends the read at once, as it ends a full read.
DeviceReadResult ReadDeviceMemoryContinuing(InstrumentChannel& channel, DeviceImageArray& image,
                                            const EarlierImageSearch& earlier, bool serviceDump,
                                            ReadProgress& progress);

}  // namespace quellon
