// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <memory>

#include <QString>

#include "export/cached_texts.h"
#include "export/series_plot.h"

class QChart;

namespace quellon {

// The texts of a series chart besides those of its lines, in the interface's
// language.
struct SeriesChartTexts {
    QString TimeAxis;
    std::array<QString, 6> QuantityAxes;  // indexed by Quantity
    QString DateFormat;                   // of the time axis' labels
};

SeriesChartTexts LoadSeriesChartTexts(CachedTexts& texts);

// The chart of a series: each line against the record moments, split where it
// has no value so that gaps stay gaps; one value axis per kind of quantity,
// alternately left and right; a legend whose entries switch their line on and
// off.
std::unique_ptr<QChart> BuildSeriesChart(const SeriesPlot& plot, const SeriesChartTexts& texts);

// Milliseconds since the epoch for the axis, which shows local time, of a
// moment counted in seconds from 2000-01-01 00:00:00 on the instrument's clock.
qint64 AxisMilliseconds(long long seconds);

}  // namespace quellon
