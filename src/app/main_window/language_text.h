// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quellon {

// A text of the window's active language file (Windows-1252), looked up anew
// at every call so that it follows a language switch.
using LanguageText = std::function<std::string(std::string_view section, std::string_view key)>;

}  // namespace quellon
