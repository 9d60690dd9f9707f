// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/series_chart.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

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

QString AxisTitle(const QString& quantity, const std::set<std::string>& units) {
    QStringList names;
    for (const std::string& unit : units) {
        if (!unit.empty()) {
            names << AnsiToUnicode(unit);
        }
    }
    return names.isEmpty()
               ? quantity
               : QStringLiteral("%1 [%2]").arg(quantity, names.join(QStringLiteral(", ")));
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

// The chart draws no plot area for a range of width 0 (one record, or one value
// throughout) or without any value: such ranges get a width around their value.
void GiveEmptyRangesAWidth(const SeriesPlot& plot, const std::vector<qreal>& x,
                           QDateTimeAxis& timeAxis, const std::map<Quantity, QValueAxis*>& axes) {
    const auto [first, last] = std::minmax_element(x.begin(), x.end());
    if (x.empty() || *first == *last) {
        const qint64 middle =
            x.empty() ? AxisMilliseconds(0) : static_cast<qint64>(std::llround(*first));
        constexpr qint64 kHalfWidth = 60LL * 1000;
        timeAxis.setRange(QDateTime::fromMSecsSinceEpoch(middle - kHalfWidth),
                          QDateTime::fromMSecsSinceEpoch(middle + kHalfWidth));
    }
    for (const auto& [kind, axis] : axes) {
        std::optional<double> low, high;
        for (const PlotLine& line : plot.Lines) {
            for (const std::optional<double>& v : line.Values) {
                if (line.Kind == kind && v) {
                    low = std::min(low.value_or(*v), *v);
                    high = std::max(high.value_or(*v), *v);
                }
            }
        }
        if (!low) {
            axis->setRange(0, 1);
        } else if (*low == *high) {
            axis->setRange(*low - 1, *high + 1);
        }
    }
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
    t.QuantityAxes = {text("axis_frequency"), text("axis_flow"),   text("axis_speed"),
                      text("axis_temp"),      text("axis_signal"), text("axis_pressure")};
    const QString separator = text("date_sep");
    // Date and time on two lines: the labels are rich text.
    t.DateFormat = QStringLiteral("dd'%1'MM'%1'yyyy'<br>'hh:mm:ss").arg(separator);
    return t;
}

std::unique_ptr<QChart> BuildSeriesChart(const SeriesPlot& plot, const SeriesChartTexts& texts) {
    auto chart = std::make_unique<QChart>();
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setTitle(
        QStringLiteral("%1  %2").arg(plot.Number).arg(AnsiToUnicode(plot.MeasuringPoint)));

    auto* timeAxis = new QDateTimeAxis(chart.get());
    timeAxis->setTitleText(texts.TimeAxis);
    timeAxis->setFormat(texts.DateFormat);
    timeAxis->setTickCount(5);
    chart->addAxis(timeAxis, Qt::AlignBottom);

    AxisClock clock;
    std::vector<qreal> x;
    x.reserve(plot.Seconds.size());
    for (long long s : plot.Seconds) {
        x.push_back(static_cast<qreal>(clock.Milliseconds(s)));
    }

    std::map<Quantity, std::set<std::string>> unitsOf;
    for (const PlotLine& line : plot.Lines) {
        unitsOf[line.Kind].insert(line.Unit);
    }
    std::map<Quantity, QValueAxis*> axes;
    for (const auto& [kind, units] : unitsOf) {
        auto* axis = new QValueAxis(chart.get());
        axis->setTitleText(AxisTitle(texts.QuantityAxes[static_cast<std::size_t>(kind)], units));
        chart->addAxis(axis, axes.size() % 2 == 0 ? Qt::AlignLeft : Qt::AlignRight);
        axes[kind] = axis;
    }

    // Colours cycle through the chart theme's; every segment of a line keeps its line's.
    const QList<QColor> palette = {
        QColor(0x20, 0x9f, 0xdf), QColor(0x99, 0xca, 0x53), QColor(0xf6, 0xa6, 0x25),
        QColor(0x6d, 0x5f, 0xd5), QColor(0xbf, 0x59, 0x3e), QColor(0x00, 0x7f, 0x7f),
        QColor(0xd6, 0x2d, 0x8a), QColor(0x55, 0x55, 0x55), QColor(0x8c, 0x6d, 0x1f)};
    // The legend is laid out once, after all segments are in.
    chart->legend()->hide();
    std::vector<std::vector<QLineSeries*>> segmentsOf(plot.Lines.size());
    for (std::size_t l = 0; l < plot.Lines.size(); ++l) {
        const PlotLine& line = plot.Lines[l];
        const QString name = line.Unit.empty()
                                 ? AnsiToUnicode(line.Title)
                                 : QStringLiteral("%1 [%2]").arg(AnsiToUnicode(line.Title),
                                                                 AnsiToUnicode(line.Unit));
        const QColor color = palette[static_cast<qsizetype>(l) % palette.size()];
        // The speed is the flow scaled by the pipe: dashed, it leaves the flow visible.
        const Qt::PenStyle style = line.Column.Speed ? Qt::DashLine : Qt::SolidLine;
        QList<QPointF> points;
        std::vector<QLineSeries*> lineSegments;
        const auto close = [&] {
            lineSegments.push_back(
                NewSegment(*chart, static_cast<int>(l), name, points, color, style));
        };
        for (std::size_t r = 0; r < line.Values.size(); ++r) {
            if (line.Values[r]) {
                points.append(QPointF(x[r], *line.Values[r]));
            } else if (!points.isEmpty()) {
                close();
            }
        }
        if (!points.isEmpty() || lineSegments.empty()) {
            close();
        }
        for (QLineSeries* s : lineSegments) {
            chart->addSeries(s);
            s->attachAxis(timeAxis);
            s->attachAxis(axes[line.Kind]);
        }
        segmentsOf[l] = std::move(lineSegments);
    }
    GiveEmptyRangesAWidth(plot, x, *timeAxis, axes);
    ConnectLegend(*chart, segmentsOf);
    chart->legend()->show();
    return chart;
}

}  // namespace quellon
