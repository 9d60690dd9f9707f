// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/language_texts.h"

#include <utility>

namespace quellon {

LanguageTexts::LanguageTexts(const IniAccess& ini, QString languageFilePath)
    : ini_(ini), path_(std::move(languageFilePath)) {}

std::string LanguageTexts::Text(std::string_view section, std::string_view key) const {
    return ini_.ReadIniString(path_, section, key);
}

std::string WithValue(std::string text, std::string_view value) {
    if (const auto at = text.find("%1"); at != std::string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

}  // namespace quellon
