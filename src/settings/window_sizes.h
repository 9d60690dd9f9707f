// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <QSize>
#include <QString>

namespace quellon {

class IniAccess;

// What a window keeps of the layout the user gave it: its inner size and the
// widths of its lists' columns, in the user's settings file (section
// "WINDOWS"), as whole logical pixels: "1000 400" and "120 80 260". A value
// that is missing, damaged or out of reason is not used; the window then
// takes its own defaults.

std::optional<QSize> RememberedSize(const QString& settingsFile, std::string_view key);
void RememberSize(const IniAccess& ini, const QString& settingsFile, std::string_view key,
                  QSize size);

// The widths kept under key, only when there are exactly `columns` of them.
std::optional<std::vector<int>> RememberedWidths(const QString& settingsFile, std::string_view key,
                                                 int columns);
void RememberWidths(const IniAccess& ini, const QString& settingsFile, std::string_view key,
                    const std::vector<int>& widths);

}  // namespace quellon
