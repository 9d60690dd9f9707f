// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quellon {

// The program's copy of the instrument's data memory, one byte value per element.
// Only elements 0..65535 ever receive data (from a read or a data file); the last
// element stays 0 and exists so that positions 0..65536 are addressable.
inline constexpr std::size_t kDeviceImageElements = 65537;
inline constexpr std::size_t kDeviceDataBytes = 65536;

using DeviceImageArray = std::array<std::uint8_t, kDeviceImageElements>;

}  // namespace quellon
