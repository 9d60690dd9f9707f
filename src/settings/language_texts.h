// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include <QString>

#include "settings/ini_access.h"

namespace quellon {

// The interface texts of one language file. Every lookup reads the file anew, so
// a text always shows the file as it is now; a missing text has been reported
// through the dialogs and comes back empty.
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
