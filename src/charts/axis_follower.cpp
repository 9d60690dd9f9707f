// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/axis_follower.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFontMetricsF>
#include <QScopedValueRollback>
#include <QValueAxis>

#include "charts/series_chart.h"
#include "charts/shown_time_range.h"
#include "charts/value_axis_labels.h"

namespace quellon {

namespace {

constexpr long long kDay = 86400;
constexpr int kMostTimeIntervals = 6;
// Room a time label needs beyond its text: the axis' padding on both sides and
// a gap to the next label.
constexpr qreal kTimeLabelRoom = 24;

long long DayOf(long long seconds) {
    return seconds >= 0 ? seconds / kDay : -((-seconds + kDay - 1) / kDay);
}

// Whether every moment from `first` to `last` (exclusive) lies on one day.
bool WithinOneDay(long long first, long long last) {
    return DayOf(first) == DayOf(std::max(first, last - 1));
}

struct Band {
    std::optional<double> Low, High;
    void Add(double v) {
        Low = std::min(Low.value_or(v), v);
        High = std::max(High.value_or(v), v);
    }
};

class AxisFollower : public QObject {
public:
    AxisFollower(QChart& chart, FollowedChart followed)
        : QObject(&chart),
          chart_(chart),
          followed_(std::move(followed)),
          seriesFirst_(followed_.FirstSeconds),
          seriesLast_(followed_.LastSeconds) {
        time_ = qobject_cast<QDateTimeAxis*>(followed_.Horizontal);
        if (time_ != nullptr) {
            connect(time_, &QDateTimeAxis::rangeChanged, this, [this] { Follow(); });
        } else if (auto* records = qobject_cast<QValueAxis*>(followed_.Horizontal)) {
            connect(records, &QValueAxis::rangeChanged, this, [this] { Follow(); });
        }
        connect(&chart_, &QChart::plotAreaChanged, this, [this] { Follow(); });
        Follow();
    }

private:
    void Follow() {
        if (following_) {
            return;
        }
        const QScopedValueRollback<bool> guard(following_, true);
        if (time_ != nullptr) {
            SnapTimeAxis();
        }
        FitValueAxes();
        if (followed_.Followed) {
            followed_.Followed();
        }
    }

    // As many time labels as the plot's width holds, at most six intervals.
    int MostTimeIntervals(bool oneDay) const {
        const qreal width = chart_.plotArea().width();
        if (width <= 0) {
            return kMostTimeIntervals;
        }
        const QFontMetricsF metrics(time_->labelsFont());
        const qreal label = metrics.horizontalAdvance(oneDay ? QStringLiteral("00:00:00")
                                                             : QStringLiteral("00.00.0000")) +
                            kTimeLabelRoom;
        // n intervals have n + 1 labels, each given an equal share of the width.
        return std::clamp(static_cast<int>(width / label) - 1, 1, kMostTimeIntervals);
    }

    QString DateFormat() const {
        return QStringLiteral("dd'%1'MM'%1'yyyy").arg(followed_.DateSeparator);
    }

    // The time axis on round moments: zoomed in, within what was asked for;
    // otherwise around it.
    void SnapTimeAxis() {
        const auto first = static_cast<long long>(std::ceil(PlotSeconds(time_->min())));
        const auto last = static_cast<long long>(std::floor(PlotSeconds(time_->max())));
        const bool zoomedIn = shownWidth_ && last - first < *shownWidth_;
        const int most = MostTimeIntervals(WithinOneDay(first, last));
        std::optional<TimeScale> scale;
        if (zoomedIn) {
            scale = RoundTimeScaleWithin(first, last, most);
        } else if (first <= seriesFirst_ && last >= seriesLast_) {
            // Zoomed out no further than the whole series.
            scale = RoundTimeScale(seriesFirst_, seriesLast_, most);
        }
        if (!scale) {
            scale = RoundTimeScale(first, last, most);
        }
        time_->setRange(QDateTime::fromMSecsSinceEpoch(AxisMilliseconds(scale->First)),
                        QDateTime::fromMSecsSinceEpoch(AxisMilliseconds(scale->Last)));
        time_->setTickCount(scale->Intervals + 1);
        const QString clock =
            scale->Step % 60 == 0 ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm:ss");
        const bool oneDay = WithinOneDay(scale->First, scale->Last);
        if (scale->Step % kDay == 0) {
            time_->setFormat(DateFormat());
            time_->setTitleText(followed_.TimeTitle);
        } else if (oneDay) {
            // The date once, in the title.
            time_->setFormat(clock);
            time_->setTitleText(QStringLiteral("%1 (%2)").arg(followed_.TimeTitle,
                                                              time_->min().toString(DateFormat())));
        } else {
            // Date and time on two lines: the labels are rich text.
            time_->setFormat(DateFormat() + QStringLiteral("'<br>'") + clock);
            time_->setTitleText(followed_.TimeTitle);
        }
        shownWidth_ = scale->Last - scale->First;
    }

    std::pair<double, double> HorizontalRange() const {
        if (time_ != nullptr) {
            return {static_cast<double>(time_->min().toMSecsSinceEpoch()),
                    static_cast<double>(time_->max().toMSecsSinceEpoch())};
        }
        const auto* records = qobject_cast<const QValueAxis*>(followed_.Horizontal);
        return {records->min(), records->max()};
    }

    // The values of an axis' lines within `from` to `to` on the horizontal
    // axis, or all of them when none lies there.
    Band ShownValues(const ValueAxisLines& axis, double from, double to) const {
        Band shown, all;
        for (const std::size_t l : axis.Lines) {
            const PlottedLine& line = followed_.Lines->Lines[l];
            const std::vector<qreal>& x = followed_.Lines->Series[line.Series].X;
            for (std::size_t r = 0; r < line.Values.size(); ++r) {
                const std::optional<double>& v = line.Values[r];
                if (!v) {
                    continue;
                }
                all.Add(*v);
                if (x[r] >= from && x[r] <= to) {
                    shown.Add(*v);
                }
            }
        }
        return shown.Low ? shown : all;
    }

    // Each value axis on round steps over its lines' values in the shown range.
    void FitValueAxes() {
        const auto [from, to] = HorizontalRange();
        for (const ValueAxisLines& axis : followed_.ValueAxes) {
            const Band band = ShownValues(axis, from, to);
            const AxisScale scale =
                RoundScale(band.Low.value_or(0), band.High.value_or(1), kValueIntervals, axis.Band);
            AxisScale& applied = applied_[axis.Axis];
            // Labels laid out anew would move the plot area and call again.
            if (applied.Min != scale.Min || applied.Max != scale.Max ||
                applied.Step != scale.Step || axis.Axis->count() == 0) {
                ShowValueScale(*axis.Axis, scale, axis.Band);
                applied = scale;
            }
        }
    }

    QChart& chart_;
    FollowedChart followed_;
    QDateTimeAxis* time_ = nullptr;
    std::optional<long long> shownWidth_;  // seconds the time axis showed last
    long long seriesFirst_ = 0;            // the moments of the series' records
    long long seriesLast_ = 0;
    std::map<QCategoryAxis*, AxisScale> applied_;
    bool following_ = false;
};

}  // namespace

void FollowHorizontalAxis(QChart& chart, FollowedChart followed) {
    new AxisFollower(chart, std::move(followed));
}

}  // namespace quellon
