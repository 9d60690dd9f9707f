// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

namespace quellon {

// The shipped language file that stands in for the added texts a language file
// lacks. The shipped files are those the settings.ini in the program's folder
// names ("lang 0".."lang 5"); of them, the first whose locale (key "locale" of
// section "language") is the file's, else, for a file of another language or
// none, the first English one. nullopt without a program folder or such a file.
// Each call reads the files anew: it is asked only when a text is missing.
std::optional<QString> ShippedFallbackFile(const QString& programFolder,
                                           const QString& languageFile);

}  // namespace quellon
