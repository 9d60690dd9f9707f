// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace quellon {

class CachedTexts;

// The name and the measuring range of the flow sensor with this code: the
// language file's texts of the code, or for a code without texts (0, above 11)
// neutral ones that name the code, so no missing text is reported in the
// middle of an export.
std::string SensorText(int code, CachedTexts& texts);
std::string SensorRangeText(int code, CachedTexts& texts);

}  // namespace quellon
