// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/common/screen_fit.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quellon {

QRect FittedGeometry(QSize designed, QMargins frame, QRect available) {
    const QSize room = available.size().shrunkBy(frame);
    const QSize inside = designed.boundedTo(room).expandedTo(QSize(1, 1));
    const QSize outer = inside.grownBy(frame);
    const int left = available.left() + std::max(0, (available.width() - outer.width()) / 2);
    const int top = available.top() + std::max(0, (available.height() - outer.height()) / 2);
    return {QPoint(left + frame.left(), top + frame.top()), inside};
}

QMargins FrameMargins(const QWidget& window) {
    const QRect inside = window.geometry();
    const QRect outer = window.frameGeometry();
    return {inside.left() - outer.left(), inside.top() - outer.top(),
            outer.right() - inside.right(), outer.bottom() - inside.bottom()};
}

void FitOnScreen(QWidget& window, QSize designed) {
    const QScreen* screen =
        window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QMargins frame = FrameMargins(window);
    const QRect fitted = FittedGeometry(designed, frame, screen->availableGeometry());
    window.resize(fitted.size());
    // A top-level window's position is that of its frame.
    window.move(fitted.topLeft() - QPoint(frame.left(), frame.top()));
}

}  // namespace quellon
