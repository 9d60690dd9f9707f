// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace quellon {

// Size of the instrument's data memory as the simulator serves it.
inline constexpr std::size_t kSimMemoryBytes = 65536;

// A 65536-byte memory image with several realistic measurement series (flow
// with a Pt1000 probe, flow of a glycol mixture with a Pt100 probe, Pt100 with
// a pressure sensor, a 4-20 mA current with a 0-10 V input), laid out as
// the instrument stores them; every byte after the last series is 0xFF. The
// same call always gives the same image.
std::vector<std::uint8_t> BuildDemoMemory();

}  // namespace quellon
