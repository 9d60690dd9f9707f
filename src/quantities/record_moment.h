// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "device/measurement_block.h"

namespace quellon {

// Seconds from 2000-01-01 00:00:00 to a record's date and time, on the
// instrument's clock (no time zone). Nothing when the fields are no calendar
// moment: day 0, 31 April, month 13, hour 24, second 60 and the like.
std::optional<long long> RecordMoment(const RecordTimeStamp& t);

// The date and time fields of a moment counted as RecordMoment counts it (the
// inverse of RecordMoment for calendar moments from 2000 on).
RecordTimeStamp MomentTimeStamp(long long seconds);

// The moments of a series' records in their order, each record placed on the
// time axis: a record without a calendar moment is placed by its position after
// the last valid one (before the first valid one when none precedes it), one
// typical record interval per position. The typical interval is the median of
// the positive steps between neighbouring valid records, each divided by the
// positions it spans; one second without any.
struct PlacedMoments {
    std::vector<long long> Seconds;
    std::vector<bool> Placed;  // true where the record had no calendar moment
    long long Interval = 1;    // the typical record interval in seconds
};

PlacedMoments PlaceMoments(const std::vector<std::optional<long long>>& moments);

}  // namespace quellon
