// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace quellon {

// Status codes of the adapter layer's calls. 0 is success; callers only ever
// test for that, the other values tell a reader what went wrong.
inline constexpr std::int32_t kFtOk = 0;
inline constexpr std::int32_t kFtInvalidHandle = 1;  // no device is open under this handle
inline constexpr std::int32_t kFtDeviceNotFound =
    2;  // no listed device with that index/description
inline constexpr std::int32_t kFtDeviceNotOpened = 3;   // device found but it cannot be opened
inline constexpr std::int32_t kFtIoError = 4;           // the device tree could not be read
inline constexpr std::int32_t kFtInvalidParameter = 6;  // flags this call does not serve

// Flags of FtListDevices and FtOpenEx.
inline constexpr std::uint32_t kFtListNumberOnly = 0x80000000u;
inline constexpr std::uint32_t kFtListByIndex = 0x40000000u;
inline constexpr std::uint32_t kFtOpenByDescription = 2u;
inline constexpr std::uint32_t kFtListDescriptionByIndex = kFtListByIndex | kFtOpenByDescription;

}  // namespace quellon
