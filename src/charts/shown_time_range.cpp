// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/shown_time_range.h"

#include <algorithm>
#include <cmath>

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QValueAxis>

#include "charts/chart_axes.h"

namespace quellon {

double PlotSeconds(const QDateTime& shown) {
    constexpr double kSecondsPerDay = 86400;
    return static_cast<double>(QDate(2000, 1, 1).daysTo(shown.date())) * kSecondsPerDay +
           shown.time().msecsSinceStartOfDay() / 1000.0;
}

QAbstractAxis* TimeAxisOf(const QChart& chart) {
    const QList<QAbstractAxis*> axes = chart.axes(Qt::Horizontal);
    return axes.isEmpty() ? nullptr : axes.front();
}

std::optional<SecondsRange> ShownSeconds(const QChart& chart, const SeriesPlot& plot) {
    QAbstractAxis* axis = TimeAxisOf(chart);
    if (const auto* time = qobject_cast<const QDateTimeAxis*>(axis)) {
        return SecondsRange{static_cast<long long>(std::ceil(PlotSeconds(time->min()))),
                            static_cast<long long>(std::floor(PlotSeconds(time->max())))};
    }
    const auto* records = qobject_cast<const QValueAxis*>(axis);
    if (records == nullptr || plot.Seconds.empty()) {
        return std::nullopt;
    }
    if (records->property(kElapsedAxisProperty).toBool()) {
        // Hours since the series' first record.
        constexpr double kSecondsPerHour = 3600;
        const long long start = plot.Seconds.front();
        return SecondsRange{
            start + static_cast<long long>(std::ceil(records->min() * kSecondsPerHour)),
            start + static_cast<long long>(std::floor(records->max() * kSecondsPerHour))};
    }
    // Record r (from 1) is drawn at r; such a series has a moment for every
    // record, placed one after the other.
    const auto count = static_cast<double>(plot.Seconds.size());
    const double first = std::max(1.0, std::ceil(records->min()));
    const double last = std::min(count, std::floor(records->max()));
    if (first > last) {
        return SecondsRange{1, 0};  // none
    }
    return SecondsRange{plot.Seconds[static_cast<std::size_t>(first) - 1],
                        plot.Seconds[static_cast<std::size_t>(last) - 1]};
}

}  // namespace quellon
