// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ini_content.h"

#include <cstdint>
#include <vector>

namespace quellon {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Case folding of Windows-1252 letters, so "ÄNDERUNG" and "änderung" are one name.
unsigned char FoldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return static_cast<unsigned char>(c + 0x20);
    }
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
        return static_cast<unsigned char>(c + 0x20);
    }
    switch (c) {
        case 0x8A:  // Š
        case 0x8C:  // Œ
        case 0x8E:  // Ž
            return static_cast<unsigned char>(c + 0x10);
        case 0x9F:  // Ÿ
            return 0xFF;
        default:
            return c;
    }
}

}  // namespace

std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
    }
    return folded;
}

namespace {

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(static_cast<unsigned char>(a[i])) !=
            FoldCase(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// One line of the file: its text and the line end that follows it ("" on a last
// line without one).
struct Line {
    std::string_view Text;
    std::string_view End;
};

std::vector<Line> SplitLines(std::string_view content) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t lf = content.find('\n', start);
        if (lf == std::string_view::npos) {
            lines.push_back({content.substr(start), {}});
            break;
        }
        std::size_t textEnd = lf;
        if (textEnd > start && content[textEnd - 1] == '\r') {
            --textEnd;
        }
        lines.push_back(
            {content.substr(start, textEnd - start), content.substr(textEnd, lf + 1 - textEnd)});
        start = lf + 1;
    }
    return lines;
}

enum class LineKind : std::uint8_t { Section, Entry, Other };

struct ParsedLine {
    LineKind Kind = LineKind::Other;
    std::string_view Name;
    std::string_view Value;
};

ParsedLine Parse(std::string_view text) {
    const std::string_view t = TrimBlanks(text);
    if (t.empty() || t.front() == ';') {
        return {};
    }
    if (t.front() == '[') {
        const std::size_t close = t.find(']');
        if (close == std::string_view::npos) {
            return {};
        }
        return {LineKind::Section, TrimBlanks(t.substr(1, close - 1)), {}};
    }
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
        return {};
    }
    const std::string_view name = TrimBlanks(t.substr(0, eq));
    if (name.empty()) {
        return {};
    }
    return {LineKind::Entry, name, TrimBlanks(t.substr(eq + 1))};
}

std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The line end new lines get: that of the file's first line, LF for a file without one.
std::string_view LineEndOf(const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        if (!line.End.empty()) {
            return line.End;
        }
    }
    return "\n";
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Whether "key=value" can be written into [section] so that it reads back as
// written: names that are not empty, no line break anywhere, nothing that
// would end the section's name or the key early or make the line a section or
// a comment.
bool CanWriteEntry(std::string_view section, std::string_view key, std::string_view value) {
    return !section.empty() && !key.empty() && !HasLineBreak(section) && !HasLineBreak(key) &&
           !HasLineBreak(value) && section.find(']') == std::string_view::npos &&
           key.find('=') == std::string_view::npos && key.front() != '[' && key.front() != ';';
}

// Where the section starts, where its last entry is, and the key's own line.
struct EntryPlace {
    std::optional<std::size_t> Header;
    std::optional<std::size_t> KeyLine;
    std::size_t InsertAfter = 0;
};

EntryPlace FindEntryPlace(const std::vector<Line>& lines, std::string_view section,
                          std::string_view key) {
    EntryPlace place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ParsedLine parsed = Parse(lines[i].Text);
        if (parsed.Kind == LineKind::Section) {
            if (place.Header) {
                break;
            }
            if (SameName(parsed.Name, section)) {
                place.Header = i;
                place.InsertAfter = i;
            }
        } else if (parsed.Kind == LineKind::Entry && place.Header) {
            if (SameName(parsed.Name, key)) {
                place.KeyLine = i;
                break;
            }
            place.InsertAfter = i;
        }
    }
    return place;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<std::string> FindIniValue(std::string_view content, std::string_view section,
                                        std::string_view key) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    bool inSection = false;
    for (const Line& line : SplitLines(content)) {
        const ParsedLine parsed = Parse(line.Text);
        if (parsed.Kind == LineKind::Section) {
            if (inSection) {
                return std::nullopt;  // only the first section of the name counts
            }
            inSection = SameName(parsed.Name, section);
        } else if (parsed.Kind == LineKind::Entry && inSection && SameName(parsed.Name, key)) {
            return std::string(Unquoted(parsed.Value));
        }
    }
    return std::nullopt;
}

std::optional<std::string> WithIniValue(std::string_view content, std::string_view section,
                                        std::string_view key, std::string_view value) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    if (!CanWriteEntry(section, key, value)) {
        return std::nullopt;
    }

    const std::vector<Line> lines = SplitLines(content);
    const std::string_view eol = LineEndOf(lines);
    const EntryPlace place = FindEntryPlace(lines, section, key);

    std::string out;
    out.reserve(content.size() + section.size() + key.size() + value.size() + 8);
    const auto appendEntry = [&](std::string_view name) {
        out.append(name).append("=").append(value);
    };
    if (!place.Header) {
        out.append(content);
        if (!out.empty() && out.back() != '\n') {
            out.append(eol);
        }
        out.append("[").append(section).append("]").append(eol);
        appendEntry(key);
        out.append(eol);
        return out;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (place.KeyLine && i == *place.KeyLine) {
            // The stored spelling of the key is kept, only the value changes.
            appendEntry(Parse(lines[i].Text).Name);
            out.append(lines[i].End);
            continue;
        }
        out.append(lines[i].Text).append(lines[i].End);
        if (!place.KeyLine && i == place.InsertAfter) {
            if (lines[i].End.empty()) {
                out.append(eol);
            }
            appendEntry(key);
            out.append(lines[i].End.empty() ? std::string_view{} : eol);
        }
    }
    return out;
}

}  // namespace quellon
