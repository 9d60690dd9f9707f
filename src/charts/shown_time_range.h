// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "series/series_plot.h"
#include "series/series_statistics.h"

class QAbstractAxis;
class QChart;
class QDateTime;

namespace quellon {

// The moment a time axis shows as local time, in the seconds of
// SeriesPlot::Seconds (the inverse of AxisMilliseconds).
double PlotSeconds(const QDateTime& shown);

// The chart's horizontal axis, whose range changes as the user zooms: the time
// axis, or the record numbers of a series without any calendar moment.
QAbstractAxis* TimeAxisOf(const QChart& chart);

// What that axis shows of the series `plot` drawn on it, in the seconds of
// SeriesPlot::Seconds: the whole seconds between its edges, the records
// whose numbers lie between them, or the time from the series' first record
// that an elapsed-time axis shows (comparisons aligned at their start).
std::optional<SecondsRange> ShownSeconds(const QChart& chart, const SeriesPlot& plot);

}  // namespace quellon
