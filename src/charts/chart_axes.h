// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "charts/axis_follower.h"
#include "series/series_plot.h"

class QAbstractAxis;
class QChart;

namespace quellon {

// The horizontal axes of a series chart, each added at the bottom of `chart`
// and laid out on round steps.
// Date and time from `first` to `last` (seconds on the instrument's clock).
QAbstractAxis* AddTimeAxis(QChart& chart, long long first, long long last, const QString& title);
// The record numbers 1 to `count`.
QAbstractAxis* AddRecordAxis(QChart& chart, std::size_t count, const QString& title);
// Hours from 0 to `hours` since each series' first record; the axis carries
// the property kElapsedAxisProperty.
QAbstractAxis* AddElapsedAxis(QChart& chart, double hours, const QString& title);

inline constexpr const char* kElapsedAxisProperty = "elapsedHours";

// Milliseconds of the time axis for each moment of `seconds`.
std::vector<qreal> AxisPositions(const std::vector<long long>& seconds);

// A line to be drawn on a value axis: its quantity, unit and values.
struct ValuedLine {
    const PlotLine* Line = nullptr;
    std::size_t Index = 0;  // its number among the chart's lines
};

// Adds a value axis for each quantity and unit among `lines`, alternately
// left and right, each laid out for all values of its lines (Index of each),
// every one with the same number of steps so that their ticks meet the grid of
// the first. Current and voltage, or a flow in litres and one in kilograms,
// never share one.
std::vector<ValueAxisLines> AddValueAxes(QChart& chart, const std::vector<ValuedLine>& lines,
                                         const std::array<QString, 7>& quantityTitles);

}  // namespace quellon
