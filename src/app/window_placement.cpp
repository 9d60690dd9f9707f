// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_placement.h"

#include <algorithm>

namespace quellon {

// Reckons with outer sizes, frame included, and tries the right side first, then the left.
QRect PlaceBeside(const QRect& owner, QSize wanted, const QMargins& frame, const QRect& available) {
    // Bounding the size first keeps each lower limit below from exceeding its upper one, as
    // std::clamp requires.
    const QSize outer = (wanted.grownBy(frame)).boundedTo(available.size());
    int x = owner.left();
    if (owner.right() + outer.width() <= available.right()) {
        x = owner.right() + 1;
    } else if (owner.left() - outer.width() >= available.left()) {
        x = owner.left() - outer.width();
    }
    x = std::clamp(x, available.left(), available.right() + 1 - outer.width());
    const int y = std::clamp(owner.top(), available.top(), available.bottom() + 1 - outer.height());
    return {QPoint(x, y), outer};
}

}  // namespace quellon
