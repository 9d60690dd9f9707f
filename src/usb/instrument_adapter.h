// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace quellon {

// The USB descriptions by which the instrument's adapter is recognised: its own
// and the factory description of its FT232R chip. Compared exactly.
inline constexpr std::array<std::string_view, 2> kInstrumentAdapterDescriptions = {
    "FT232R USB UART", "Hydrix Handmessgeraet"};

constexpr bool IsInstrumentAdapterDescription(std::string_view description) {
    return std::find(kInstrumentAdapterDescriptions.begin(), kInstrumentAdapterDescriptions.end(),
                     description) != kInstrumentAdapterDescriptions.end();
}

}  // namespace quellon
