// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace quellon {

// A value axis on round numbers: from Min to Max in Intervals steps of Step,
// Step being 1, 2, 2.5 or 5 times a power of ten; its labels need Decimals
// digits after the point.
struct AxisScale {
    double Min = 0;
    double Max = 1;
    double Step = 1;
    int Intervals = 1;
    int Decimals = 0;
};

// Where the values lie on their axis: over its whole height, or in its lower
// or upper half (two lines of proportional quantities drawn one above the
// other).
enum class AxisBand { Whole, Lower, Upper };

// The smallest scale of `intervals` round steps (an even number for a half)
// whose band holds every value from `low` to `high`. A single value gets a
// range around it; `smallestStep` is the finest step allowed (1 for counts).
AxisScale RoundScale(double low, double high, int intervals, AxisBand band = AxisBand::Whole,
                     double smallestStep = 0);

// The finest round scale of at most `maxIntervals` steps, each at least
// `smallestStep`, that runs from a multiple of its step at or below `low` to
// one at or above `high`: for an axis that needs no common number of steps.
AxisScale RoundSpan(double low, double high, int maxIntervals, double smallestStep = 0);

// The round step, at least `smallestStep`, of a scale that shows about
// `intervals` steps between `low` and `high`, and the decimals its labels
// need: for a zoomed axis.
AxisScale RoundStep(double low, double high, int intervals, double smallestStep = 0);

// A time axis on round moments (seconds on the instrument's clock): from First
// to Last in Intervals steps of Step seconds, a step of 1, 2, 5, 10, 15 or 30
// seconds or minutes, 1, 2, 3, 6 or 12 hours, or a number of days.
struct TimeScale {
    long long First = 0;
    long long Last = 1;
    long long Step = 1;
    int Intervals = 1;
};

// The finest round time scale of at most `maxIntervals` steps that holds every
// moment from `first` to `last`.
TimeScale RoundTimeScale(long long first, long long last, int maxIntervals);

// The finest round time scale of at most `maxIntervals` steps whose ends lie
// within `first` to `last`: for zooming in, which must never show more than
// was asked for. Nothing when no two round moments lie in the range.
std::optional<TimeScale> RoundTimeScaleWithin(long long first, long long last, int maxIntervals);

}  // namespace quellon
