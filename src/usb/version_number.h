// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>

namespace quellon {

// Version numbers in the adapter layer's bit layout: major in bits 16-23, minor
// in bits 8-15, build in bits 0-7. Parts outside 0..255 are clamped.
constexpr std::int32_t PackVersion(int major, int minor, int build) {
    const auto part = [](int v) { return static_cast<std::int32_t>(std::clamp(v, 0, 255)); };
    return part(major) << 16 | part(minor) << 8 | part(build);
}

// The adapter layer's own version, reported as its library version.
inline constexpr std::int32_t kUsbLayerVersion = PackVersion(1, 0, 0);

}  // namespace quellon
