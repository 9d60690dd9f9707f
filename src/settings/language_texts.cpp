// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/language_texts.h"

#include <utility>

namespace quellon {

LanguageTexts::LanguageTexts(const IniAccess& ini, QString languageFilePath)
    : ini_(ini), path_(std::move(languageFilePath)) {}

std::string LanguageTexts::Text(std::string_view section, std::string_view key) const {
    return ini_.ReadIniString(path_, section, key);
}

}  // namespace quellon
