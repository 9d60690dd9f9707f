// SPDX-License-Identifier: GPL-3.0-or-later
#include "series/record_range.h"

#include <algorithm>
#include <limits>
#include <string>

#include <QDate>
#include <QRegularExpression>
#include <QString>
#include <QTime>

namespace quellon {

namespace {

// Turns period texts into seconds counted from 2000-01-01 00:00:00 and decides which records of a
// plot fall into a period or a stretch of its time axis. The two record filters return one flag
// per entry of plot.Seconds, and PeriodOf reduces such flags to the earliest and latest moment.
// The filters differ for records with Placed set: RecordsInRange drops them, RecordsShown judges
// them by their place on the axis.
constexpr long long kSecondsPerDay = 86400;

}  // namespace

std::optional<long long> ParseLocalMoment(std::string_view text, bool endOfDay) {
    // The time and, within it, the seconds are optional groups, so which groups matched tells
    // below how precise the text is.
    static const QRegularExpression kMoment(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?)?$)"));
    const QRegularExpressionMatch m =
        kMoment.match(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const bool withTime = m.hasCaptured(4);
    const bool withSeconds = m.hasCaptured(6);
    const QTime time = withTime ? QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                                        withSeconds ? m.captured(6).toInt() : 0)
                                : QTime(0, 0);
    // The pattern checks digits only: "2023-02-30" matches it and is refused here.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    // "2000-01-02T00:01" gives 1 * 86400 + 60 = 86460; dates before 2000 give negative counts.
    long long seconds =
        QDate(2000, 1, 1).daysTo(date) * kSecondsPerDay + time.msecsSinceStartOfDay() / 1000;
    if (endOfDay && !withTime) {
        // A date alone was read as midnight, so 86399 more seconds reach 23:59:59 of the same day.
        seconds += kSecondsPerDay - 1;
    } else if (endOfDay && !withSeconds) {
        seconds += 59;  // "08:10" up to 08:10:59
    }
    return seconds;
}

SecondsRange PeriodSpan(const MomentRange& period) {
    return {period.From.value_or(std::numeric_limits<long long>::min()),
            period.To.value_or(std::numeric_limits<long long>::max())};
}

std::vector<bool> RecordsInRange(const SeriesPlot& plot, const MomentRange& range) {
    std::vector<bool> inside(plot.Seconds.size());
    for (std::size_t r = 0; r < inside.size(); ++r) {
        const long long s = plot.Seconds[r];
        inside[r] =
            !plot.Placed[r] && (!range.From || s >= *range.From) && (!range.To || s <= *range.To);
    }
    return inside;
}

std::vector<bool> RecordsShown(const SeriesPlot& plot, const SecondsRange& shown) {
    std::vector<bool> inside(plot.Seconds.size());
    for (std::size_t r = 0; r < inside.size(); ++r) {
        inside[r] = plot.Seconds[r] >= shown.From && plot.Seconds[r] <= shown.To;
    }
    return inside;
}

std::optional<RecordPeriod> PeriodOf(const SeriesPlot& plot, const std::vector<bool>& chosen) {
    std::optional<RecordPeriod> period;
    for (std::size_t r = 0; r < chosen.size() && r < plot.Seconds.size(); ++r) {
        if (!chosen[r] || plot.Placed[r]) {
            continue;
        }
        const long long s = plot.Seconds[r];
        // Compares every moment because the records need not be in the order of time.
        period = period ? RecordPeriod{std::min(period->First, s), std::max(period->Last, s)}
                        : RecordPeriod{s, s};
    }
    return period;
}

}  // namespace quellon
