// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_axes.h"

#include <algorithm>
#include <map>
#include <optional>

#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QValueAxis>

#include "charts/axis_scale.h"
#include "charts/series_chart.h"
#include "charts/value_axis_labels.h"
#include "settings/ansi_text.h"

namespace quellon {

namespace {

// Builds the axes of a series chart: one horizontal axis for time, record numbers or elapsed
// hours, and the value axes its lines need. The round scales are computed first and then applied
// to Qt axes, which are created as children of the chart and added to it. Numeric horizontal axes
// also get a handler that chooses new ticks whenever their range changes. For the value axes,
// lines are grouped by quantity and unit, each group is given a band of the height, and the result
// ties each axis to the indices of its lines.
constexpr qint64 kSecondsPerHour = 3600;
constexpr int kMostTimeIntervals = 6;

// Converts moments to axis milliseconds with one time-zone lookup per hour of
// the instrument's clock: a large series spans few hours per thousand records.
class AxisClock {
public:
    qint64 Milliseconds(long long seconds) {
        // Rounded down for negative seconds too, so that the remainder lies between 0 and 3599:
        // second -1 belongs to hour -1.
        const long long hour = seconds >= 0 ? seconds / kSecondsPerHour
                                            : -((-seconds + kSecondsPerHour - 1) / kSecondsPerHour);
        auto it = hourStarts_.find(hour);
        if (it == hourStarts_.end()) {
            it = hourStarts_.emplace(hour, AxisMilliseconds(hour * kSecondsPerHour)).first;
        }
        // The rest of the hour is added as plain seconds: 3661 is the start of hour 1 plus 61000
        // ms. This relies on the clock running evenly within the hour.
        return it->second + (seconds - hour * kSecondsPerHour) * 1000;
    }

private:
    std::map<long long, qint64> hourStarts_;
};

QString AxisTitle(const QString& quantity, const std::string& unit) {
    return unit.empty() ? quantity : QStringLiteral("%1 [%2]").arg(quantity, AnsiToUnicode(unit));
}

QString LabelFormat(const AxisScale& scale) {
    // Yields a printf format, such as "%.2f" for two decimals.
    return QStringLiteral("%.%1f").arg(scale.Decimals);
}

// The axis shows `scale` with a label at each step, both ends included. Zoomed,
// it keeps its ticks on round numbers, about as many as before.
void ScaleAxis(QValueAxis& axis, const AxisScale& scale, double smallestStep = 0) {
    axis.setRange(scale.Min, scale.Max);
    axis.setTickCount(scale.Intervals + 1);
    axis.setLabelFormat(LabelFormat(scale));
    // Connected after the first setRange, so the initial layout does not run it. The scale is
    // captured by value because callers pass a temporary; with the axis as context, the connection
    // ends with the axis.
    QObject::connect(&axis, &QValueAxis::rangeChanged, &axis,
                     [&axis, scale, smallestStep](qreal min, qreal max) {
                         // Back at the exact original range, fixed ticks return. Their count was
                         // never changed while zoomed, so the first layout reappears.
                         if (min == scale.Min && max == scale.Max) {
                             axis.setTickType(QValueAxis::TicksFixed);
                             axis.setLabelFormat(LabelFormat(scale));
                             return;
                         }
                         // The smallest step holds here too: a record axis of 5 intervals zoomed
                         // to 10 to 12 would take 0.5, but stays at 1.
                         const AxisScale zoomed =
                             RoundStep(min, max, scale.Intervals, smallestStep);
                         axis.setTickType(QValueAxis::TicksDynamic);
                         // Anchored at 0, the ticks fall on multiples of the step wherever the
                         // range begins: 10.4 to 14 with step 1 shows 11, 12, 13 and 14.
                         axis.setTickAnchor(0);
                         axis.setTickInterval(zoomed.Step);
                         axis.setLabelFormat(LabelFormat(zoomed));
                     });
}

// Low and High are set together, so testing one is enough; both stay empty when no line of the
// group has a valid value.
struct AxisGroup {
    Quantity Kind = Quantity::Frequency;
    std::string Unit;
    std::vector<std::size_t> Lines;
    std::optional<double> Low, High;  // of the lines' valid values
};

// Groups keep the order in which their first line appears, which later decides the side of each
// axis. A line without valid values still joins a group and so gets an axis.
std::vector<AxisGroup> GroupLines(const std::vector<ValuedLine>& lines) {
    std::vector<AxisGroup> groups;
    for (const ValuedLine& valued : lines) {
        const PlotLine& line = *valued.Line;
        auto group = std::find_if(groups.begin(), groups.end(), [&line](const AxisGroup& g) {
            return g.Kind == line.Kind && g.Unit == line.Unit;
        });
        if (group == groups.end()) {
            group = groups.insert(groups.end(), AxisGroup{line.Kind, line.Unit, {}, {}, {}});
        }
        group->Lines.push_back(valued.Index);
        for (const std::optional<double>& v : line.Values) {
            if (v) {
                group->Low = std::min(group->Low.value_or(*v), *v);
                group->High = std::max(group->High.value_or(*v), *v);
            }
        }
    }
    return groups;
}

// Flow and flow velocity are proportional: drawn on axes of the same height
// they would cover each other, so the flow takes the lower half and the
// velocity the upper.
AxisBand BandOf(Quantity kind, const std::vector<AxisGroup>& groups) {
    // A quantity counts only if it has a valid value; otherwise an empty flow would push the
    // velocity into half the height for nothing.
    const auto has = [&groups](Quantity k) {
        return std::any_of(groups.begin(), groups.end(),
                           [k](const AxisGroup& g) { return g.Kind == k && g.Low; });
    };
    if (!has(Quantity::Flow) || !has(Quantity::Speed)) {
        return AxisBand::Whole;
    }
    return kind == Quantity::Flow    ? AxisBand::Lower
           : kind == Quantity::Speed ? AxisBand::Upper
                                     : AxisBand::Whole;
}

}  // namespace

QAbstractAxis* AddTimeAxis(QChart& chart, long long first, long long last, const QString& title) {
    auto* axis = new QDateTimeAxis(&chart);
    axis->setTitleText(title);
    const TimeScale scale = RoundTimeScale(first, last, kMostTimeIntervals);
    // One tick more than intervals, so that both ends are labelled; with any other count the
    // evenly spread ticks would miss the round moments.
    axis->setTickCount(scale.Intervals + 1);
    axis->setRange(QDateTime::fromMSecsSinceEpoch(AxisMilliseconds(scale.First)),
                   QDateTime::fromMSecsSinceEpoch(AxisMilliseconds(scale.Last)));
    chart.addAxis(axis, Qt::AlignBottom);
    return axis;
}

QAbstractAxis* AddRecordAxis(QChart& chart, std::size_t count, const QString& title) {
    auto* axis = new QValueAxis(&chart);
    axis->setTitleText(title);
    // The scale may start below record 1, since its ends are multiples of the step: 100 records
    // give 0 to 100 in steps of 20. No records are treated as one, giving 1 to 2.
    ScaleAxis(
        *axis,
        RoundSpan(1, static_cast<double>(std::max<std::size_t>(count, 1)), kMostTimeIntervals, 1),
        1);
    chart.addAxis(axis, Qt::AlignBottom);
    return axis;
}

QAbstractAxis* AddElapsedAxis(QChart& chart, double hours, const QString& title) {
    auto* axis = new QValueAxis(&chart);
    axis->setTitleText(title);
    // A record axis is a QValueAxis as well; the property tells the two apart.
    axis->setProperty(kElapsedAxisProperty, true);
    // At least one minute is shown, so a series of no duration still gets a usable axis: 0 to 0.02
    // hours in steps of 0.005.
    ScaleAxis(*axis, RoundSpan(0, std::max(hours, 1.0 / 60), kMostTimeIntervals));
    chart.addAxis(axis, Qt::AlignBottom);
    return axis;
}

std::vector<qreal> AxisPositions(const std::vector<long long>& seconds) {
    std::vector<qreal> x;
    x.reserve(seconds.size());
    // One clock serves the whole series, so its stored hours are shared by all moments. Positions
    // keep the order of the input.
    AxisClock clock;
    for (const long long s : seconds) {
        x.push_back(static_cast<qreal>(clock.Milliseconds(s)));
    }
    return x;
}

std::vector<ValueAxisLines> AddValueAxes(QChart& chart, const std::vector<ValuedLine>& lines,
                                         const std::array<QString, 7>& quantityTitles) {
    const std::vector<AxisGroup> groups = GroupLines(lines);
    std::vector<ValueAxisLines> axes;
    for (const AxisGroup& group : groups) {
        auto* axis = new QCategoryAxis(&chart);
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        // The quantity's enum value is the index of its title, so the titles must come in the
        // order of the enum.
        axis->setTitleText(
            AxisTitle(quantityTitles[static_cast<std::size_t>(group.Kind)], group.Unit));
        const AxisBand band = BandOf(group.Kind, groups);
        // A group without values is laid out for 0 to 1, which six round steps turn into 0 to 1.2.
        ShowValueScale(
            *axis, RoundScale(group.Low.value_or(0), group.High.value_or(1), kValueIntervals, band),
            band);
        // Must come before addAxis: once this axis is on the chart the list is no longer empty,
        // and no axis would draw the grid.
        axis->setGridLineVisible(chart.axes(Qt::Vertical).isEmpty());
        // The count is taken before the axis is added: with none present it goes left, with one
        // right, with two left again.
        chart.addAxis(axis,
                      chart.axes(Qt::Vertical).size() % 2 == 0 ? Qt::AlignLeft : Qt::AlignRight);
        axes.push_back({axis, band, group.Lines});
    }
    return axes;
}

}  // namespace quellon
