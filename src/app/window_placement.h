// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace quellon {

// The frame of a second window of `wanted` inner size with decorations
// `frame`, placed fully inside `available`: beside `owner` (right of it, else
// left of it) where it fits there, else over it; made smaller where the
// available space is smaller than the window.
QRect PlaceBeside(const QRect& owner, QSize wanted, const QMargins& frame, const QRect& available);

}  // namespace quellon
