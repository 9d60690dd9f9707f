// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics below the series browser's plot follow the time it shows.
#include <gtest/gtest.h>

#include <algorithm>

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGroupBox>
#include <QTableWidget>
#include <QValueAxis>

#include "app/series_browser/series_browser_window.h"
#include "device/image_builder.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "sim/demo_memory.h"
#include "support/scripted_dialogs.h"

namespace quellon::test {
namespace {

QString Cell(const QTableWidget& table, int row, int column) {
    const QTableWidgetItem* item = table.item(row, column);
    return item != nullptr ? item->text() : QStringLiteral("<none>");
}

// The array starts zeroed, and the demo memory is copied to its front. std::copy checks no bounds,
// so the memory must not be longer than the image.
DeviceImageArray DemoImage() {
    const std::vector<std::uint8_t> memory = BuildDemoMemory();
    DeviceImageArray image{};
    std::copy(memory.begin(), memory.end(), image.begin());
    return image;
}

TEST(SeriesStatisticsView, FollowsTheZoomOfThePlot) {
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    // The window gets the addresses of ini and dialogs, so both are declared before it and are
    // destroyed after it. The comma is the separator the number cells are checked for.
    SeriesBrowserWindow browser({&ini, &dialogs, [] { return ','; }}, nullptr);
    browser.SetUnits({1, 0, 1, 0});
    // The headings and channel names expected below are English, so this file has to load. The
    // path depends on QUELLON_BIN_DIR being set.
    browser.SetLanguage(qEnvironmentVariable("QUELLON_BIN_DIR") +
                        QStringLiteral("/language/english.lng"));
    browser.SetImage(DemoImage(), StandardFlowSensorTables());
    browser.SelectSeries(1);  // 180 records from 03/09/2012 08:00:00, 20 s apart
    browser.resize(1200, 700);
    browser.show();

    const QTableWidget& stats = *browser.Statistics();
    EXPECT_EQ(browser.findChild<QGroupBox*>()->title(), "Statistics of the time range shown");
    QStringList headings;
    for (int c = 0; c < stats.columnCount(); ++c) {
        headings << stats.horizontalHeaderItem(c)->text();
    }
    EXPECT_EQ(headings.join('|'),
              "Channel|Unit|Valid|Invalid|Minimum|Minimum at|Maximum|Maximum at|Mean|Quantity "
              "passed|Quantity unit");
    ASSERT_EQ(stats.rowCount(), 3);  // flow, flow velocity, Pt1000
    EXPECT_EQ(Cell(stats, 0, 0), "Flow");
    EXPECT_EQ(Cell(stats, 0, 1), "l/min");
    EXPECT_EQ(Cell(stats, 0, 2), "180");
    EXPECT_EQ(Cell(stats, 0, 10), "l");
    EXPECT_TRUE(Cell(stats, 0, 4).contains(',')) << "the CSV's decimal separator";
    EXPECT_TRUE(Cell(stats, 1, 9).isEmpty()) << "no quantity for the velocity";
    // The text is copied, because the cell changes with the zoom. It is compared as a number after
    // zooming in and as exact text after the reset.
    const QString wholeQuantity = Cell(stats, 0, 9);

    // The records the zoomed axis shows are counted, and the quantity shrinks.
    QChart& chart = *browser.ChartView()->chart();
    // A factor of 3 would leave about 60 of the 180 records, but the axis may settle on other
    // ends. The expected count is therefore taken from the axis itself and not fixed at 60.
    chart.zoom(3.0);
    const auto* time = qobject_cast<QDateTimeAxis*>(chart.axes(Qt::Horizontal).front());
    ASSERT_NE(time, nullptr);
    // Rebuilds the moments of the records: index 0 is 08:00:00 and index 179 is 3580 s later, at
    // 08:59:40. Both ends of the axis count as shown.
    const QDateTime first(QDate(2012, 9, 3), QTime(8, 0));
    int shown = 0;
    for (int r = 0; r < 180; ++r) {
        const QDateTime moment = first.addSecs(20LL * r);
        shown += moment >= time->min() && moment <= time->max() ? 1 : 0;
    }
    // With no record or all 180 in range, the comparisons that follow would not prove that the
    // table follows the zoom.
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 180);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(Cell(stats, row, 2), QString::number(shown)) << row;
    }
    const auto number = [](QString text) { return text.replace(',', '.').toDouble(); };
    EXPECT_LT(number(Cell(stats, 0, 9)), number(wholeQuantity));
    // Row 2 is the Pt1000 channel and column 5 its "Minimum at". The format has to match the
    // cell's text, otherwise the moment is invalid.
    const QDateTime minimumAt =
        QDateTime::fromString(Cell(stats, 2, 5), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    EXPECT_TRUE(minimumAt >= time->min() && minimumAt <= time->max())
        << Cell(stats, 2, 5).toStdString();

    browser.ResetZoom();
    EXPECT_EQ(Cell(stats, 0, 2), "180");
    EXPECT_EQ(Cell(stats, 0, 9), wholeQuantity);
    EXPECT_TRUE(dialogs.Shown.empty());
}

// The horizontal axis is a QValueAxis here, so the range shown is compared with record numbers
// counted from 1 instead of moments.
TEST(SeriesStatisticsView, FollowsTheZoomOfASeriesDrawnByRecordNumber) {
    // No record has a calendar moment (day 0): the plot is drawn by record number.
    BlockSpec b;
    b.MeasuringPoint = "No dates";
    b.ValueCount = 1;
    b.ChannelMask = 0x04;
    for (int r = 0; r < 12; ++r) {
        // The first argument is the day, 0, and r is the minute. The value is 10 + r, so record
        // number n holds 9 + n: record 1 has 10 and record 12 has 21.
        b.Records.push_back({PackTimeStamp(0, 5, 2020, 8, r, 0), {10.0f + static_cast<float>(r)}});
    }
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    SeriesBrowserWindow browser({&ini, &dialogs, [] { return '.'; }}, nullptr);
    browser.SetLanguage(qEnvironmentVariable("QUELLON_BIN_DIR") +
                        QStringLiteral("/language/english.lng"));
    browser.SetImage(ImageBuilder().Add(b).Image(), StandardFlowSensorTables());
    browser.SelectSeries(1);
    browser.resize(1200, 700);
    browser.show();

    const QTableWidget& stats = *browser.Statistics();
    ASSERT_EQ(stats.rowCount(), 1);
    EXPECT_EQ(Cell(stats, 0, 2), "12");
    EXPECT_EQ(Cell(stats, 0, 4), "10.000");
    // The minimum is still found, in record 1, but that record has no moment to name.
    EXPECT_EQ(Cell(stats, 0, 5), "invalid date or time");

    QChart& chart = *browser.ChartView()->chart();
    const auto* records = qobject_cast<QValueAxis*>(chart.axes(Qt::Horizontal).front());
    ASSERT_NE(records, nullptr);
    chart.zoom(2.5);
    // Zero means that no shown record has been met yet, which works because the numbers start at
    // 1.
    int first = 0;
    int shown = 0;
    for (int number = 1; number <= 12; ++number) {
        if (number >= records->min() && number <= records->max()) {
            first = first == 0 ? number : first;
            ++shown;
        }
    }
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 12);
    EXPECT_EQ(Cell(stats, 0, 2), QString::number(shown));
    // The values rise with the record number, so the minimum shown belongs to the first record in
    // range: if that is number 4, the cell reads 13.000.
    EXPECT_EQ(Cell(stats, 0, 4), QStringLiteral("%1.000").arg(9 + first));
}

}  // namespace
}  // namespace quellon::test
