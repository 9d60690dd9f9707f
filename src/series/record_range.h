// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "series/series_plot.h"
#include "series/series_statistics.h"

namespace quellon {

// A chosen period on the instrument's clock, both ends included, in seconds as
// RecordMoment counts them; an end left open reaches to the series' end.
struct MomentRange {
    std::optional<long long> From;
    std::optional<long long> To;
};

// The period as a stretch of the time axis, an open end reaching as far as
// the axis goes.
SecondsRange PeriodSpan(const MomentRange& period);

// A local moment in ISO 8601 without a time zone: "2012-09-03T08:10:00",
// "2012-09-03T08:10" or a date alone, which stands for the day's first second
// (`endOfDay` false) or its last (true). A blank may stand for the "T".
// Nothing for any other text or a date and time that do not exist.
std::optional<long long> ParseLocalMoment(std::string_view text, bool endOfDay);

// Which records of `plot` lie in the period: those with a calendar moment within
// it. A record without one lies outside every period.
std::vector<bool> RecordsInRange(const SeriesPlot& plot, const MomentRange& range);

// Which records a plot shows between two places of its time axis: each at its
// place, a record without a calendar moment where it is drawn (as the
// statistics of the shown range count them).
std::vector<bool> RecordsShown(const SeriesPlot& plot, const SecondsRange& shown);

// The earliest and the latest calendar moment among the chosen records; nothing
// when none of them has one.
struct RecordPeriod {
    long long First = 0;
    long long Last = 0;
};
std::optional<RecordPeriod> PeriodOf(const SeriesPlot& plot, const std::vector<bool>& chosen);

}  // namespace quellon
