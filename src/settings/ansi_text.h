// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace quellon {

// Every file of the program (settings, language files, CSV) holds Windows-1252
// bytes; in memory such text stays a std::string of those bytes and becomes
// Unicode only where a widget shows it.
QString AnsiToUnicode(std::string_view ansi);

// Characters outside Windows-1252 become '?'.
std::string UnicodeToAnsi(const QString& text);

}  // namespace quellon
