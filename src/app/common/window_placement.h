// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace quellon {

// The frame of a second window of `wanted` inner size with decorations
// `frame`, placed fully inside `available`: beside `owner` (right of it, else
// left of it) where it fits there; else beside it on the side with more room,
// narrower, down to `least`; else over it at that side's screen edge, covering
// at most about half of it unless `least` needs more. Never larger than the
// available area.
QRect PlaceBeside(const QRect& owner, QSize wanted, QSize least, const QMargins& frame,
                  const QRect& available);

// Sizes and moves the top-level `second` (before it is first shown) as
// PlaceBeside says, on the screen of the top-level `owner`.
void PlaceBesideOwner(QWidget& second, const QWidget& owner, QSize wanted, QSize least);

}  // namespace quellon
