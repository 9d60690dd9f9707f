// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/common/window_placement.h"

#include <algorithm>

#include <QScreen>
#include <QWidget>

#include "app/common/screen_fit.h"

namespace quellon {

QRect PlaceBeside(const QRect& owner, QSize wanted, QSize least, const QMargins& frame,
                  const QRect& available) {
    const QSize outer = wanted.grownBy(frame).boundedTo(available.size());
    const int leastWidth = std::min(least.grownBy(frame).width(), outer.width());
    const int rightRoom = std::max(0, available.right() - owner.right());
    const int leftRoom = std::max(0, owner.left() - available.left());
    int width = outer.width();
    int x = 0;
    if (rightRoom >= width) {
        x = owner.right() + 1;
    } else if (leftRoom >= width) {
        x = owner.left() - width;
    } else {
        const bool right = rightRoom >= leftRoom;
        const int room = right ? rightRoom : leftRoom;
        // Narrower beside it; where even the least does not fit there, over
        // the owner's half on that side.
        width = room >= leastWidth
                    ? room
                    : std::clamp(room + owner.width() / 2, leastWidth, outer.width());
        x = right ? available.right() + 1 - width : available.left();
    }
    x = std::clamp(x, available.left(), available.right() + 1 - width);
    const int y = std::clamp(owner.top(), available.top(), available.bottom() + 1 - outer.height());
    return {QPoint(x, y), QSize(width, outer.height())};
}

void PlaceBesideOwner(QWidget& second, const QWidget& owner, QSize wanted, QSize least) {
    const QScreen* screen = owner.screen();
    if (screen == nullptr) {
        return;
    }
    // Before it is shown the second window has no frame yet: it gets the owner's.
    const QMargins frame = FrameMargins(owner);
    const QRect placed =
        PlaceBeside(owner.frameGeometry(), wanted, least, frame, screen->availableGeometry());
    second.resize(placed.size().shrunkBy(frame));
    second.move(placed.topLeft());
}

}  // namespace quellon
