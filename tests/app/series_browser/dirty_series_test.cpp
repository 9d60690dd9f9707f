// SPDX-License-Identifier: GPL-3.0-or-later
// Dirty series (no records, a pipe of diameter 0, a long pause, nothing valid)
// in the browser's statistics and plot, in the command line's JSON statistics
// and in its plot, against values computed by hand.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineSeries>
#include <QTableWidget>
#include <QTemporaryDir>

#include "app/series_browser/series_browser_window.h"
#include "device/image_builder.h"
#include "export/csv_export.h"
#include "export/csv_sections.h"
#include "export/fixture_blocks.h"
#include "files/data_file.h"
#include "series/statistics_table.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"
#include "support/quellon_run.h"
#include "support/scripted_dialogs.h"

namespace quellon::test {
namespace {

// Feeds four awkward series to the browser window and to the command line program and compares
// both with values worked out by hand. For each case the test loads the image into one window that
// is reused, saves it as a data file and runs the program on that file. Table rows, JSON channels
// and chart lines are then checked together, one index meaning the same line in all three. A
// second test reads the pixels of a picture plotted from a series without records.
QString English() {
    return qEnvironmentVariable("QUELLON_BIN_DIR") + QStringLiteral("/language/english.lng");
}

// What one line of the series must show over the whole series.
struct LineExpected {
    // Valid and Invalid together make up the number of records.
    int Valid;
    int Invalid;
    int DrawnPoints;
    // A line with records but no valid value still has one piece, an empty one, so it expects 1.
    // Only a series without records expects 0.
    int Segments;
    // The quantity that passed, in minutes of the (constant) flow: the flow's
    // mean times this many minutes; nothing without a quantity.
    std::optional<double> FlowMinutes;
};

struct DirtyCase {
    const char* Name;
    BlockSpec Block;
    // The order is that of the table rows, the JSON channels and the plotLine numbers. Velocity
    // has its own place here although the records do not hold it.
    std::vector<LineExpected> Lines;  // flow, velocity, then the other channels
    int Pauses;
    long long PauseSeconds;
    const char* Remark;  // below the browser's statistics table
};

// Flow and temperature stay the same in all records, so the quantity depends on the times alone.
// The seconds must stay below 57600, or the hour would pass 23.
BlockSpec Constant(std::uint16_t diameter, const std::vector<int>& secondsAfterEight) {
    BlockSpec b = FlowPt1000Block();
    b.PipeDiameter = diameter;
    b.Records.clear();
    for (const int s : secondsAfterEight) {
        // For example, 7500 s gives hour 8 + 2, minute 125 % 60 = 5 and second 0, which is
        // 10:05:00.
        b.Records.push_back(
            {PackTimeStamp(3, 9, 2012, 8 + s / 3600, s / 60 % 60, s % 60), {50.0f, 20.0f}});
    }
    return b;
}

// Twenty records 30 s apart with two hours between the tenth and the
// eleventh: 2 x 9 intervals of 30 s = 9 minutes of flow; the pause counts 7200 s.
std::vector<int> PausedSeconds() {
    std::vector<int> seconds;
    seconds.reserve(20);
    for (int r = 0; r < 20; ++r) {
        // Record 9 lies at 270 s and record 10 at 300 + 7170 = 7470 s. Taking off 30 makes the gap
        // exactly 7200 s instead of 7230.
        seconds.push_back(r * 30 + (r >= 10 ? 7200 - 30 : 0));
    }
    return seconds;
}

// Both records are complete, yet each of their six values must count as invalid. The velocity,
// which follows the flow, makes the fourth line expected below.
BlockSpec NothingValid() {
    BlockSpec b;
    b.MeasuringPoint = "Nothing valid";
    b.PipeDiameter = 250;
    b.SensorCode = 3;
    b.ValueCount = 3;
    b.ChannelMask = 0x86;
    b.Records = {{PackTimeStamp(1, 2, 2014, 9, 0, 0), {0.0f, -3.0f, 2.0f}},
                 {PackTimeStamp(1, 2, 2014, 9, 1, 0), {0.5f, 120.0f, 25.0f}}};
    return b;
}

std::vector<DirtyCase> Cases() {
    // Only the records are removed. The channels stay, so the statistics still have three rows,
    // with counts of 0.
    BlockSpec empty = FlowPt1000Block();
    empty.Records.clear();
    // A pause must be longer than three record intervals: at 30 s that is 90 s, which 7200 s
    // exceeds. The steady 60 s steps of the other cases give none.
    return {
        {"no_records",
         empty,
         {{0, 0, 0, 0, std::nullopt}, {0, 0, 0, 0, std::nullopt}, {0, 0, 0, 0, std::nullopt}},
         0,
         0,
         "This series holds no records."},
        // Three records a minute apart: 2 minutes of flow, no velocity.
        {"pipe_diameter_0",
         Constant(0, {0, 60, 120}),
         {{3, 0, 3, 1, 2.0}, {0, 3, 0, 1, std::nullopt}, {3, 0, 3, 1, std::nullopt}},
         0,
         0,
         "Pauses in the records (longer than three record intervals): 0, in all 0:00"},
        {"pause_of_two_hours",
         Constant(250, PausedSeconds()),
         {{20, 0, 20, 2, 9.0}, {20, 0, 20, 2, std::nullopt}, {20, 0, 20, 2, std::nullopt}},
         1,
         7200,
         "Pauses in the records (longer than three record intervals): 1, in all 2:00:00"},
        {"every_value_invalid",
         NothingValid(),
         {{0, 2, 0, 1, std::nullopt},
          {0, 2, 0, 1, std::nullopt},
          {0, 2, 0, 1, std::nullopt},
          {0, 2, 0, 1, std::nullopt}},
         0,
         0,
         "Pauses in the records (longer than three record intervals): 0, in all 0:00"},
    };
}

QString Cell(const QTableWidget& table, int row, StatisticsColumn column) {
    const QTableWidgetItem* item = table.item(row, static_cast<int>(column));
    // The marker differs from an empty text, so a missing item fails even where an empty cell is
    // expected.
    return item != nullptr ? item->text() : QStringLiteral("<none>");
}

TEST(DirtySeries, StatisticsPlotAndQuantityMatchHandComputedValues) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    SeriesBrowserWindow browser({&ini, &dialogs, [] { return '.'; }}, nullptr);
    // Flow unit 1 is litres per minute, so mean times minutes is the quantity without a factor.
    // The program gets the same unit through --flow 1.
    browser.SetUnits({1, 0, 1, 0});
    browser.SetLanguage(English());
    browser.resize(1200, 800);
    browser.show();
    const LanguageTexts texts(ini, English());

    for (const DirtyCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const DeviceImageArray image = ImageBuilder().Add(c.Block).Image();
        browser.SetImage(image, StandardFlowSensorTables());
        browser.SelectSeries(1);
        const QString file = folder.filePath(QString::fromLatin1(c.Name) + ".dat");
        ASSERT_TRUE(SaveDataFile(file, image).Ok);
        const QuellonRun run = RunQuellon({"series", file, "--series", "1", "--stats", "--format",
                                           "json", "--language", English(), "--flow", "1"});
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        const QJsonObject json = QJsonDocument::fromJson(run.Out).object();
        const QJsonArray channels = json["channels"].toArray();
        EXPECT_EQ(json["records"].toInt(), static_cast<int>(c.Block.Records.size()));
        EXPECT_EQ(json["pauses"].toInt(), c.Pauses);
        EXPECT_EQ(json["pause_seconds"].toInteger(), c.PauseSeconds);

        const QTableWidget& table = *browser.Statistics();
        const QChart& chart = *browser.ChartView()->chart();
        // The row and channel counts must hold before the loop, which uses one index for both.
        ASSERT_EQ(table.rowCount(), static_cast<int>(c.Lines.size()));
        ASSERT_EQ(channels.size(), static_cast<qsizetype>(c.Lines.size()));
        EXPECT_EQ(browser.findChild<QLabel*>(QStringLiteral("SeriesStatisticsRemarks"))->text(),
                  QString::fromLatin1(c.Remark));
        for (int l = 0; l < static_cast<int>(c.Lines.size()); ++l) {
            SCOPED_TRACE("line " + std::to_string(l));
            const LineExpected& e = c.Lines[static_cast<std::size_t>(l)];
            const QJsonObject channel = channels[l].toObject();
            EXPECT_EQ(channel["valid"].toInt(), e.Valid);
            EXPECT_EQ(channel["invalid"].toInt(), e.Invalid);
            EXPECT_EQ(Cell(table, l, StatisticsColumn::Valid), QString::number(e.Valid));
            EXPECT_EQ(Cell(table, l, StatisticsColumn::Invalid), QString::number(e.Invalid));
            // Without a valid value the minimum must be blank, not 0.
            EXPECT_EQ(Cell(table, l, StatisticsColumn::Minimum).isEmpty(), e.Valid == 0);
            if (e.FlowMinutes) {
                const double mean = channel["mean"].toDouble();
                // With a mean of 50, the paused series would give 50 x 9 = 450; counting the two
                // hours as well would give 50 x 129 = 6450.
                EXPECT_NEAR(channel["quantity"].toDouble(), mean * *e.FlowMinutes, 1e-9);
                EXPECT_EQ(Cell(table, l, StatisticsColumn::Quantity),
                          QString::number(mean * *e.FlowMinutes, 'f', 3));
            } else {
                // A quantity may be null or left out of the JSON, but it may not be 0.
                EXPECT_TRUE(channel["quantity"].isNull() || channel["quantity"].isUndefined());
                EXPECT_TRUE(Cell(table, l, StatisticsColumn::Quantity).isEmpty());
            }
            int points = 0;
            int segments = 0;
            for (QAbstractSeries* s : chart.series()) {
                // A pause splits the line, so its pieces are added up: the paused flow is two
                // pieces of ten points.
                if (s->property("plotLine").toInt() == l) {
                    points += static_cast<int>(qobject_cast<QLineSeries*>(s)->count());
                    ++segments;
                }
            }
            EXPECT_EQ(points, e.DrawnPoints);
            EXPECT_EQ(segments, e.Segments);
        }
        const QGraphicsTextItem* noRecords = nullptr;
        for (QGraphicsItem* item : chart.childItems()) {
            // A QGraphicsItem is not a QObject, so qobject_cast cannot be used to find the text.
            const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            if (text != nullptr && text->objectName() == QStringLiteral("NoRecords")) {
                noRecords = text;
            }
        }
        EXPECT_EQ(noRecords != nullptr, c.Block.Records.empty());
        if (noRecords != nullptr) {
            EXPECT_EQ(noRecords->toPlainText(), QString::fromLatin1(c.Remark));
            // The text's rectangle is in its own coordinates and must be moved into the chart's,
            // in which plotArea is given.
            EXPECT_TRUE(
                chart.plotArea().contains(noRecords->mapRectToParent(noRecords->boundingRect())));
        }

        // The CSV keeps its cells: the velocity of a pipe without diameter is 0.
        ValueOptions options;
        options.Units = {1, 0, 1, 0};
        const std::vector<std::vector<std::string>> lines =
            CsvLines(BuildSeriesCsv(image, 1, options, texts));
        if (c.Block.PipeDiameter == 0) {
            // Four leading cells come before the values, so cell 4 is the flow and cell 5 the
            // velocity.
            EXPECT_EQ(lines.back()[5], "0.000");
        }
    }
    EXPECT_TRUE(dialogs.Shown.empty());
}

// quellon plot of a series without records: the frame and the text in its
// middle, not a blank picture.
TEST(DirtySeries, PlotOfASeriesWithoutRecordsSaysSo) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    BlockSpec empty = FlowPt1000Block();
    empty.Records.clear();
    const QString file = folder.filePath(QStringLiteral("empty.dat"));
    ASSERT_TRUE(SaveDataFile(file, ImageBuilder().Add(empty).Image()).Ok);
    const QString picture = folder.filePath(QStringLiteral("empty.png"));
    // The size is fixed because the pixel areas below are laid out for 800 x 500.
    const QuellonRun run = RunQuellon({"plot", file, "--series", "1", "-o", picture, "--language",
                                       English(), "--width", "800", "--height", "500"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    const auto dark = [&image](const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
            }
        }
        return count;
    };
    // The area is centred on (400, 250), the middle of the picture, and lies clear of its edges.
    EXPECT_GT(dark(QRect(250, 220, 300, 60)), 50) << "the text in the middle";
    // The frame: a line across the picture above and below the text.
    int frameRows = 0;
    // A row counts when more than 500 of its 600 pixels from x = 100 to 699 are darker than the
    // background. The text covers too little of a row to reach that.
    for (int y = 0; y < image.height(); ++y) {
        int grey = 0;
        for (int x = 100; x < 700; ++x) {
            grey += qGray(image.pixel(x, y)) < 230 ? 1 : 0;
        }
        frameRows += grey > 500 ? 1 : 0;
    }
    EXPECT_GE(frameRows, 2);
}

}  // namespace
}  // namespace quellon::test
