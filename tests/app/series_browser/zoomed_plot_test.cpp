// SPDX-License-Identifier: GPL-3.0-or-later
// A zoomed plot: the wheel zooms the time axis alone, the axes stay on round
// steps over what is shown, and the saved PNG and SVG hold only what the plot
// area shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "app/series_browser/series_browser_window.h"
#include "charts/chart_picture.h"
#include "settings/ini_access.h"
#include "sim/demo_memory.h"
#include "support/scripted_dialogs.h"

namespace quellon::test {
namespace {

// std::copy writes as many bytes as the memory has, so the image must be at least that long;
// whatever lies behind them stays zero.
DeviceImageArray DemoImage() {
    const std::vector<std::uint8_t> memory = BuildDemoMemory();
    DeviceImageArray image{};
    std::copy(memory.begin(), memory.end(), image.begin());
    return image;
}

// Sends one wheel event at the middle of the viewport; an angle of 120 is one notch of a common
// mouse wheel. sendEvent() delivers it before it returns, so the caller can read the axes straight
// afterwards.
void Wheel(QChartView& view, int angle) {
    const QPointF middle = view.viewport()->rect().center();
    QWheelEvent event(middle, view.viewport()->mapToGlobal(middle), QPoint(), QPoint(0, angle),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &event);
}

// Pixels of the picture in a line's colour (a few shades of it) outside and
// inside `area`.
struct LinePixels {
    int Outside = 0;
    int Inside = 0;
};

// The area is compared with pixel positions directly, so the picture must have the chart's own
// scale, one pixel to one unit.
LinePixels CountLinePixels(const QImage& picture, const QRectF& area,
                           const std::set<QRgb>& colours) {
    LinePixels count;
    // The pen is 2 pixels wide: half of it may lie on the edge.
    const QRectF edge = area.adjusted(-2, -2, 2, 2);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // A pixel matches if its red, green and blue differences add up to less than 30.
            // Against (32, 159, 223), the pixel (40, 165, 230) differs by 8 + 6 + 7 = 21 and
            // counts as line.
            const bool line = std::any_of(colours.begin(), colours.end(), [&c](QRgb rgb) {
                const QColor l = QColor::fromRgb(rgb);
                return std::abs(c.red() - l.red()) + std::abs(c.green() - l.green()) +
                           std::abs(c.blue() - l.blue()) <
                       30;
            });
            if (line) {
                // The pixel's centre is tested, so column 10 is judged at 10.5.
                ++(edge.contains(x + 0.5, y + 0.5) ? count.Inside : count.Outside);
            }
        }
    }
    return count;
}

TEST(ZoomedPlot, WheelZoomsTimeAloneAndTheSavedPicturesHoldOnlyTheShownRange) {
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    SeriesBrowserWindow browser({&ini, &dialogs, [] { return '.'; }}, nullptr);
    browser.SetLanguage(qEnvironmentVariable("QUELLON_BIN_DIR") +
                        QStringLiteral("/language/english.lng"));
    browser.SetImage(DemoImage(), StandardFlowSensorTables());
    browser.SelectSeries(1);  // 180 records from 03/09/2012 08:00:00, 20 s apart
    browser.resize(1200, 800);
    browser.show();
    QChartView& view = *browser.ChartView();
    QChart& chart = *view.chart();
    auto* time = qobject_cast<QDateTimeAxis*>(chart.axes(Qt::Horizontal).front());
    ASSERT_NE(time, nullptr);
    // The whole time span and the value ranges are noted before the first wheel event, as the zoom
    // changes the axes in place.
    const qint64 wholeMs = time->min().msecsTo(time->max());
    std::vector<std::pair<double, double>> wholeValueRanges;
    for (QAbstractAxis* axis : chart.axes(Qt::Vertical)) {
        // QCategoryAxis derives from QValueAxis, so this cast also fits the category axes looked
        // up later. The ranges are matched to them by position in the list of vertical axes.
        const auto* values = qobject_cast<QValueAxis*>(axis);
        wholeValueRanges.emplace_back(values->min(), values->max());
    }

    for (int step = 0; step < 4; ++step) {
        Wheel(view, 120);
    }
    const qint64 shownMs = time->min().msecsTo(time->max());
    EXPECT_LT(shownMs, wholeMs / 2);
    EXPECT_GT(shownMs, 0);
    // Round ticks: a round step, the first tick on a multiple of it.
    const qint64 stepMs = shownMs / (time->tickCount() - 1);
    const std::set<qint64> roundSteps = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600};
    EXPECT_EQ(roundSteps.count(stepMs / 1000), 1u) << stepMs;
    // Multiples are counted from midnight: a start at 08:20:00 is 30000 s into the day, and a step
    // of 300 s divides it evenly.
    EXPECT_EQ(time->min().time().msecsSinceStartOfDay() % stepMs, 0);

    // Each value axis holds the values its lines show, and they fill it well.
    bool narrower = false;
    for (std::size_t a = 0; a < wholeValueRanges.size(); ++a) {
        auto* axis = qobject_cast<QCategoryAxis*>(chart.axes(Qt::Vertical)[static_cast<int>(a)]);
        // Both stay empty until a point in range is found. value_or() then lets that first point
        // stand for both limits, so no made-up starting value can distort them.
        std::optional<double> low, high;
        for (QAbstractSeries* s : chart.series()) {
            // Points are compared only with the value axis their line is attached to, since each
            // axis has its own range.
            if (!s->attachedAxes().contains(axis)) {
                continue;
            }
            for (const QPointF& p : qobject_cast<QLineSeries*>(s)->points()) {
                // The x values are milliseconds since the epoch, so the ends of the time axis are
                // converted to the same scale.
                if (p.x() >= static_cast<double>(time->min().toMSecsSinceEpoch()) &&
                    p.x() <= static_cast<double>(time->max().toMSecsSinceEpoch())) {
                    low = std::min(low.value_or(p.y()), p.y());
                    high = std::max(high.value_or(p.y()), p.y());
                }
            }
        }
        // Ends the test before an empty optional is read; high is set together with low.
        ASSERT_TRUE(low.has_value()) << axis->titleText().toStdString();
        EXPECT_LE(axis->min(), *low);
        EXPECT_GE(axis->max(), *high);
        // One narrower axis is enough, because a channel may have both its lowest and highest
        // values within the time shown.
        narrower = narrower || axis->max() - axis->min() <
                                   wholeValueRanges[a].second - wholeValueRanges[a].first;
    }
    EXPECT_TRUE(narrower) << "the value axes follow the shown time";

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::set<QRgb> lineColours = {qRgb(0x20, 0x9f, 0xdf), qRgb(0x99, 0xca, 0x53),
                                        qRgb(0xf6, 0xa6, 0x25)};
    // Both pictures are saved at the view's size, so that plotArea() can be laid over their pixels
    // without scaling.
    const QSize size = view.size();
    for (const char* name : {"zoomed.png", "zoomed.svg"}) {
        SCOPED_TRACE(name);
        const QString path = folder.filePath(QLatin1String(name));
        ASSERT_TRUE(SaveChartPicture(chart, size, path).Ok);
        QImage picture(size, QImage::Format_ARGB32);
        if (PictureFormatFor(path) == PictureFormat::Svg) {
            // A new QImage has undefined pixels and the SVG need not paint them all, so stray
            // colours could be counted as lines without this fill.
            picture.fill(Qt::white);
            QSvgRenderer svg(path);
            ASSERT_TRUE(svg.isValid());
            QPainter painter(&picture);
            svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        } else {
            // load() replaces the whole image, its size included. A failed load leaves a null
            // image, which the size check after it catches.
            picture.load(path);
        }
        ASSERT_EQ(picture.size(), size);
        const LinePixels pixels = CountLinePixels(picture, chart.plotArea(), lineColours);
        // No line pixel may lie beyond the plot area's edge. The lower limit for the inside keeps
        // a picture with no lines at all from passing.
        EXPECT_EQ(pixels.Outside, 0);
        EXPECT_GT(pixels.Inside, 500);
    }
    EXPECT_TRUE(dialogs.Shown.empty());
}

}  // namespace
}  // namespace quellon::test
