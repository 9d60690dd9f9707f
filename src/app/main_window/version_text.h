// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace quellon {

// A driver or library version (major in bits 16..23, minor in 8..15, build in
// 0..7) as "3.02.04".
inline std::string VersionText(std::int32_t version) {
    const auto v = static_cast<std::uint32_t>(version);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%02u.%02u", (v >> 16) & 0xFFu, (v >> 8) & 0xFFu,
                  v & 0xFFu);
    return text;
}

}  // namespace quellon
