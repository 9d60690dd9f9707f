// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ansi_text.h"

#include <array>
#include <cstdint>

namespace quellon {

namespace {

// Windows-1252 bytes 0x80..0x9F; the five unassigned codes map to the C1 control
// of the same value so that every byte survives a round trip.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Outside 0x80..0x9F a byte equals its code point; inside, it indexes the table: 0x85 takes entry
// 5, U+2026.
constexpr char16_t ToUnicode(std::uint8_t b) {
    return (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : char16_t{b};
}

}  // namespace

QString AnsiToUnicode(std::string_view ansi) {
    // Left uninitialized because the loop fills every position, one character per byte.
    QString out(static_cast<qsizetype>(ansi.size()), Qt::Uninitialized);
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        out[static_cast<qsizetype>(i)] = QChar(ToUnicode(static_cast<std::uint8_t>(ansi[i])));
    }
    return out;
}

// Works per UTF-16 unit, so a character stored as a surrogate pair becomes two question marks.
std::string UnicodeToAnsi(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // U+0080..U+009F must go through the table: U+0081 is found at index 1 and returns as
        // 0x81, but U+0080 has no entry and becomes '?'. U+20AC, at index 0, gives 0x80.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        char mapped = '?';
        for (std::size_t i = 0; i < kHighControls.size(); ++i) {
            if (kHighControls[i] == u) {
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.push_back(mapped);
    }
    return out;
}

}  // namespace quellon
