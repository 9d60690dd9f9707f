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

// Where a key comes from. The designed keys are those every language file
// written for the program's design holds; a missing one is reported. The keys
// added since (in the same sections and in section "cli") are missing from such
// files and are taken quietly from the shipped file of the language.
enum class KeyOrigin { Designed, Added };

struct LanguageKey {
    std::string_view Section;
    std::string Key;
    KeyOrigin Origin;
};

// Every section and key a shipped language file holds, numbered keys expanded.
std::vector<LanguageKey> AllLanguageKeys();

// Whether the key is one of the designed keys, names compared as the lookup
// compares them (without regard to case). A key that is not registered counts
// as added.
bool IsDesignedLanguageKey(std::string_view section, std::string_view key);

// The texts of quellon's messages: its own sentences (section "cli") and the
// reasons of failed files and conversations it shares with the window.
std::vector<LanguageKey> CommandLineMessageKeys();

}  // namespace quellon
