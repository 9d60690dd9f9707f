// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QPen>
#include <QString>

#include "charts/plotted_lines.h"

class QAbstractAxis;
class QChart;

namespace quellon {

// How one line of PlottedChart::Lines is drawn, and on which value axis.
struct DrawnLineStyle {
    std::size_t Line = 0;
    QString Name;
    QPen Pen;
    QAbstractAxis* Vertical = nullptr;
};

// Puts the lines on the chart, in the order of `styles`. Each call of the
// function returned draws them for what the horizontal axis shows at the
// plot's width, unless they are drawn for that already: each line as its
// pieces between pauses and visible gaps (line_reduction.h), one QLineSeries
// a piece, every piece of line l carrying the property "plotLine" = l; the
// points thinned to the extremes of each column of the pen's width. The
// first piece of a line holds its legend entry, which shows or hides every
// piece of it, also those a later redraw adds. Nothing is drawn before the
// chart has a plot area. The lines live as long as the chart; the function
// does nothing once it is gone.
std::function<void()> DrawLines(QChart& chart, QAbstractAxis* horizontal,
                                std::shared_ptr<const PlottedChart> lines,
                                std::vector<DrawnLineStyle> styles);

// The name of the property that numbers a piece's line.
inline constexpr const char* kPlotLineProperty = "plotLine";

}  // namespace quellon
