// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_period.h"

#include <algorithm>

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QValueAxis>

#include "charts/series_chart.h"
#include "charts/shown_time_range.h"

namespace quellon {

SecondsRange AxisSpanOf(const SeriesPlot& plot, const MomentRange& period) {
    constexpr long long kAroundOneMoment = 30;
    long long first = 0;
    long long last = 0;
    if (!plot.Seconds.empty()) {
        const auto [low, high] = std::minmax_element(plot.Seconds.begin(), plot.Seconds.end());
        first = *low;
        last = *high;
    }
    SecondsRange span{period.From.value_or(first), period.To.value_or(last)};
    // Drawn in to the series where the period reaches past it, unless it lies
    // wholly outside: then it shows the empty stretch asked for.
    if (span.From <= last && span.To >= first) {
        span = {std::max(span.From, first), std::min(span.To, last)};
    }
    if (span.From >= span.To) {
        span = {span.From - kAroundOneMoment, span.To + kAroundOneMoment};
    }
    return span;
}

void ShowSpan(QChart& chart, const SeriesPlot& plot, const SecondsRange& span) {
    QAbstractAxis* const axis = TimeAxisOf(chart);
    if (auto* time = qobject_cast<QDateTimeAxis*>(axis)) {
        time->setRange(QDateTime::fromMSecsSinceEpoch(AxisMilliseconds(span.From)),
                       QDateTime::fromMSecsSinceEpoch(AxisMilliseconds(span.To)));
        return;
    }
    auto* records = qobject_cast<QValueAxis*>(axis);
    if (records == nullptr) {
        return;
    }
    // Record r (from 1) is drawn at r.
    std::size_t firstShown = plot.Seconds.size() + 1;
    std::size_t lastShown = 0;
    for (std::size_t r = 0; r < plot.Seconds.size(); ++r) {
        if (plot.Seconds[r] >= span.From && plot.Seconds[r] <= span.To) {
            firstShown = std::min(firstShown, r + 1);
            lastShown = std::max(lastShown, r + 1);
        }
    }
    if (firstShown > lastShown) {
        records->setRange(0, 0.5);  // no record lies in the stretch
    } else {
        records->setRange(static_cast<double>(firstShown) - 0.5,
                          static_cast<double>(lastShown) + 0.5);
    }
}

}  // namespace quellon
