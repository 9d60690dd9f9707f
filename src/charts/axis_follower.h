// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "charts/axis_scale.h"
#include "charts/plotted_lines.h"

class QAbstractAxis;
class QCategoryAxis;
class QChart;

namespace quellon {

// A value axis and the lines drawn on it.
struct ValueAxisLines {
    QCategoryAxis* Axis = nullptr;
    AxisBand Band = AxisBand::Whole;
    std::vector<std::size_t> Lines;
};

// What the follower needs of a series chart: its lines and where their
// records lie on the horizontal axis, the value axes (holding indices of
// Lines->Lines), the moments of the first and the last record drawn, and the
// texts of the time axis.
struct FollowedChart {
    QAbstractAxis* Horizontal = nullptr;  // a QDateTimeAxis, or a QValueAxis
    std::shared_ptr<const PlottedChart> Lines;
    std::vector<ValueAxisLines> ValueAxes;
    long long FirstSeconds = 0;
    long long LastSeconds = 0;
    QString TimeTitle;
    QString DateSeparator;
    // Called each time the axes have followed, so that the lines are drawn
    // for what the axes show once they are settled.
    std::function<void()> Followed;
};

// Number of steps of each value axis.
inline constexpr int kValueIntervals = 6;

// Keeps the chart's axes readable whatever the horizontal axis shows (zoom,
// reset, a new size): the time axis on round moments with as many labels as
// its width holds, the date once in its title where the range lies within
// one day; every value axis on round steps over the values its lines have
// in the shown range. Lives as long as the chart.
void FollowHorizontalAxis(QChart& chart, FollowedChart followed);

}  // namespace quellon
