// SPDX-License-Identifier: GPL-3.0-or-later
#include "quantities/record_moment.h"

#include <algorithm>
#include <cstddef>

#include <QDate>

namespace quellon {

namespace {

constexpr long long kSecondsPerDay = 86400;

}  // namespace

std::optional<long long> RecordMoment(const RecordTimeStamp& t) {
    const QDate date(t.Year, t.Month, t.Day);
    if (!date.isValid() || t.Hour > 23 || t.Minute > 59 || t.Second > 59) {
        return std::nullopt;
    }
    return QDate(2000, 1, 1).daysTo(date) * kSecondsPerDay + t.Hour * 3600LL + t.Minute * 60LL +
           t.Second;
}

RecordTimeStamp MomentTimeStamp(long long seconds) {
    const long long days = seconds / kSecondsPerDay;
    const long long rest = seconds % kSecondsPerDay;
    const QDate date = QDate(2000, 1, 1).addDays(days);
    RecordTimeStamp t;
    t.Year = date.year();
    t.Month = date.month();
    t.Day = date.day();
    t.Hour = static_cast<int>(rest / 3600);
    t.Minute = static_cast<int>(rest / 60 % 60);
    t.Second = static_cast<int>(rest % 60);
    return t;
}

namespace {

long long TypicalInterval(const std::vector<std::optional<long long>>& moments) {
    std::vector<long long> steps;
    std::optional<std::size_t> previous;
    for (std::size_t i = 0; i < moments.size(); ++i) {
        if (!moments[i]) {
            continue;
        }
        if (previous && *moments[i] > *moments[*previous]) {
            // Records without a moment in between count as positions of the step.
            steps.push_back((*moments[i] - *moments[*previous]) /
                            static_cast<long long>(i - *previous));
        }
        previous = i;
    }
    if (steps.empty()) {
        return 1;
    }
    const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    return std::max(*middle, 1LL);
}

}  // namespace

PlacedMoments PlaceMoments(const std::vector<std::optional<long long>>& moments) {
    const long long step = TypicalInterval(moments);
    PlacedMoments placed;
    placed.Interval = step;
    placed.Seconds.resize(moments.size());
    placed.Placed.resize(moments.size());
    const auto firstValid =
        std::find_if(moments.begin(), moments.end(), [](const auto& m) { return m.has_value(); });
    // Anchor of the records before the first valid one (or of all of them).
    long long lastValid = firstValid != moments.end() ? **firstValid : 0;
    long long lastValidIndex =
        firstValid != moments.end() ? static_cast<long long>(firstValid - moments.begin()) : -1;
    for (std::size_t i = 0; i < moments.size(); ++i) {
        const auto index = static_cast<long long>(i);
        if (moments[i]) {
            lastValid = *moments[i];
            lastValidIndex = index;
            placed.Seconds[i] = lastValid;
        } else {
            placed.Seconds[i] = lastValid + (index - lastValidIndex) * step;
            placed.Placed[i] = true;
        }
    }
    return placed;
}

}  // namespace quellon
