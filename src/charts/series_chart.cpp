// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/series_chart.h"

#include <algorithm>
#include <utility>

#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QPen>

#include "charts/axis_follower.h"
#include "charts/chart_axes.h"
#include "charts/drawn_lines.h"
#include "settings/ansi_text.h"

namespace quellon {

namespace {

constexpr double kSecondsPerHour = 3600;

// Colours cycle through the chart theme's; every piece of a line keeps its line's.
QColor LineColor(std::size_t line) {
    static const QList<QColor> kPalette = {
        QColor(0x20, 0x9f, 0xdf), QColor(0x99, 0xca, 0x53), QColor(0xf6, 0xa6, 0x25),
        QColor(0x6d, 0x5f, 0xd5), QColor(0xbf, 0x59, 0x3e), QColor(0x00, 0x7f, 0x7f),
        QColor(0xd6, 0x2d, 0x8a), QColor(0x55, 0x55, 0x55), QColor(0x8c, 0x6d, 0x1f)};
    return kPalette[static_cast<qsizetype>(line) % kPalette.size()];
}

// Half way to white.
QColor Lighter(const QColor& c) {
    // Each channel is averaged with 255 in whole numbers: 32 becomes 143, and 255 stays.
    return {(c.red() + 255) / 2, (c.green() + 255) / 2, (c.blue() + 255) / 2};
}

// One series of a chart: its plot, where its records lie on the horizontal
// axis, and how its lines look.
struct ChartLayer {
    // Not owned: the plot must live at least until the chart is built.
    const SeriesPlot* Plot = nullptr;
    // One entry per record of the plot, in the units of the horizontal axis; DrawLayers moves it
    // out.
    std::vector<qreal> X;
    bool Second = false;  // the second series of a comparison
    QString Label;        // after each line's name in a comparison
};

QString LineName(const PlotLine& line, const QString& label) {
    QString name = AnsiToUnicode(line.Title);
    if (!line.Unit.empty()) {
        name += QStringLiteral(" [%1]").arg(AnsiToUnicode(line.Unit));
    }
    // Both texts go in with one call of arg, so a percent sign with a digit inside the name is not
    // taken for a placeholder.
    return label.isEmpty() ? name : QStringLiteral("%1 \u2013 %2").arg(name, label);
}

QPen LinePen(const std::vector<ChartLayer>& layers, std::size_t layer, std::size_t l) {
    const PlotLine& line = layers[layer].Plot->Lines[l];
    QColor color = LineColor(l);
    // The speed is the flow scaled by the pipe: dashed, it leaves the flow visible.
    Qt::PenStyle style = line.Column.Speed ? Qt::DashLine : Qt::SolidLine;
    // A line of the second series takes the lighter colour of the first series' line with the same
    // channel and speed flag, whatever their positions, so that the two can be compared by eye.
    // The pen style also differs from the first's.
    if (layers[layer].Second) {
        const std::vector<PlotLine>& firstLines = layers.front().Plot->Lines;
        const auto same =
            std::find_if(firstLines.begin(), firstLines.end(), [&](const PlotLine& f) {
                return f.Column.Channel == line.Column.Channel &&
                       f.Column.Speed == line.Column.Speed;
            });
        color = Lighter(same != firstLines.end()
                            ? LineColor(static_cast<std::size_t>(same - firstLines.begin()))
                            : LineColor(firstLines.size() + l));
        style = line.Column.Speed ? Qt::DotLine : Qt::DashLine;
    }
    QPen pen(color, 2);
    pen.setStyle(style);
    return pen;
}

// A chart without records: the plot area's frame with the text in its middle.
void ShowNoRecords(QChart& chart, const QString& text) {
    chart.setPlotAreaBackgroundVisible(true);
    chart.setPlotAreaBackgroundPen(QPen(Qt::gray));
    // The chart is the parent and so owns the text.
    auto* label = new QGraphicsTextItem(text, &chart);
    label->setObjectName(QStringLiteral("NoRecords"));
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    // The plot area is known only after layout and changes with the chart's size, so the text is
    // centred on each change. With the label as context, the connection ends when the label is
    // destroyed.
    QObject::connect(&chart, &QChart::plotAreaChanged, label, [label](const QRectF& area) {
        label->setPos(area.center() - label->boundingRect().center());
    });
}

// The lines of every layer on their value axes against `horizontal`, which
// spans the moments `first` to `last`, followed as the user zooms.
void DrawLayers(QChart& chart, QAbstractAxis* horizontal, std::vector<ChartLayer> layers,
                std::pair<long long, long long> span, const SeriesChartTexts& texts,
                ChartLegend legend) {
    // Shared between the drawing function and the axis follower, which both need the lines after
    // this function has returned.
    auto plotted = std::make_shared<PlottedChart>();
    std::vector<ValuedLine> valued;
    std::vector<DrawnLineStyle> styles;
    for (std::size_t layer = 0; layer < layers.size(); ++layer) {
        const SeriesPlot& plot = *layers[layer].Plot;
        // Only the positions are moved out of the layer; its plot, label and Second flag are still
        // read below, by LinePen among others.
        PlottedSeries placed{std::move(layers[layer].X), std::vector<bool>(plot.Seconds.size())};
        for (std::size_t r = 0; r < plot.Seconds.size(); ++r) {
            placed.PauseBefore[r] = PauseBefore(plot, r);
        }
        plotted->Series.push_back(std::move(placed));
        for (std::size_t l = 0; l < plot.Lines.size(); ++l) {
            const std::size_t index = plotted->Lines.size();
            // Each layer adds exactly one placed series, so the layer's number is also the index
            // of its series. The values are copied, while the entry in valued points into the
            // caller's plot.
            plotted->Lines.push_back({layer, plot.Lines[l].Values});
            valued.push_back({&plot.Lines[l], index});
            // styles runs parallel to plotted->Lines. The value axis stays null until AddValueAxes
            // has sorted the lines onto axes.
            styles.push_back({index, LineName(plot.Lines[l], layers[layer].Label),
                              LinePen(layers, layer, l), nullptr});
        }
    }
    std::vector<ValueAxisLines> valueAxes = AddValueAxes(chart, valued, texts.QuantityAxes);
    std::vector<DrawnLineStyle> drawn;
    // Lines are put on the chart axis by axis, so their order there can differ from that in
    // plotted->Lines. Each style keeps its line's index, which still finds the right values.
    for (const ValueAxisLines& axis : valueAxes) {
        for (const std::size_t l : axis.Lines) {
            drawn.push_back(styles[l]);
            drawn.back().Vertical = axis.Axis;
        }
    }
    // The legend is laid out once, after all lines are in.
    chart.legend()->hide();
    // Nothing is drawn yet: this creates the series and returns the function that fills them. It
    // takes a copy of the shared pointer, as plotted itself is moved into the follower afterwards.
    std::function<void()> redraw = DrawLines(chart, horizontal, plotted, std::move(drawn));
    chart.legend()->setVisible(legend == ChartLegend::InChart);
    // The axes settle first, so that the lines are drawn once for what they show.
    FollowHorizontalAxis(chart, {horizontal, std::move(plotted), valueAxes, span.first, span.second,
                                 texts.TimeAxis, texts.DateSeparator, std::move(redraw)});
}

std::pair<long long, long long> SpanOf(const SeriesPlot& plot) {
    // The plot must have at least one record, or the end iterator would be dereferenced; both
    // chart builders turn empty series away first. Searching for the extremes makes no assumption
    // about the order of the records.
    const auto [first, last] = std::minmax_element(plot.Seconds.begin(), plot.Seconds.end());
    return {*first, *last};
}

std::unique_ptr<QChart> NewChart(const QString& title) {
    auto chart = std::make_unique<QChart>();
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setTitle(title);
    return chart;
}

QString SeriesTitle(const SeriesPlot& plot) {
    return QStringLiteral("%1  %2").arg(plot.Number).arg(AnsiToUnicode(plot.MeasuringPoint));
}

}  // namespace

qint64 AxisMilliseconds(long long seconds) {
    // Rounds down to whole days for negative values too, so the rest is always a time of day from
    // 0 to 86399. For -1 the day is -1 and the rest 86399, which gives 31 December 1999, 23:59:59.
    const long long day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    // Date and time of day are set separately as local time, so the axis shows the clock time
    // counted from 1 January 2000 even where daylight saving makes a day longer or shorter.
    const QDateTime moment(
        QDate(2000, 1, 1).addDays(day),
        QTime::fromMSecsSinceStartOfDay(static_cast<int>((seconds - day * 86400) * 1000)));
    return moment.toMSecsSinceEpoch();
}

SeriesChartTexts LoadSeriesChartTexts(CachedTexts& texts) {
    SeriesChartTexts t;
    // Converted once here, so building a chart needs no access to the text cache.
    const auto text = [&texts](const char* key) { return AnsiToUnicode(texts.System(key)); };
    t.TimeAxis = text("axis_time");
    t.RecordAxis = text("axis_record");
    // The names are told apart by their position only, so the order must be kept; DrawLayers
    // passes the list on to AddValueAxes as it is.
    t.QuantityAxes = {text("axis_frequency"), text("axis_flow"),    text("axis_speed"),
                      text("axis_temp"),      text("axis_current"), text("axis_voltage"),
                      text("axis_pressure")};
    t.DateSeparator = text("date_sep");
    t.NoRecords = text("ser_no_records");
    t.ElapsedAxis = text("axis_elapsed");
    return t;
}

std::unique_ptr<QChart> BuildSeriesChart(const SeriesPlot& plot, const SeriesChartTexts& texts,
                                         ChartLegend legend) {
    std::unique_ptr<QChart> chart = NewChart(SeriesTitle(plot));
    // Must come before SpanOf, which needs a record.
    if (plot.Seconds.empty()) {
        ShowNoRecords(*chart, texts.NoRecords);
        return chart;
    }
    // Without any calendar moment the records are drawn one after the other.
    const bool byRecord =
        std::all_of(plot.Placed.begin(), plot.Placed.end(), [](bool placed) { return placed; });
    std::vector<qreal> x;
    QAbstractAxis* horizontal = nullptr;
    const auto span = SpanOf(plot);
    // A single record with its Placed flag unset is enough to choose the time axis for the whole
    // series.
    if (byRecord) {
        horizontal = AddRecordAxis(*chart, plot.Seconds.size(), texts.RecordAxis);
        for (std::size_t r = 0; r < plot.Seconds.size(); ++r) {
            // Records are numbered from 1 on the axis, while r counts from 0.
            x.push_back(static_cast<qreal>(r + 1));
        }
    } else {
        horizontal = AddTimeAxis(*chart, span.first, span.second, texts.TimeAxis);
        x = AxisPositions(plot.Seconds);
    }
    // The span stays in seconds even when the axis counts records.
    DrawLayers(*chart, horizontal, {{&plot, std::move(x), false, {}}}, span, texts, legend);
    return chart;
}

QString ComparisonLabel(const SeriesPlot& plot, const SeriesChartTexts& texts) {
    QString point = AnsiToUnicode(plot.MeasuringPoint);
    // Without a record there is no date to add, so the measuring point stands alone.
    if (plot.Seconds.empty()) {
        return point;
    }
    const QDateTime first = QDateTime::fromMSecsSinceEpoch(AxisMilliseconds(plot.Seconds.front()));
    // The separator is put between quotes in the date format, so its characters are taken
    // literally: with a full stop the format becomes dd'.'MM'.'yyyy, as in 05.03.2024. The date is
    // that of the record stored first.
    return QStringLiteral("%1, %2").arg(
        point, first.toString(QStringLiteral("dd'%1'MM'%1'yyyy").arg(texts.DateSeparator)));
}

std::unique_ptr<QChart> BuildComparisonChart(const SeriesPlot& first, const SeriesPlot& second,
                                             ComparisonAlignment alignment,
                                             const SeriesChartTexts& texts, ChartLegend legend) {
    std::unique_ptr<QChart> chart =
        NewChart(QStringLiteral("%1   \u2194   %2").arg(SeriesTitle(first), SeriesTitle(second)));
    // Entries that name their series are long: one below the other, beside
    // the plot, none is shortened.
    chart->legend()->setAlignment(Qt::AlignRight);
    std::vector<ChartLayer> layers;
    // A series without records gets no layer, so the second may be the only one; it keeps its
    // Second flag and so its lighter look. The positions stay empty until the alignment below
    // decides on their unit.
    for (const SeriesPlot* plot : {&first, &second}) {
        if (!plot->Seconds.empty()) {
            layers.push_back({plot, {}, plot == &second, ComparisonLabel(*plot, texts)});
        }
    }
    if (layers.empty()) {
        ShowNoRecords(*chart, texts.NoRecords);
        return chart;
    }
    // The time axis must hold both series, so the span runs from the earlier start to the later
    // end, including any stretch between them without records.
    std::pair<long long, long long> span = SpanOf(*layers.front().Plot);
    for (const ChartLayer& layer : layers) {
        const auto [from, to] = SpanOf(*layer.Plot);
        span = {std::min(span.first, from), std::max(span.second, to)};
    }
    QAbstractAxis* horizontal = nullptr;
    if (alignment == ComparisonAlignment::Time) {
        horizontal = AddTimeAxis(*chart, span.first, span.second, texts.TimeAxis);
        for (ChartLayer& layer : layers) {
            layer.X = AxisPositions(layer.Plot->Seconds);
        }
    } else {
        double hours = 0;
        for (ChartLayer& layer : layers) {
            // Each series counts from its own first record, so both start at 0 whatever their
            // dates: a record 5400 seconds after the start lies at 1.5 hours. The longest series
            // sets the length of the axis.
            const long long start = layer.Plot->Seconds.front();
            for (const long long s : layer.Plot->Seconds) {
                layer.X.push_back(static_cast<double>(s - start) / kSecondsPerHour);
                hours = std::max(hours, layer.X.back());
            }
        }
        horizontal = AddElapsedAxis(*chart, hours, texts.ElapsedAxis);
    }
    // The layers are moved only now, after the axis has been made and every layer has its
    // positions.
    DrawLayers(*chart, horizontal, std::move(layers), span, texts, legend);
    return chart;
}

}  // namespace quellon
