// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "device/device_image.h"

namespace quellon::fuzz {

// An image made from the fuzzer's bytes. The first byte chooses the layout: even
// puts the bytes at position 0 and leaves the rest 255 (erased memory), odd
// repeats them over the whole image (long chains of blocks). The last element is
// poisoned, so any read of it is reported. One image serves every run.
inline const DeviceImageArray& FuzzImage(const std::uint8_t* data, std::size_t size) {
    static DeviceImageArray* const kImage = [] {
        auto* heap = new DeviceImageArray;  // on the heap: ASan guards its end
        (*heap)[kDeviceDataBytes] = 0;
        ASAN_POISON_MEMORY_REGION(&(*heap)[kDeviceDataBytes], 1);
        return heap;
    }();
    std::fill_n(kImage->begin(), kDeviceDataBytes, std::uint8_t{255});
    if (size > 1) {
        const std::uint8_t* bytes = data + 1;
        const std::size_t n = size - 1;
        const bool repeat = (data[0] & 1) != 0;
        for (std::size_t i = 0; i < kDeviceDataBytes && (repeat || i < n); ++i) {
            (*kImage)[i] = bytes[i % n];
        }
    }
    return *kImage;
}

}  // namespace quellon::fuzz
