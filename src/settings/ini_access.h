// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include <QString>

namespace quellon {

class UserDialogs;

// Reading and writing profile ("INI") files: the settings file and the language
// files. Both operations report every problem themselves through the dialogs and
// hand back something usable, so callers never check.
//
// A lookup problem is reported once for as long as the object lives (the
// program's run): once per file that cannot be read, once per missing or empty
// entry of a file that can. A text that is looked up at every tick or for every
// caption would otherwise show the same box again and again.
//
// It also knows the program's folder, whose shipped settings and language files
// hold the texts a language file lacks (LanguageTexts); without one there are
// none.
class IniAccess {
public:
    explicit IniAccess(UserDialogs& dialogs, QString programFolder = {})
        : dialogs_(dialogs), programFolder_(std::move(programFolder)) {}

    // The value, trimmed, one pair of quotes stripped, at most 99 characters;
    // an empty text when the file, section or key is missing or the value is
    // empty, after a message the first time.
    std::string ReadIniString(const QString& file, std::string_view section,
                              std::string_view key) const;

    // Adds the file, section or key as needed or replaces the value in place,
    // keeping every other line. A failure is reported and otherwise ignored.
    void WriteIniString(const QString& file, std::string_view section, std::string_view key,
                        std::string_view value) const;

    UserDialogs& Dialogs() const { return dialogs_; }
    const QString& ProgramFolder() const { return programFolder_; }

private:
    // File, section and key of a problem already reported; section and key are
    // kept folded to one case, as the lookup compares them. A file that cannot be
    // read is kept with an empty section and key.
    using Reported = std::tuple<QString, std::string, std::string>;
    bool FirstReport(Reported problem) const;

    UserDialogs& dialogs_;
    QString programFolder_;
    // What was reported, not part of the value read: lookups stay const.
    mutable std::set<Reported> reported_;
};

// The same lookup without any message, for optional entries: the value as
// ReadIniString returns it, or nullopt when the entry is missing or empty.
std::optional<std::string> ReadIniStringQuietly(const QString& file, std::string_view section,
                                                std::string_view key);

// A looked-up text as the 16-bit whole number the callers need; 0 when it is
// empty, not a whole number or outside the 16-bit range.
std::int16_t IniNumber(std::string_view text);

}  // namespace quellon
