// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quellon {

// Lengths of the four unit lists; their numbered keys ("flow 0".."flow 6" and the
// CSV unit names "flows 0".."flows 6", ...) follow these counts.
inline constexpr int kFlowUnitCount = 7;
inline constexpr int kTempUnitCount = 3;
inline constexpr int kSpeedUnitCount = 2;
inline constexpr int kPressureUnitCount = 6;

// Number of language buttons ("lang 0".."lang 5").
inline constexpr int kLanguageCount = 6;

// Sensor codes that have a sensor and a range text in the CSV export.
inline constexpr int kFirstSensorCode = 1;
inline constexpr int kLastSensorCode = 11;

// Key of section "language" that names the file's language for Qt's own texts
// (message box buttons, file dialogs): "de", "en", "nl".
inline constexpr std::string_view kLocaleKey = "locale";

struct LanguageKey {
    std::string_view Section;
    std::string Key;
};

// Every section and key a language file must hold, numbered keys expanded.
std::vector<LanguageKey> AllLanguageKeys();

// The texts of quellon's messages: its own sentences (section "cli") and the
// reasons of failed files and conversations it shares with the window.
std::vector<LanguageKey> CommandLineMessageKeys();

}  // namespace quellon
