// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/axis_scale.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quellon {

namespace {

// Scales are found by search: each function tries round steps from fine to coarse and returns the
// first that fits, so the result is the finest one allowed. For values the candidates are these
// mantissas times rising powers of ten, for times the growing list of TimeStep. The ends are then
// set on multiples of the step, except in RoundStep, which hands back the range it was given.
// Nothing is kept between calls.
constexpr std::array kMantissas = {1.0, 2.0, 2.5, 5.0};

int DecimalsOf(double mantissa, int exponent) {
    // A mantissa of 2.5 needs one digit more than its exponent tells: 2.5 with exponent -1 is
    // 0.25, two decimals. Steps of ten and more are held at 0.
    return std::max(0, -exponent + (mantissa == 2.5 ? 1 : 0));
}

// The first multiple of `step` at or below `value`, never above it after rounding.
double MultipleBelow(double value, double step) {
    double m = std::floor(value / step) * step;
    // The product can round to just above the value; one step down keeps the value on the axis.
    return m > value ? m - step : m;
}

double MultipleAbove(double value, double step) {
    double m = std::ceil(value / step) * step;
    return m < value ? m + step : m;
}

long long FloorTo(long long value, long long step) {
    const long long q = value / step;
    // Division truncates towards zero, which is upwards for negative moments: -5 with step 10
    // gives q = 0, corrected to -10.
    return (q * step > value ? q - 1 : q) * step;
}

// The axis of `intervals` steps whose end lies on a multiple of the step: the
// upper band's top above high, any other's bottom below low.
AxisScale ScaleWithStep(double low, double high, int intervals, AxisBand band, double step) {
    AxisScale s{0, 0, step, intervals, 0};
    if (band == AxisBand::Upper) {
        s.Max = MultipleAbove(high, step);
        s.Min = s.Max - intervals * step;
    } else {
        s.Min = MultipleBelow(low, step);
        s.Max = s.Min + intervals * step;
    }
    return s;
}

}  // namespace

AxisScale RoundScale(double low, double high, int intervals, AxisBand band, double smallestStep) {
    if (high < low) {
        std::swap(low, high);
    }
    // A range of no width has no logarithm to start from, so it is widened: 40 becomes 38 to 42,
    // and 0 becomes -1 to 1.
    if (low == high) {
        const double half = low == 0 ? 1 : std::abs(low) * 0.05;
        low -= half;
        high += half;
    }
    const int inBand = band == AxisBand::Whole ? intervals : intervals / 2;
    // Start a decade below the rough step: the loop only ever grows the step.
    int exponent = static_cast<int>(std::floor(std::log10((high - low) / inBand))) - 1;
    for (;; ++exponent) {
        for (const double mantissa : kMantissas) {
            const double step = mantissa * std::pow(10.0, exponent);
            if (step < smallestStep) {
                continue;
            }
            const AxisScale s = ScaleWithStep(low, high, intervals, band, step);
            // Only the band's own steps count, not the whole axis. For 3 to 10 in the upper half
            // of six steps, step 2 reaches down from 10 to 4 and fails; 2.5 reaches 2.5 and fits,
            // giving an axis from -5 to 10.
            const bool fits = band == AxisBand::Upper ? low >= s.Max - inBand * step
                                                      : high <= s.Min + inBand * step;
            if (fits) {
                return {s.Min, s.Max, step, intervals, DecimalsOf(mantissa, exponent)};
            }
        }
    }
}

AxisScale RoundSpan(double low, double high, int maxIntervals, double smallestStep) {
    if (high < low) {
        std::swap(low, high);
    }
    const double rough = high > low ? (high - low) / maxIntervals : std::max(std::abs(low), 1.0);
    int exponent = static_cast<int>(std::floor(std::log10(rough))) - 1;
    for (;; ++exponent) {
        for (const double mantissa : kMantissas) {
            const double step = mantissa * std::pow(10.0, exponent);
            if (step < smallestStep) {
                continue;
            }
            AxisScale s{MultipleBelow(low, step), MultipleAbove(high, step), step, 0,
                        DecimalsOf(mantissa, exponent)};
            // A single value on a multiple of the step would leave an axis of no length: 1 to 1
            // with step 1 becomes 1 to 2.
            if (s.Max == s.Min) {
                s.Max += step;
            }
            // Rounded because the quotient may fall just short of a whole number, which the cast
            // would cut off.
            const double intervals = std::round((s.Max - s.Min) / step);
            if (intervals <= maxIntervals) {
                s.Intervals = static_cast<int>(intervals);
                return s;
            }
        }
    }
}

AxisScale RoundStep(double low, double high, int intervals, double smallestStep) {
    const double rough = (high - low) / intervals;
    // Written as a negation so that NaN ends here too, along with an empty or reversed range.
    if (!(rough > 0)) {
        return {low, high, 1, intervals, 0};
    }
    // No decade lower is needed, as the step must reach the rough one: 0 to 45 in 6 steps gives
    // 7.5, so 1 to 5 are passed over and 10 is taken.
    int exponent = static_cast<int>(std::floor(std::log10(rough)));
    for (;; ++exponent) {
        for (const double mantissa : kMantissas) {
            const double step = mantissa * std::pow(10.0, exponent);
            if (step >= rough && step >= smallestStep) {
                return {low, high, step, intervals, DecimalsOf(mantissa, exponent)};
            }
        }
    }
}

namespace {

// The round steps of a time axis: then whole multiples of four weeks.
long long TimeStep(std::size_t i) {
    constexpr long long kMinute = 60, kHour = 3600, kDay = 86400;
    constexpr std::array<long long, 22> kSteps = {
        1,        2,           5,           10,           15,           30,
        kMinute,  2 * kMinute, 5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute,
        kHour,    2 * kHour,   3 * kHour,   6 * kHour,    12 * kHour,   kDay,
        2 * kDay, 7 * kDay,    14 * kDay,   28 * kDay};
    // Past the table the steps go on without gap or repeat: index 21 is 28 days, index 22 is 56,
    // index 23 is 84.
    return i < kSteps.size() ? kSteps[i]
                             : kSteps.back() * static_cast<long long>(i + 2 - kSteps.size());
}

}  // namespace

TimeScale RoundTimeScale(long long first, long long last, int maxIntervals) {
    if (last < first) {
        std::swap(first, last);
    }
    for (std::size_t i = 0;; ++i) {
        const long long step = TimeStep(i);
        const long long from = FloorTo(first, step);
        long long to = FloorTo(last, step);
        // An end already on a multiple stays, unless the scale would have no length. For 3700 to
        // 9000 with at most 6 steps, 900 is the first to fit: 3600 to 9000.
        if (to < last || to == from) {
            to += step;
        }
        const long long intervals = (to - from) / step;
        if (intervals <= maxIntervals) {
            return {from, to, step, static_cast<int>(intervals)};
        }
    }
}

std::optional<TimeScale> RoundTimeScaleWithin(long long first, long long last, int maxIntervals) {
    if (last < first) {
        std::swap(first, last);
    }
    // A step longer than the range cannot have two multiples in it, so the search stops there.
    for (std::size_t i = 0; TimeStep(i) <= last - first; ++i) {
        const long long step = TimeStep(i);
        // The start is rounded up here, not down: 3700 to 9000 with at most 6 steps gives 4500 to
        // 9000 in steps of 900.
        const long long from = FloorTo(first, step) + (FloorTo(first, step) < first ? step : 0);
        const long long to = FloorTo(last, step);
        const long long intervals = (to - from) / step;
        if (intervals >= 1 && intervals <= maxIntervals) {
            return TimeScale{from, to, step, static_cast<int>(intervals)};
        }
    }
    return std::nullopt;
}

}  // namespace quellon
