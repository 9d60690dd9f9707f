// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace quellon {

// A numbered key of the settings and language files: the prefix followed by the
// number in signed form, so the blank is the sign position ("lang 3", "flows-1").
std::string NumberedKey(std::string_view prefix, int n);

}  // namespace quellon
