// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace quellon {

// Where a window whose inside is designed `designed` large goes on a screen's
// available area, given its frame: centred and wholly on the area, at its
// designed size where the area allows and smaller where it does not (its
// contents then scroll). The result is the inside's geometry.
QRect FittedGeometry(QSize designed, QMargins frame, QRect available);

// The decorations around a top-level window, as far as they are known yet
// (none before it is first on the screen).
QMargins FrameMargins(const QWidget& window);

// Puts the top-level window there on its screen, with as much of its frame as
// is known (the whole frame once the window is on the screen).
void FitOnScreen(QWidget& window, QSize designed);

}  // namespace quellon
