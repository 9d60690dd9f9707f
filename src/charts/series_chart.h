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
    QString DateSeparator;                // of the time axis' labels
    QString NoRecords;                    // in place of the lines of a series without records
};

SeriesChartTexts LoadSeriesChartTexts(CachedTexts& texts);

// The chart of a series: each line against the record moments (against the
// record numbers when no record has a calendar moment), split where it has no
// value and at pauses in the records, so that gaps stay gaps. The time axis
// spans every record; one value axis for each quantity and unit, alternately
// left and right, spans the valid values its lines have in the shown time, on
// round numbers (axis_follower.h). A legend whose entries switch their line
// on and off. A series without records is an empty frame that says so.
std::unique_ptr<QChart> BuildSeriesChart(const SeriesPlot& plot, const SeriesChartTexts& texts);

// Milliseconds since the epoch for the axis, which shows local time, of a
// moment counted in seconds from 2000-01-01 00:00:00 on the instrument's clock.
qint64 AxisMilliseconds(long long seconds);

}  // namespace quellon
