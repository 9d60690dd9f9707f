// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include <QString>

#include "settings/ini_access.h"

namespace quellon {

// The interface texts of one language file. Every lookup reads the file anew, so
// a text always shows the file as it is now.
//
// A missing designed text (IsDesignedLanguageKey) has been reported through the
// dialogs and comes back empty, as ever. A text added since that the file lacks
// (or holds empty) comes quietly from the shipped file of the file's language,
// else from the shipped English one (ShippedFallbackFile, in the program's folder
// of the IniAccess), and is empty when that lacks it too: a language file written
// before the text was added still serves.
class LanguageTexts {
public:
    LanguageTexts(const IniAccess& ini, QString languageFilePath);

    std::string Text(std::string_view section, std::string_view key) const;

    const QString& Path() const { return path_; }
    const IniAccess& Ini() const { return ini_; }

private:
    const IniAccess& ini_;
    QString path_;
};

// A language text with `value` put in place of its "%1", where the words
// around a number differ from language to language.
std::string WithValue(std::string text, std::string_view value);

}  // namespace quellon
