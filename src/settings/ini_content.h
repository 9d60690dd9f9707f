// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quellon {

// The profile-file format on the bytes of a whole file. A line "[name]" starts a
// section, a line "key=value" belongs to the section above it, every other line
// (blank, comment, text without "=") is ignored. Names compare without regard to
// case, blanks around names and values are not part of them, and only the first
// section of a name counts. LF and CR LF line ends are both accepted.

// The value of the key in the section, trimmed and with one enclosing pair of
// double or single quotes removed; nullopt when the section or the key is missing.
std::optional<std::string> FindIniValue(std::string_view content, std::string_view section,
                                        std::string_view key);

// The content with the key set to the value: an existing key's line is rewritten
// in place, a new key goes after the last entry of its section, a new section
// at the end. Every other byte stays as it was; added lines take the file's line
// end. nullopt when the names or the value cannot be stored in this format (an
// empty name, a line break, "=" in a key, "]" in a section name).
std::optional<std::string> WithIniValue(std::string_view content, std::string_view section,
                                        std::string_view key, std::string_view value);

// A section or key name in the one case the lookup compares names in.
std::string FoldedName(std::string_view name);

// Blanks and tabs removed from both ends.
std::string_view TrimBlanks(std::string_view text);

}  // namespace quellon
