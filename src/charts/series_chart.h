// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <memory>

#include <QString>

#include "series/cached_texts.h"
#include "series/series_plot.h"

class QChart;

namespace quellon {

// The texts of a series chart besides those of its lines, in the interface's
// language.
struct SeriesChartTexts {
    QString TimeAxis;
    QString RecordAxis;                   // for a series without any calendar moment
    std::array<QString, 7> QuantityAxes;  // indexed by Quantity
    QString DateSeparator;                // of the time axis' labels
    QString NoRecords;                    // in place of the lines of a series without records
    QString ElapsedAxis;                  // hours since the first record of each compared series
};

SeriesChartTexts LoadSeriesChartTexts(CachedTexts& texts);

// The chart of a series: each line against the record moments (against the
// record numbers when no record has a calendar moment), split where it has no
// value and at pauses in the records, so that gaps stay gaps. The time axis
// spans every record; one value axis for each quantity and unit, alternately
// left and right, spans the valid values its lines have in the shown time, on
// round numbers (axis_follower.h). A legend whose entries switch their line
// on and off. A series without records is an empty frame that says so.
// Where a chart's legend is: in the chart, or apart from it, where the one
// who shows the chart lists the lines itself and the chart's own legend stays
// hidden (shown, it would be laid out for nothing).
enum class ChartLegend { InChart, Apart };

std::unique_ptr<QChart> BuildSeriesChart(const SeriesPlot& plot, const SeriesChartTexts& texts,
                                         ChartLegend legend = ChartLegend::InChart);

// Where a comparison places its two series: at their own moments on one time
// axis, or each from its first record on an axis of the time elapsed since.
enum class ComparisonAlignment { Time, Start };

// Two series in one chart, drawn as BuildSeriesChart draws one: the lines of
// both share a value axis where quantity and unit agree; the second's lines
// are lighter and dashed, in the colour of the first's line of the same
// column; each legend entry names the line's series by ComparisonLabel.
std::unique_ptr<QChart> BuildComparisonChart(const SeriesPlot& first, const SeriesPlot& second,
                                             ComparisonAlignment alignment,
                                             const SeriesChartTexts& texts,
                                             ChartLegend legend = ChartLegend::InChart);

// How a comparison names a series: its measuring point and the date of its
// first record (none without records).
QString ComparisonLabel(const SeriesPlot& plot, const SeriesChartTexts& texts);

// Milliseconds since the epoch for the axis, which shows local time, of a
// moment counted in seconds from 2000-01-01 00:00:00 on the instrument's clock.
qint64 AxisMilliseconds(long long seconds);

}  // namespace quellon
