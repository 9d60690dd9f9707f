// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/language_texts.h"

#include <optional>
#include <utility>

#include "settings/language_fallback.h"
#include "settings/language_keys.h"

namespace quellon {

LanguageTexts::LanguageTexts(const IniAccess& ini, QString languageFilePath)
    : ini_(ini), path_(std::move(languageFilePath)) {}

std::string LanguageTexts::Text(std::string_view section, std::string_view key) const {
    if (IsDesignedLanguageKey(section, key)) {
        return ini_.ReadIniString(path_, section, key);
    }
    if (std::optional<std::string> own = ReadIniStringQuietly(path_, section, key)) {
        return std::move(*own);
    }
    // The shipped files are read only for a text the file lacks.
    const std::optional<QString> shipped = ShippedFallbackFile(ini_.ProgramFolder(), path_);
    if (!shipped) {
        return {};
    }
    return ReadIniStringQuietly(*shipped, section, key).value_or(std::string());
}

std::string WithValue(std::string text, std::string_view value) {
    if (const auto at = text.find("%1"); at != std::string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

}  // namespace quellon
