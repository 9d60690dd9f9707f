// SPDX-License-Identifier: GPL-3.0-or-later
// The series browser on a small screen (run at 1600 x 1000 pixels with a scale
// factor of 2, and at 1024 x 700): the time axis' labels and title, and every
// legend entry, are whole in each language.
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QLabel>
#include <QLineSeries>
#include <QScreen>

#include "app/series_browser/series_browser_window.h"
#include "app/series_browser/series_legend.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "sim/demo_memory.h"
#include "support/scripted_dialogs.h"

namespace quellon::test {
namespace {

// The test shows the browser with demo data no larger than the screen, then goes through three
// languages and four series. For each pair it searches the chart's scene for the texts under the
// plot and compares the legend with the chart's series. The window stays open throughout, so each
// step also tests the change from the previous language or series.
DeviceImageArray DemoImage() {
    const std::vector<std::uint8_t> memory = BuildDemoMemory();
    DeviceImageArray image{};
    std::copy(memory.begin(), memory.end(), image.begin());
    return image;
}

// Shortened text may end in three dots or in the single ellipsis character, so both are looked
// for.
bool Elided(const QString& text) {
    return text.contains(QStringLiteral("...")) || text.contains(QChar(0x2026));
}

TEST(BrowserOnASmallScreen, TimeLabelsAndLegendAreWholeInEveryLanguage) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Qt reports sizes after scaling: 1600 x 1000 at factor 2 is 800 x 500. On any other screen
    // the test stops, since its result would say nothing about these sizes.
    ASSERT_TRUE(available.size() == QSize(800, 500) || available.size() == QSize(1024, 700))
        << available.width() << "x" << available.height();
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    SeriesBrowserWindow browser({&ini, &dialogs, [] { return ','; }}, nullptr);
    browser.SetLanguage(qEnvironmentVariable("QUELLON_BIN_DIR") +
                        QStringLiteral("/language/deutsch.lng"));
    browser.SetImage(DemoImage(), StandardFlowSensorTables());
    // boundedTo limits width and height separately: 900 x 400 on an 800 x 500 screen becomes 800 x
    // 400.
    browser.resize(browser.size().boundedTo(available.size()));
    browser.show();
    for (const char* language : {"deutsch.lng", "english.lng", "nederlands.lng"}) {
        browser.SetLanguage(qEnvironmentVariable("QUELLON_BIN_DIR") + QStringLiteral("/language/") +
                            QLatin1String(language));
        for (int series = 1; series <= 4; ++series) {
            SCOPED_TRACE(std::string(language) + " series " + std::to_string(series));
            browser.SelectSeries(series);
            QChart& chart = *browser.ChartView()->chart();
            // The plot area is in the chart's coordinates and the text rectangles are in the
            // scene's, so it is mapped before they are compared.
            const QRectF plot = chart.mapRectToScene(chart.plotArea());
            int timeTexts = 0;
            for (QGraphicsItem* item : chart.scene()->items()) {
                const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
                // Hidden and empty texts are skipped here; the count after the loop catches an
                // axis that has lost its labels this way.
                if (text == nullptr || !text->isVisible() || text->toPlainText().isEmpty()) {
                    continue;
                }
                // Below the plot area: the time axis' labels and its title.
                if (text->sceneBoundingRect().top() >= plot.bottom() - 1) {
                    // The one pixel of tolerance allows for rounding: with the plot ending at 400,
                    // a text starting at 399 still counts.
                    ++timeTexts;
                    EXPECT_FALSE(Elided(text->toPlainText())) << text->toPlainText().toStdString();
                }
            }
            EXPECT_GE(timeTexts, 3) << "two labels and the title at least";

            const auto* legend = browser.findChild<SeriesLegend*>(QStringLiteral("SeriesLegend"));
            ASSERT_NE(legend, nullptr);
            // The height needed depends on how the entries wrap at this width; a lower legend
            // would cut off its last row.
            EXPECT_GE(legend->height(), legend->heightForWidth(legend->width()));
            EXPECT_LE(legend->width(), browser.width());
            const QStringList entries = legend->EntryNames();
            for (QAbstractSeries* s : chart.series()) {
                EXPECT_TRUE(entries.contains(s->name())) << s->name().toStdString();
            }
        }
    }
    // GoogleTest evaluates the message only on failure, when the list has an entry, so front() is
    // valid there.
    EXPECT_TRUE(dialogs.Shown.empty()) << dialogs.Shown.front().Text;
}

}  // namespace
}  // namespace quellon::test
