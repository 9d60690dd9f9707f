// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QList>
#include <QPointF>

#include "charts/plotted_lines.h"

namespace quellon {

// The stretch of the horizontal axis a line is drawn for, and its pixels.
struct DrawnStretch {
    qreal From = 0;
    qreal To = 1;
    int Columns = 1;  // pixel columns across the stretch
    // Gaps of invalid values narrower than this (in the axis' units) stay
    // unseen under the line's pen and are drawn through.
    qreal SmallestGap = 0;
};

// The pieces of a line to draw over `stretch`: at most its lowest and its
// highest value in each pixel column (in the order the records hold them), so
// that every extreme stays visible however many records share a column; the
// nearest record beyond each edge, so that the line reaches the edge; a new
// piece at every pause and at every gap of invalid values as wide as
// SmallestGap. Nothing for a line without a valid value in reach.
std::vector<QList<QPointF>> ReduceLine(const PlottedSeries& series, const PlottedLine& line,
                                       const DrawnStretch& stretch);

}  // namespace quellon
