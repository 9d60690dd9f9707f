// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/sim_clock.h"

#include <ctime>

namespace quellon {

namespace {

using std::chrono::days;
using std::chrono::floor;
using std::chrono::local_days;
using std::chrono::local_seconds;
using std::chrono::seconds;

}  // namespace

SimClock::SimClock(local_seconds start, Steady startedAt) : base_(start), baseSteady_(startedAt) {}

SimClock SimClock::FromPcTime(Steady now) {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    const auto date = std::chrono::year{local.tm_year + 1900} /
                      std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
                      std::chrono::day{static_cast<unsigned>(local.tm_mday)};
    const local_seconds start = local_days{date} + std::chrono::hours{local.tm_hour} +
                                std::chrono::minutes{local.tm_min} + seconds{local.tm_sec};
    return {start, now};
}

local_seconds SimClock::Now(Steady now) const {
    return base_ + floor<seconds>(now - baseSteady_);
}

std::uint32_t SimClock::TimeValue(Steady now) const {
    const local_seconds t = Now(now);
    const std::chrono::hh_mm_ss time{t - floor<days>(t)};
    return static_cast<std::uint32_t>(time.hours().count() * 65536 + time.minutes().count() * 256 +
                                      time.seconds().count());
}

std::uint32_t SimClock::DateValue(Steady now) const {
    const std::chrono::year_month_day date{floor<days>(Now(now))};
    const int year = static_cast<int>(date.year()) % 100;
    return static_cast<std::uint32_t>(static_cast<unsigned>(date.day()) * 65536u +
                                      static_cast<unsigned>(date.month()) * 256u +
                                      static_cast<unsigned>(year));
}

bool SimClock::SetTime(std::uint32_t value, Steady now) {
    const std::uint32_t hours = value >> 16;
    const std::uint32_t minutes = (value >> 8) & 0xFF;
    const std::uint32_t secs = value & 0xFF;
    if (hours > 23 || minutes > 59 || secs > 59) {
        return false;
    }
    const local_days day = floor<days>(Now(now));
    base_ = day + std::chrono::hours{hours} + std::chrono::minutes{minutes} + seconds{secs};
    baseSteady_ = now;
    return true;
}

bool SimClock::SetDate(std::uint32_t value, Steady now) {
    const std::uint32_t dayOfMonth = value >> 16;
    const std::uint32_t month = (value >> 8) & 0xFF;
    const std::uint32_t year = value & 0xFF;
    const std::chrono::year_month_day date{std::chrono::year{2000 + static_cast<int>(year)},
                                           std::chrono::month{month}, std::chrono::day{dayOfMonth}};
    if (dayOfMonth > 31 || year > 99 || !date.ok()) {
        return false;
    }
    const local_seconds t = Now(now);
    base_ = local_days{date} + (t - floor<days>(t));
    baseSteady_ = now;
    return true;
}

}  // namespace quellon
