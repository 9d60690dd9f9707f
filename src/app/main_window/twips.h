// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <cmath>

namespace quellon {

// The window is designed in twips (1/1440 inch); Qt places widgets in device
// independent pixels at the screen's logical resolution.
inline int TwipsToPixels(int twips, double dotsPerInch) {
    return static_cast<int>(std::lround(twips * dotsPerInch / 1440.0));
}

inline QRect TwipsRect(int left, int top, int width, int height, double dotsPerInch) {
    return {TwipsToPixels(left, dotsPerInch), TwipsToPixels(top, dotsPerInch),
            TwipsToPixels(width, dotsPerInch), TwipsToPixels(height, dotsPerInch)};
}

}  // namespace quellon
