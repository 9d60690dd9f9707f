// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "charts/axis_scale.h"
#include "export/series_plot.h"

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

// What the follower needs of a series chart: where each record lies on the
// horizontal axis, the value axes, and the texts of the time axis.
struct FollowedChart {
    QAbstractAxis* Horizontal = nullptr;  // a QDateTimeAxis, or the record numbers' axis
    std::vector<qreal> X;                 // of each record
    std::vector<ValueAxisLines> ValueAxes;
    QString TimeTitle;
    QString DateSeparator;
};

// Number of steps of each value axis.
inline constexpr int kValueIntervals = 6;

// Keeps the chart's axes readable whatever the horizontal axis shows (zoom,
// reset, a new size): the time axis on round moments with as many labels as
// its width holds, the date once in its title where the range lies within
// one day; every value axis on round steps over the values its lines have
// in the shown range. Lives as long as the chart.
void FollowHorizontalAxis(QChart& chart, const SeriesPlot& plot, FollowedChart followed);

}  // namespace quellon
