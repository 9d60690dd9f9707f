// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

// Puts the lines on the chart, in the order of `styles`, and keeps them drawn
// for what the horizontal axis shows at the plot's width: each line as its
// pieces between pauses and visible gaps (line_reduction.h), one QLineSeries
// a piece, every piece of line l carrying the property "plotLine" = l; the
// points thinned to each pixel column's extremes. The first piece of a line
// holds its legend entry, which shows or hides every piece of it, also those
// a later zoom adds. The lines are drawn once the chart has a plot area.
// Lives as long as the chart.
void DrawLines(QChart& chart, QAbstractAxis* horizontal, std::shared_ptr<const PlottedChart> lines,
               std::vector<DrawnLineStyle> styles);

// The name of the property that numbers a piece's line.
inline constexpr const char* kPlotLineProperty = "plotLine";

}  // namespace quellon
