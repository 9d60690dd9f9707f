#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace quellon {

class UserDialogs;

// Reading and writing profile ("INI") files: the settings file and the language
// files. Both operations report every problem themselves through the dialogs and
// hand back something usable, so callers never check.
class IniAccess {
public:
    explicit IniAccess(UserDialogs& dialogs) : dialogs_(dialogs) {}

    // The value, trimmed, one pair of quotes stripped, at most 99 characters;
    // an empty text after a message when the file, section or key is missing or
    // the value is empty.
    std::string ReadIniString(const QString& file, std::string_view section,
                              std::string_view key) const;

    // Adds the file, section or key as needed or replaces the value in place,
    // keeping every other line. A failure is reported and otherwise ignored.
    void WriteIniString(const QString& file, std::string_view section, std::string_view key,
                        std::string_view value) const;

    UserDialogs& Dialogs() const { return dialogs_; }

private:
    UserDialogs& dialogs_;
};

// The same lookup without any message, for optional entries: the value as
// ReadIniString returns it, or nullopt when the entry is missing or empty.
std::optional<std::string> ReadIniStringQuietly(const QString& file, std::string_view section,
                                                std::string_view key);

// A looked-up text as the 16-bit whole number the callers need; 0 when it is
// empty, not a whole number or outside the 16-bit range.
std::int16_t IniNumber(std::string_view text);

// "settings.ini" in the program's folder.
QString SettingsFilePath(const QString& programFolder);

}  // namespace quellon
