// SPDX-License-Identifier: GPL-3.0-or-later
#include "series/series_statistics.h"

#include <algorithm>

#include "quantities/unit_conversions.h"
#include "series/record_range.h"

namespace quellon {

namespace {

// Reduces each line of a plot to counts, extremes, a mean and, for flow lines, the quantity that
// passed, and adds up the pauses on the time axis. Both forms of SeriesStatistics come down to one
// flag per record, which a single LineSummer applies to all lines. It holds only references, so
// the plot and the flags must outlive it, and the flags need an entry for every record because
// they are indexed without a check.
class LineSummer {
public:
    LineSummer(const SeriesPlot& plot, const std::vector<bool>& counted)
        : plot_(plot), counted_(counted) {}

    LineStatistics Summarise(const PlotLine& line, std::optional<double> flowSeconds) const {
        LineStatistics s;
        double sum = 0;
        for (std::size_t r = 0; r < line.Values.size(); ++r) {
            if (!counted_[r]) {
                continue;
            }
            // Invalid cells are counted apart and touch neither the sum nor the extremes.
            if (!line.Values[r]) {
                ++s.Invalid;
                continue;
            }
            const double v = *line.Values[r];
            ++s.Valid;
            sum += v;
            // The strict comparison keeps the first of equal values: for 5, 3, 3 the minimum stays
            // at record 1.
            if (!s.Minimum || v < s.Minimum->Value) {
                s.Minimum = ExtremeAt(r, v);
            }
            if (!s.Maximum || v > s.Maximum->Value) {
                s.Maximum = ExtremeAt(r, v);
            }
        }
        // Without a valid value the mean stays empty, which also avoids a division by zero.
        if (s.Valid > 0) {
            s.Mean = sum / static_cast<double>(s.Valid);
        }
        if (flowSeconds) {
            s.Quantity = Integral(line, *flowSeconds);
        }
        return s;
    }

private:
    Extreme ExtremeAt(std::size_t r, double v) const {
        return {v, r, plot_.Placed[r] ? std::nullopt : std::optional(plot_.Seconds[r])};
    }

    // Whether record r has a valid value and a calendar moment in the range.
    bool Integrable(const PlotLine& line, std::size_t r) const {
        return counted_[r] && line.Values[r] && !plot_.Placed[r];
    }

    std::optional<double> Integral(const PlotLine& line, double unitSeconds) const {
        std::optional<double> total;
        for (std::size_t r = 1; r < line.Values.size(); ++r) {
            const long long step = plot_.Seconds[r] - plot_.Seconds[r - 1];
            // A pair that fails is left out and the sum goes on with the next one. The test of the
            // step drops pairs where the clock stood still or went back, which would add nothing
            // or subtract.
            if (Integrable(line, r - 1) && Integrable(line, r) && step > 0 &&
                !PauseBefore(plot_, r)) {
                const double mean = (*line.Values[r - 1] + *line.Values[r]) / 2;
                // Flows of 10 and 20 that lie 30 seconds apart, with unitSeconds 60, add 15 * 30 /
                // 60 = 7.5. The first pair turns the empty total into a number, so a flow of 0
                // gives 0 and not nothing.
                total = total.value_or(0) + mean * static_cast<double>(step) / unitSeconds;
            }
        }
        return total;
    }

    const SeriesPlot& plot_;
    const std::vector<bool>& counted_;
};

}  // namespace

std::vector<LineStatistics> SeriesStatistics(const SeriesPlot& plot, int flowUnit,
                                             const std::optional<SecondsRange>& range) {
    return SeriesStatistics(
        plot, flowUnit,
        range ? RecordsShown(plot, *range) : std::vector<bool>(plot.Seconds.size(), true));
}

std::vector<LineStatistics> SeriesStatistics(const SeriesPlot& plot, int flowUnit,
                                             const std::vector<bool>& counted) {
    const LineSummer summer(plot, counted);
    std::vector<LineStatistics> all;
    all.reserve(plot.Lines.size());
    for (const PlotLine& line : plot.Lines) {
        all.push_back(summer.Summarise(line, line.Kind == Quantity::Flow
                                                 ? std::optional(FlowUnitSeconds(flowUnit))
                                                 : std::nullopt));
    }
    return all;
}

PauseSummary SeriesPauses(const SeriesPlot& plot, const std::optional<SecondsRange>& range) {
    PauseSummary pauses;
    for (std::size_t r = 1; r < plot.Seconds.size(); ++r) {
        if (!PauseBefore(plot, r)) {
            continue;
        }
        long long from = plot.Seconds[r - 1];
        long long to = plot.Seconds[r];
        if (range) {
            // Cuts the pause to the range: one from 100 to 500 counts 100 seconds in the range 200
            // to 300. One wholly outside ends up with its end before its start and fails the test
            // below.
            from = std::max(from, range->From);
            to = std::min(to, range->To);
        }
        if (to > from) {
            ++pauses.Count;
            pauses.Seconds += to - from;
        }
    }
    return pauses;
}

}  // namespace quellon
