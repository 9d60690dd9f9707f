// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "series/series_plot.h"

namespace quellon {

// A stretch of a series' time axis in the seconds of SeriesPlot::Seconds, both
// ends included.
struct SecondsRange {
    long long From = 0;
    long long To = 0;
};

// A line's lowest or highest value and the first record that holds it.
struct Extreme {
    double Value = 0;
    std::size_t Record = 0;  // index within the series, from 0
    // The record's moment as SeriesPlot::Seconds counts it; nothing when its date
    // or time is no calendar moment (its place on the axis is only an estimate).
    std::optional<long long> Moment;
};

struct LineStatistics {
    std::size_t Valid = 0;
    // Cells the CSV export marks as out of range, and the speed of an invalid
    // flow, which the export writes as 0 although nothing was measured.
    std::size_t Invalid = 0;
    std::optional<Extreme> Minimum;  // nothing without a valid value
    std::optional<Extreme> Maximum;
    std::optional<double> Mean;
    // Flow lines only: the quantity that passed, in the flow unit multiplied by
    // its time base (l/min gives litres, m³/h cubic metres, kg/s kilograms).
    // Trapezoids between neighbouring records that both have a valid flow and a
    // calendar moment, the later one after the earlier; nothing is bridged across
    // an invalid value, a record without a moment or a pause (PauseBefore).
    // Nothing when no such pair of records lies in the range.
    std::optional<double> Quantity;
};

// The statistics of each line of `plot`, in the order of its lines, from the
// numbers the CSV export writes (the plot holds them). `flowUnit` is the index
// of the flow unit the plot was built with. With a range, only the records
// whose place on the time axis lies in it count.
std::vector<LineStatistics> SeriesStatistics(const SeriesPlot& plot, int flowUnit,
                                             const std::optional<SecondsRange>& range = {});
// The same over the records marked in `counted` (one entry per record), such
// as those of a chosen period (record_range.h).
std::vector<LineStatistics> SeriesStatistics(const SeriesPlot& plot, int flowUnit,
                                             const std::vector<bool>& counted);

// The pauses in the records (PauseBefore) that reach into a range, and how
// long they are in all within it.
struct PauseSummary {
    std::size_t Count = 0;
    long long Seconds = 0;
};

PauseSummary SeriesPauses(const SeriesPlot& plot, const std::optional<SecondsRange>& range = {});

}  // namespace quellon
