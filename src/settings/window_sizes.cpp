// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/window_sizes.h"

#include <charconv>
#include <string>

#include "settings/ini_access.h"

namespace quellon {

namespace {

constexpr std::string_view kWindowsSection = "WINDOWS";
// Larger than any screen: a bigger number is a damaged value.
constexpr int kMaxLength = 20000;

std::optional<std::vector<int>> Numbers(const QString& settingsFile, std::string_view key) {
    const std::optional<std::string> kept =
        ReadIniStringQuietly(settingsFile, kWindowsSection, key);
    if (!kept) {
        return std::nullopt;
    }
    std::vector<int> numbers;
    const char* at = kept->data();
    const char* const end = at + kept->size();
    while (at != end) {
        if (*at == ' ') {
            ++at;
            continue;
        }
        int n = 0;
        const auto [next, error] = std::from_chars(at, end, n);
        if (error != std::errc() || n < 0 || n > kMaxLength) {
            return std::nullopt;
        }
        numbers.push_back(n);
        at = next;
    }
    return numbers;
}

void Keep(const IniAccess& ini, const QString& settingsFile, std::string_view key,
          const std::vector<int>& numbers) {
    std::string value;
    for (const int n : numbers) {
        if (n < 0 || n > kMaxLength) {
            return;
        }
        value += (value.empty() ? "" : " ") + std::to_string(n);
    }
    if (settingsFile.isEmpty() || value.empty() ||
        ReadIniStringQuietly(settingsFile, kWindowsSection, key) == value) {
        return;
    }
    ini.WriteIniString(settingsFile, kWindowsSection, key, value);
}

}  // namespace

std::optional<QSize> RememberedSize(const QString& settingsFile, std::string_view key) {
    const std::optional<std::vector<int>> numbers = Numbers(settingsFile, key);
    if (!numbers || numbers->size() != 2 || (*numbers)[0] == 0 || (*numbers)[1] == 0) {
        return std::nullopt;
    }
    return QSize((*numbers)[0], (*numbers)[1]);
}

void RememberSize(const IniAccess& ini, const QString& settingsFile, std::string_view key,
                  QSize size) {
    Keep(ini, settingsFile, key, {size.width(), size.height()});
}

std::optional<std::vector<int>> RememberedWidths(const QString& settingsFile, std::string_view key,
                                                 int columns) {
    std::optional<std::vector<int>> widths = Numbers(settingsFile, key);
    if (!widths || std::ssize(*widths) != columns) {
        return std::nullopt;
    }
    return widths;
}

void RememberWidths(const IniAccess& ini, const QString& settingsFile, std::string_view key,
                    const std::vector<int>& widths) {
    Keep(ini, settingsFile, key, widths);
}

}  // namespace quellon
