// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>

namespace quellon {

// The simulated instrument's clock: a local date and time that keeps running
// on the monotonic clock from wherever it was last set.
class SimClock {
public:
    using Steady = std::chrono::steady_clock::time_point;

    SimClock(std::chrono::local_seconds start, Steady startedAt);
    // Starts at the PC's local time.
    static SimClock FromPcTime(Steady now);

    // Register values: hours * 65536 + minutes * 256 + seconds, and
    // day * 65536 + month * 256 + two-digit year.
    std::uint32_t TimeValue(Steady now) const;
    std::uint32_t DateValue(Steady now) const;

    // Set the time of day (date kept) or the date (time kept); false, and the
    // clock unchanged, for a value that is no valid time or date of 2000..2099.
    bool SetTime(std::uint32_t value, Steady now);
    bool SetDate(std::uint32_t value, Steady now);

    std::chrono::local_seconds Now(Steady now) const;

private:
    std::chrono::local_seconds base_;
    Steady baseSteady_;
};

}  // namespace quellon
