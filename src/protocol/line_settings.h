// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

namespace quellon {

// Serial line settings in the classic form "baud,parity,data bits,stop bits",
// e.g. "115200,n,8,1".
struct LineSettings {
    enum class Parity { None, Even, Odd, Mark, Space };
    enum class StopBits { One, OneAndHalf, Two };

    int BaudRate = 115200;
    Parity ParityMode = Parity::None;
    int DataBits = 8;
    StopBits Stop = StopBits::One;

    bool operator==(const LineSettings&) const = default;
};

// Parses "115200,n,8,1" (blanks around the parts and letter case do not
// matter; parity n/e/o/m/s, data bits 5..8, stop bits 1, 1.5 or 2);
// nullopt for anything else.
std::optional<LineSettings> ParseLineSettings(const QString& text);

}  // namespace quellon
