// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/series_chart.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include "charts/axis_follower.h"
#include "charts/axis_scale.h"
#include "charts/value_axis_labels.h"
#include "settings/ansi_text.h"

namespace quellon {

namespace {

constexpr qint64 kSecondsPerHour = 3600;
constexpr const char* kLineProperty = "plotLine";

// Converts moments to axis milliseconds with one time-zone lookup per hour of
// the instrument's clock: a large series spans few hours per thousand records.
class AxisClock {
public:
    qint64 Milliseconds(long long seconds) {
        const long long hour = seconds >= 0 ? seconds / kSecondsPerHour
                                            : -((-seconds + kSecondsPerHour - 1) / kSecondsPerHour);
        auto it = hourStarts_.find(hour);
        if (it == hourStarts_.end()) {
            it = hourStarts_.emplace(hour, AxisMilliseconds(hour * kSecondsPerHour)).first;
        }
        return it->second + (seconds - hour * kSecondsPerHour) * 1000;
    }

private:
    std::map<long long, qint64> hourStarts_;
};

QString AxisTitle(const QString& quantity, const std::string& unit) {
    return unit.empty() ? quantity : QStringLiteral("%1 [%2]").arg(quantity, AnsiToUnicode(unit));
}

QLineSeries* NewSegment(QChart& chart, int line, const QString& name, QList<QPointF>& points,
                        const QColor& color, Qt::PenStyle style) {
    auto* segment = new QLineSeries(&chart);
    segment->setName(name);
    segment->setProperty(kLineProperty, line);
    QPen pen(color, 2);
    pen.setStyle(style);
    segment->setPen(pen);
    // A point between two gaps would draw nothing as a line.
    segment->setPointsVisible(points.size() == 1);
    segment->replace(points);
    points.clear();
    return segment;
}

// Only the first segment of a line has a legend entry. Clicking it shows or
// hides every segment of its line; the entry stays, dimmed while its line is
// hidden.
void ConnectLegend(QChart& chart, const std::vector<std::vector<QLineSeries*>>& lines) {
    for (QLegendMarker* marker : chart.legend()->markers()) {
        const int line = marker->series()->property(kLineProperty).toInt();
        const std::vector<QLineSeries*>& segments = lines[static_cast<std::size_t>(line)];
        if (marker->series() != segments.front()) {
            marker->setVisible(false);
            continue;
        }
        QObject::connect(marker, &QLegendMarker::clicked, &chart, [marker, segments] {
            const bool visible = !marker->series()->isVisible();
            for (QLineSeries* s : segments) {
                s->setVisible(visible);
            }
            marker->setVisible(true);
            QColor label = marker->labelBrush().color();
            label.setAlphaF(visible ? 1.0f : 0.4f);
            marker->setLabelBrush(label);
        });
    }
}

// Lines share a value axis when they show the same quantity in the same unit;
// current and voltage, or a flow in litres and one in kilograms, never do.
struct AxisGroup {
    Quantity Kind = Quantity::Frequency;
    std::string Unit;
    std::vector<std::size_t> Lines;
    std::optional<double> Low, High;  // of the lines' valid values
};

std::vector<AxisGroup> GroupLines(const SeriesPlot& plot) {
    std::vector<AxisGroup> groups;
    for (std::size_t l = 0; l < plot.Lines.size(); ++l) {
        const PlotLine& line = plot.Lines[l];
        auto group = std::find_if(groups.begin(), groups.end(), [&line](const AxisGroup& g) {
            return g.Kind == line.Kind && g.Unit == line.Unit;
        });
        if (group == groups.end()) {
            group = groups.insert(groups.end(), AxisGroup{line.Kind, line.Unit, {}, {}, {}});
        }
        group->Lines.push_back(l);
        for (const std::optional<double>& v : line.Values) {
            if (v) {
                group->Low = std::min(group->Low.value_or(*v), *v);
                group->High = std::max(group->High.value_or(*v), *v);
            }
        }
    }
    return groups;
}

constexpr int kMostTimeIntervals = 6;

QString LabelFormat(const AxisScale& scale) {
    return QStringLiteral("%.%1f").arg(scale.Decimals);
}

// The axis shows `scale` with a label at each step, both ends included. Zoomed,
// it keeps its ticks on round numbers, about as many as before.
void ScaleAxis(QValueAxis& axis, const AxisScale& scale, double smallestStep = 0) {
    axis.setRange(scale.Min, scale.Max);
    axis.setTickCount(scale.Intervals + 1);
    axis.setLabelFormat(LabelFormat(scale));
    QObject::connect(&axis, &QValueAxis::rangeChanged, &axis,
                     [&axis, scale, smallestStep](qreal min, qreal max) {
                         if (min == scale.Min && max == scale.Max) {
                             axis.setTickType(QValueAxis::TicksFixed);
                             axis.setLabelFormat(LabelFormat(scale));
                             return;
                         }
                         const AxisScale zoomed =
                             RoundStep(min, max, scale.Intervals, smallestStep);
                         axis.setTickType(QValueAxis::TicksDynamic);
                         axis.setTickAnchor(0);
                         axis.setTickInterval(zoomed.Step);
                         axis.setLabelFormat(LabelFormat(zoomed));
                     });
}

// Flow and flow velocity are proportional: drawn on axes of the same height
// they would cover each other, so the flow takes the lower half and the
// velocity the upper.
AxisBand BandOf(Quantity kind, const std::vector<AxisGroup>& groups) {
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

QAbstractAxis* AddTimeAxis(QChart& chart, const SeriesPlot& plot, const SeriesChartTexts& texts) {
    auto* axis = new QDateTimeAxis(&chart);
    axis->setTitleText(texts.TimeAxis);
    const auto [first, last] = std::minmax_element(plot.Seconds.begin(), plot.Seconds.end());
    const TimeScale scale = RoundTimeScale(*first, *last, kMostTimeIntervals);
    axis->setTickCount(scale.Intervals + 1);
    axis->setRange(QDateTime::fromMSecsSinceEpoch(AxisMilliseconds(scale.First)),
                   QDateTime::fromMSecsSinceEpoch(AxisMilliseconds(scale.Last)));
    chart.addAxis(axis, Qt::AlignBottom);
    return axis;
}

QAbstractAxis* AddRecordAxis(QChart& chart, const SeriesPlot& plot, const SeriesChartTexts& texts) {
    auto* axis = new QValueAxis(&chart);
    axis->setTitleText(texts.RecordAxis);
    const auto count = static_cast<double>(std::max<std::size_t>(plot.Seconds.size(), 1));
    ScaleAxis(*axis, RoundSpan(1, count, kMostTimeIntervals, 1), 1);
    chart.addAxis(axis, Qt::AlignBottom);
    return axis;
}

// Where each record lies on the horizontal axis: its number, or its moment.
std::vector<qreal> HorizontalPositions(const SeriesPlot& plot, bool byRecord) {
    std::vector<qreal> x;
    x.reserve(plot.Seconds.size());
    AxisClock clock;
    for (std::size_t r = 0; r < plot.Seconds.size(); ++r) {
        x.push_back(byRecord ? static_cast<qreal>(r + 1)
                             : static_cast<qreal>(clock.Milliseconds(plot.Seconds[r])));
    }
    return x;
}

// Adds the value axes, each laid out for all values of its lines: a line
// attached to an axis without a range would give it the range of that line
// alone. Every value axis has the same number of steps, so that their ticks
// meet the grid of the first one.
std::vector<ValueAxisLines> AddValueAxes(QChart& chart, const SeriesPlot& plot,
                                         const SeriesChartTexts& texts) {
    const std::vector<AxisGroup> groups = GroupLines(plot);
    std::vector<ValueAxisLines> axes;
    for (const AxisGroup& group : groups) {
        auto* axis = new QCategoryAxis(&chart);
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        axis->setTitleText(
            AxisTitle(texts.QuantityAxes[static_cast<std::size_t>(group.Kind)], group.Unit));
        const AxisBand band = BandOf(group.Kind, groups);
        ShowValueScale(
            *axis, RoundScale(group.Low.value_or(0), group.High.value_or(1), kValueIntervals, band),
            band);
        const bool first = chart.axes(Qt::Vertical).isEmpty();
        axis->setGridLineVisible(first);
        chart.addAxis(axis,
                      chart.axes(Qt::Vertical).size() % 2 == 0 ? Qt::AlignLeft : Qt::AlignRight);
        axes.push_back({axis, band, group.Lines});
    }
    return axes;
}

// Colours cycle through the chart theme's; every segment of a line keeps its line's.
QColor LineColor(std::size_t line) {
    static const QList<QColor> kPalette = {
        QColor(0x20, 0x9f, 0xdf), QColor(0x99, 0xca, 0x53), QColor(0xf6, 0xa6, 0x25),
        QColor(0x6d, 0x5f, 0xd5), QColor(0xbf, 0x59, 0x3e), QColor(0x00, 0x7f, 0x7f),
        QColor(0xd6, 0x2d, 0x8a), QColor(0x55, 0x55, 0x55), QColor(0x8c, 0x6d, 0x1f)};
    return kPalette[static_cast<qsizetype>(line) % kPalette.size()];
}

// The horizontal axis and a line's value axis.
struct LineAxes {
    QAbstractAxis* Horizontal;
    QAbstractAxis* Vertical;
};

// Adds line l of the plot as its segments between invalid values and pauses
// (one, empty, for a line without any valid value) and returns them.
std::vector<QLineSeries*> AddLine(QChart& chart, const SeriesPlot& plot, std::size_t l,
                                  const std::vector<qreal>& x, LineAxes axes) {
    const PlotLine& line = plot.Lines[l];
    const QString name =
        line.Unit.empty()
            ? AnsiToUnicode(line.Title)
            : QStringLiteral("%1 [%2]").arg(AnsiToUnicode(line.Title), AnsiToUnicode(line.Unit));
    const QColor color = LineColor(l);
    // The speed is the flow scaled by the pipe: dashed, it leaves the flow visible.
    const Qt::PenStyle style = line.Column.Speed ? Qt::DashLine : Qt::SolidLine;
    QList<QPointF> points;
    std::vector<QLineSeries*> segments;
    const auto close = [&] {
        segments.push_back(NewSegment(chart, static_cast<int>(l), name, points, color, style));
    };
    for (std::size_t r = 0; r < line.Values.size(); ++r) {
        if (!points.isEmpty() && (!line.Values[r] || PauseBefore(plot, r))) {
            close();
        }
        if (line.Values[r]) {
            points.append(QPointF(x[r], *line.Values[r]));
        }
    }
    if (!points.isEmpty() || segments.empty()) {
        close();
    }
    for (QLineSeries* s : segments) {
        chart.addSeries(s);
        s->attachAxis(axes.Horizontal);
        s->attachAxis(axes.Vertical);
    }
    return segments;
}

// A series without records: the plot area's frame with the text in its middle.
void ShowNoRecords(QChart& chart, const QString& text) {
    chart.setPlotAreaBackgroundVisible(true);
    chart.setPlotAreaBackgroundPen(QPen(Qt::gray));
    auto* label = new QGraphicsTextItem(text, &chart);
    label->setObjectName(QStringLiteral("NoRecords"));
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    QObject::connect(&chart, &QChart::plotAreaChanged, label, [label](const QRectF& area) {
        label->setPos(area.center() - label->boundingRect().center());
    });
}

}  // namespace

qint64 AxisMilliseconds(long long seconds) {
    const long long day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const QDateTime moment(
        QDate(2000, 1, 1).addDays(day),
        QTime::fromMSecsSinceStartOfDay(static_cast<int>((seconds - day * 86400) * 1000)));
    return moment.toMSecsSinceEpoch();
}

SeriesChartTexts LoadSeriesChartTexts(CachedTexts& texts) {
    SeriesChartTexts t;
    const auto text = [&texts](const char* key) { return AnsiToUnicode(texts.System(key)); };
    t.TimeAxis = text("axis_time");
    t.RecordAxis = text("axis_record");
    t.QuantityAxes = {text("axis_frequency"), text("axis_flow"),    text("axis_speed"),
                      text("axis_temp"),      text("axis_current"), text("axis_voltage"),
                      text("axis_pressure")};
    t.DateSeparator = text("date_sep");
    t.NoRecords = text("ser_no_records");
    return t;
}

std::unique_ptr<QChart> BuildSeriesChart(const SeriesPlot& plot, const SeriesChartTexts& texts) {
    auto chart = std::make_unique<QChart>();
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setTitle(
        QStringLiteral("%1  %2").arg(plot.Number).arg(AnsiToUnicode(plot.MeasuringPoint)));
    if (plot.Seconds.empty()) {
        ShowNoRecords(*chart, texts.NoRecords);
        return chart;
    }

    // Without any calendar moment the records are drawn one after the other.
    const bool byRecord =
        std::all_of(plot.Placed.begin(), plot.Placed.end(), [](bool placed) { return placed; });
    QAbstractAxis* const horizontal =
        byRecord ? AddRecordAxis(*chart, plot, texts) : AddTimeAxis(*chart, plot, texts);
    std::vector<qreal> x = HorizontalPositions(plot, byRecord);
    std::vector<ValueAxisLines> valueAxes = AddValueAxes(*chart, plot, texts);

    // The legend is laid out once, after all segments are in.
    chart->legend()->hide();
    std::vector<std::vector<QLineSeries*>> segmentsOf(plot.Lines.size());
    for (const ValueAxisLines& axis : valueAxes) {
        for (const std::size_t l : axis.Lines) {
            segmentsOf[l] = AddLine(*chart, plot, l, x, {horizontal, axis.Axis});
        }
    }
    ConnectLegend(*chart, segmentsOf);
    chart->legend()->show();
    FollowHorizontalAxis(
        *chart, plot,
        {horizontal, std::move(x), std::move(valueAxes), texts.TimeAxis, texts.DateSeparator});
    return chart;
}

}  // namespace quellon
