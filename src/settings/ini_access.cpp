// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ini_access.h"

#include <charconv>
#include <limits>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "settings/ansi_text.h"
#include "settings/ini_content.h"
#include "user_dialogs/user_dialogs.h"

namespace quellon {

namespace {

// The reader hands back at most this many characters (a 100-character buffer
// with its terminating zero).
constexpr std::size_t kMaxValueLength = 99;

enum class LookupState { Found, NoFile, Missing, Empty };

struct Lookup {
    LookupState State;
    std::string Value;
};

std::optional<std::string> ReadWholeFile(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes.toStdString();
}

Lookup LookUp(const QString& file, std::string_view section, std::string_view key) {
    const std::optional<std::string> content = ReadWholeFile(file);
    if (!content) {
        return {LookupState::NoFile, {}};
    }
    const std::optional<std::string> found = FindIniValue(*content, section, key);
    if (!found) {
        return {LookupState::Missing, {}};
    }
    const std::string value(TrimBlanks(std::string_view(*found).substr(0, kMaxValueLength)));
    if (value.empty()) {
        return {LookupState::Empty, {}};
    }
    // A value that starts with the file's own path is what the profile reader
    // hands back as its default for a missing entry; it counts as missing.
    const std::string path = UnicodeToAnsi(file);
    if (!path.empty() && value.starts_with(path)) {
        return {LookupState::Missing, {}};
    }
    return {LookupState::Found, value};
}

}  // namespace

bool IniAccess::FirstReport(Reported problem) const {
    return reported_.insert(std::move(problem)).second;
}

std::string IniAccess::ReadIniString(const QString& file, std::string_view section,
                                     std::string_view key) const {
    Lookup result = LookUp(file, section, key);
    if (result.State == LookupState::Found) {
        return std::move(result.Value);
    }
    const bool first = result.State == LookupState::NoFile
                           ? FirstReport({file, {}, {}})
                           : FirstReport({file, FoldedName(section), FoldedName(key)});
    if (!first) {
        return {};
    }
    if (result.State == LookupState::Empty) {
        dialogs_.ShowMessage("Error reading INI-File", "Information",
                             UserDialogs::Icon::Exclamation, UserDialogs::Buttons::Ok);
    } else {
        // A file that cannot be read shows the message of its first key missing.
        dialogs_.ShowMessage("Error reading INI-File >" + std::string(key) + "<", "Informatin",
                             UserDialogs::Icon::Exclamation, UserDialogs::Buttons::Ok);
    }
    return {};
}

void IniAccess::WriteIniString(const QString& file, std::string_view section, std::string_view key,
                               std::string_view value) const {
    const auto store = [&]() {
        std::string content;
        if (QFileInfo::exists(file)) {
            // An existing file that cannot be read is left alone rather than replaced.
            std::optional<std::string> old = ReadWholeFile(file);
            if (!old) {
                return false;
            }
            content = std::move(*old);
        }
        const std::optional<std::string> updated = WithIniValue(content, section, key, value);
        if (!updated) {
            return false;
        }
        // Written beside the file and renamed into place, so a failure leaves it whole;
        // a write-protected file is refused.
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly)) {
            return false;
        }
        const auto size = static_cast<qint64>(updated->size());
        if (out.write(updated->data(), size) != size) {
            out.cancelWriting();
            return false;
        }
        return out.commit();
    };
    if (!store()) {
        dialogs_.ShowMessage("Error writing INI-File", "Information",
                             UserDialogs::Icon::Exclamation, UserDialogs::Buttons::Ok);
    }
}

std::optional<std::string> ReadIniStringQuietly(const QString& file, std::string_view section,
                                                std::string_view key) {
    Lookup result = LookUp(file, section, key);
    if (result.State != LookupState::Found) {
        return std::nullopt;
    }
    return std::move(result.Value);
}

std::int16_t IniNumber(std::string_view text) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return 0;
        }
    }
    if (text.empty()) {
        return 0;
    }
    long long n = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, n);
    if (ec != std::errc{} || ptr != end || n < std::numeric_limits<std::int16_t>::min() ||
        n > std::numeric_limits<std::int16_t>::max()) {
        return 0;
    }
    return static_cast<std::int16_t>(n);
}

}  // namespace quellon
