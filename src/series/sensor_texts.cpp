// SPDX-License-Identifier: GPL-3.0-or-later
#include "series/sensor_texts.h"

#include "series/cached_texts.h"
#include "settings/language_keys.h"
#include "settings/language_texts.h"
#include "settings/numbered_key.h"

namespace quellon {

namespace {

// Chooses between a flow sensor's own numbered text and a neutral one: HasTexts admits the codes
// from kFirstSensorCode to kLastSensorCode, and for the others no numbered key is asked for, the
// name taking in the code's digits instead.
bool HasTexts(int code) {
    return code >= kFirstSensorCode && code <= kLastSensorCode;
}

}  // namespace

std::string SensorText(int code, CachedTexts& texts) {
    return HasTexts(code) ? texts.Csv(NumberedKey("sensor", code))
                          : WithValue(texts.Csv("sensor_other"), std::to_string(code));
}

std::string SensorRangeText(int code, CachedTexts& texts) {
    return HasTexts(code) ? texts.Csv(NumberedKey("bereich", code)) : texts.Csv("bereich_other");
}

}  // namespace quellon
