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
    QString RecordAxis;                   // for a series without any calendar moment
    std::array<QString, 7> QuantityAxes;  // indexed by Quantity
    QString DateFormat;                   // of the time axis' labels
};

SeriesChartTexts LoadSeriesChartTexts(CachedTexts& texts);

// The chart of a series: each line against the record moments (against the
// record numbers when no record has a calendar moment), split where it has no
// value so that gaps stay gaps. The time axis spans every record; one value
// axis for each quantity and unit, alternately left and right, spans all
// valid values of its lines, on round numbers. A legend whose entries switch
// their line on and off.
std::unique_ptr<QChart> BuildSeriesChart(const SeriesPlot& plot, const SeriesChartTexts& texts);

// Milliseconds since the epoch for the axis, which shows local time, of a
// moment counted in seconds from 2000-01-01 00:00:00 on the instrument's clock.
qint64 AxisMilliseconds(long long seconds);

}  // namespace quellon
