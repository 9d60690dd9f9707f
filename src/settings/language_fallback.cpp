// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/language_fallback.h"

#include <string>

#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "settings/ini_content.h"
#include "settings/language_keys.h"
#include "settings/numbered_key.h"
#include "settings/settings_location.h"

namespace quellon {

namespace {

constexpr std::string_view kEnglish = "en";

std::string LocaleOf(const QString& languageFile) {
    return FoldedName(
        ReadIniStringQuietly(languageFile, "language", kLocaleKey).value_or(std::string()));
}

}  // namespace

std::optional<QString> ShippedFallbackFile(const QString& programFolder,
                                           const QString& languageFile) {
    if (programFolder.isEmpty()) {
        return std::nullopt;
    }
    const std::string wanted = LocaleOf(languageFile);
    const QString settings = SettingsFilePath(programFolder);
    std::optional<QString> english;
    for (int n = 0; n < kLanguageCount; ++n) {
        const std::optional<std::string> name =
            ReadIniStringQuietly(settings, "SYSTEM", NumberedKey("lang", n));
        if (!name) {
            continue;
        }
        QString shipped = LanguageFileFor(programFolder, AnsiToUnicode(*name));
        const std::string locale = LocaleOf(shipped);
        if (!wanted.empty() && locale == wanted) {
            return shipped;
        }
        if (!english && locale == kEnglish) {
            english = std::move(shipped);
        }
    }
    return english;
}

}  // namespace quellon
