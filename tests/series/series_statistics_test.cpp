// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "export/csv_export.h"
#include "export/csv_sections.h"
#include "export/series_image.h"
#include "quantities/record_moment.h"
#include "series/number_forms.h"
#include "series/series_statistics.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"
#include "sim/demo_memory.h"
#include "support/scripted_dialogs.h"

namespace quellon {
namespace {

using test::BlockSpec;
using test::ImageBuilder;
using test::PackTimeStamp;

// A flow line by hand, in some flow unit per its time base, and a speed line:
//   record   0   1   2   3   4   5       6   7         8
//   seconds  0   60  120 180 240 300     360 330       390
//   flow     10  20  --  30  30  70      50  60        60
//                            (no moment)     (clock set back)
// Trapezoids: 0-1 (10+20)/2*60 = 900, 3-4 30*60 = 1800, 7-8 60*60 = 3600; none
// across the invalid value, the record without a moment or the step back.
SeriesPlot HandPlot() {
    SeriesPlot plot;
    plot.Seconds = {0, 60, 120, 180, 240, 300, 360, 330, 390};
    plot.RecordInterval = 60;
    // True marks a record without a calendar moment of its own. Record 5 still has a place on the
    // time axis, at 300 s, so its value can be an extreme and count in the mean although it takes
    // part in no trapezoid.
    plot.Placed = {false, false, false, false, false, true, false, false, false};
    PlotLine flow;
    flow.Column = {FlowChannel, false};
    flow.Kind = Quantity::Flow;
    flow.Values = {10, 20, std::nullopt, 30, 30, 70, 50, 60, 60};
    PlotLine speed;
    // The speed line shares the flow's channel; the flag alone tells the two columns apart.
    speed.Column = {FlowChannel, true};
    speed.Kind = Quantity::Speed;
    speed.Values = {1, 2, std::nullopt, 3, 3, 7, 5, 6, 6};
    plot.Lines = {flow, speed};
    return plot;
}

TEST(SeriesStatisticsTest, QuantityOfAHandComputedFlowInEveryFlowUnit) {
    struct Case {
        int FlowUnit;
        double Quantity;  // 6300 unit-seconds over the unit's time base
    };
    // The trapezoids add up to 900 + 1800 + 3600 = 6300 unit-seconds. Units per second keep that
    // number, units per minute divide it by 60 to 105, and units per hour by 3600 to 1.75.
    const Case cases[] = {{0, 6300}, {1, 105}, {2, 1.75}, {3, 1.75},
                          {4, 1.75}, {5, 105}, {6, 6300}, {9, 105}};
    const SeriesPlot plot = HandPlot();
    for (const Case& c : cases) {
        SCOPED_TRACE("flow unit " + std::to_string(c.FlowUnit));
        const std::vector<LineStatistics> stats = SeriesStatistics(plot, c.FlowUnit);
        ASSERT_EQ(stats.size(), 2u);
        ASSERT_TRUE(stats[0].Quantity.has_value());
        EXPECT_NEAR(*stats[0].Quantity, c.Quantity, 1e-9 * c.Quantity);
        EXPECT_FALSE(stats[1].Quantity.has_value()) << "the speed has no quantity";
    }
}

TEST(SeriesStatisticsTest, CountsExtremesAndMeanOverTheWholeSeriesOrARange) {
    const SeriesPlot plot = HandPlot();
    const LineStatistics whole = SeriesStatistics(plot, 1)[0];
    EXPECT_EQ(whole.Valid, 8u);
    EXPECT_EQ(whole.Invalid, 1u);
    ASSERT_TRUE(whole.Minimum && whole.Maximum && whole.Mean);
    EXPECT_EQ(whole.Minimum->Value, 10);
    EXPECT_EQ(whole.Minimum->Record, 0u);
    EXPECT_EQ(whole.Minimum->Moment, 0);
    // The highest value is on the record without a calendar moment.
    EXPECT_EQ(whole.Maximum->Value, 70);
    EXPECT_EQ(whole.Maximum->Record, 5u);
    EXPECT_FALSE(whole.Maximum->Moment.has_value());
    // The eight valid values add up to 330; the invalid one counts neither in the sum nor in the
    // divisor.
    EXPECT_DOUBLE_EQ(*whole.Mean, 330.0 / 8);

    // Records 3, 4, 5 and 7 lie in 170..350 (record 6 at 360 does not).
    const LineStatistics part = SeriesStatistics(plot, 1, SecondsRange{170, 350})[0];
    EXPECT_EQ(part.Valid, 4u);
    EXPECT_EQ(part.Invalid, 0u);
    ASSERT_TRUE(part.Minimum && part.Maximum && part.Mean && part.Quantity);
    // Records 3 and 4 both hold 30, so this also pins that the earliest of equal values is
    // reported.
    EXPECT_EQ(part.Minimum->Record, 3u);
    EXPECT_EQ(part.Minimum->Moment, 180);
    EXPECT_EQ(part.Maximum->Record, 5u);
    EXPECT_DOUBLE_EQ(*part.Mean, 190.0 / 4);
    // One trapezoid of 30 * 60 = 1800 unit-seconds, divided by 60 for flow unit 1.
    EXPECT_DOUBLE_EQ(*part.Quantity, 30);  // 3-4 only: 7 has no neighbour in the range

    // A range with one valid record: no trapezoid, so no quantity.
    const LineStatistics one = SeriesStatistics(plot, 1, SecondsRange{0, 30})[0];
    EXPECT_EQ(one.Valid, 1u);
    EXPECT_FALSE(one.Quantity.has_value());
    const LineStatistics none = SeriesStatistics(plot, 1, SecondsRange{1000, 2000})[0];
    EXPECT_EQ(none.Valid + none.Invalid, 0u);
    // With no records in the range the results are absent rather than 0, which a reader could take
    // for a measured value.
    EXPECT_FALSE(none.Minimum || none.Maximum || none.Mean || none.Quantity);
}

// A pause (more than three record intervals without a record) is never
// bridged, and a range counts the part of each pause that lies in it.
TEST(SeriesStatisticsTest, PausesBreakTheQuantityAndCountWithinTheRange) {
    SeriesPlot plot;
    //         a pause of 300 s  then of 181 s; 180 s is none
    plot.Seconds = {0, 60, 360, 420, 601, 661, 841};
    plot.Placed.assign(plot.Seconds.size(), false);
    // With this interval a gap must be longer than 180 s to be a pause, so the last step, from 661
    // to 841, is exactly at the limit and still counts towards the quantity.
    plot.RecordInterval = 60;
    PlotLine flow;
    flow.Kind = Quantity::Flow;
    // The flow is constant so that a bridged pause shows at once: joining all records would give
    // 10 * 841 / 60, about 140, instead of 60.
    flow.Values.assign(plot.Seconds.size(), 10.0);
    plot.Lines = {flow};
    // Only 0-60, 360-420, 601-661 and 661-841: 10 l/min for 6 minutes.
    EXPECT_DOUBLE_EQ(*SeriesStatistics(plot, 1)[0].Quantity, 60);
    struct Case {
        std::optional<SecondsRange> Range;
        std::size_t Count;
        long long Seconds;
    };
    // Pauses run from 60 to 360 and from 420 to 601. The range 200 to 400 cuts the first one to
    // 360 - 200 = 160 s, and the range from 601 only touches the end of the second, which does not
    // count as a pause.
    for (const Case& c :
         {Case{std::nullopt, 2, 481}, Case{SecondsRange{0, 2000}, 2, 481},
          Case{SecondsRange{200, 400}, 1, 160}, Case{SecondsRange{400, 700}, 1, 181},
          Case{SecondsRange{601, 900}, 0, 0}, Case{SecondsRange{360, 360}, 0, 0}}) {
        const PauseSummary pauses = SeriesPauses(plot, c.Range);
        EXPECT_EQ(pauses.Count, c.Count) << (c.Range ? c.Range->From : -1);
        EXPECT_EQ(pauses.Seconds, c.Seconds) << (c.Range ? c.Range->From : -1);
    }
}

// Images whose every series is compared with its CSV section.

DeviceImageArray DemoImage() {
    const std::vector<std::uint8_t> memory = BuildDemoMemory();
    // The array starts zeroed, so bytes after the end of the copied memory are 0. The copy checks
    // no bound: the memory must not be longer than the image.
    DeviceImageArray image{};
    std::copy(memory.begin(), memory.end(), image.begin());
    return image;
}

// Every value out of range: flow below the sensor's range, temperatures below
// 0 and above 100 °C, pressure below and above 4-20 mA.
DeviceImageArray AllInvalidImage() {
    BlockSpec b;
    b.MeasuringPoint = "Nothing valid";
    b.PipeDiameter = 250;
    b.SensorCode = 3;
    // Must agree with the mask and the records: 0x86 has three bits set, and each record below
    // carries three values.
    b.ValueCount = 3;
    b.ChannelMask = 0x86;
    b.Records = {{PackTimeStamp(1, 2, 2014, 9, 0, 0), {0.0f, -3.0f, 2.0f}},
                 {PackTimeStamp(1, 2, 2014, 9, 1, 0), {0.5f, 120.0f, 25.0f}}};
    return ImageBuilder().Add(b).Image();
}

// One record only, with flow, a Pt100 probe and the current inputs.
DeviceImageArray OneRecordImage() {
    BlockSpec b;
    b.MeasuringPoint = "Single";
    b.CurrentUnitText = "mA    ";
    b.PipeDiameter = 400;
    b.SensorCode = 5;
    b.ValueCount = 4;
    b.ChannelMask = 0x3A;
    b.Records = {{PackTimeStamp(9, 9, 2019, 9, 9, 9), {120.0f, 55.5f, 7.125f, 13.4f}}};
    return ImageBuilder().Add(b).Image();
}

// One parameter of the comparison. The image is held as a function, so it is built when its test
// runs and not when the tests are registered. The name becomes part of the test's name, so it must
// be unique and keep to letters, digits and underscores.
struct ImageCase {
    const char* Name;
    DeviceImageArray (*Image)();
    UnitChoice Units;
};

// GoogleTest finds this by argument-dependent lookup and prints the name; otherwise it would show
// the struct as raw bytes.
void PrintTo(const ImageCase& c, std::ostream* os) {
    *os << c.Name;
}

class StatisticsAgainstCsv : public ::testing::TestWithParam<ImageCase> {
protected:
    // The order of the members matters: ini_ is constructed from dialogs_, and texts_ from ini_.
    test::ScriptedDialogs dialogs_;
    IniAccess ini_{dialogs_};
    LanguageTexts texts_{ini_, QString::fromLocal8Bit(qgetenv("QUELLON_SOURCE_DIR")) +
                                   "/tests/export/fixtures/export_texts.lng"};
};

bool OutOfRange(const std::string& cell) {
    return cell == "\xAB\xAB\xAB" || cell == "\xBB\xBB\xBB";
}

// Recomputes each statistic from the cells of the exported section and compares it with
// SeriesStatistics on the plot of the same series, so the export and the statistics must agree on
// which values are valid and on how they are converted.
TEST_P(StatisticsAgainstCsv, ExtremesAndMeanAreThoseOfTheSeriesCsvCells) {
    const ImageCase& c = GetParam();
    const DeviceImageArray image = c.Image();
    ValueOptions options;
    options.Units = c.Units;
    CachedTexts cached(texts_);
    // Series are numbered from 1, and the first empty section ends the loop; the assertion on n
    // keeps an image without series from passing with nothing compared.
    for (long long n = 1;; ++n) {
        const std::string section = BuildSeriesCsv(image, n, options, texts_);
        if (section.empty()) {
            ASSERT_GT(n, 1) << "the image has no series";
            break;
        }
        SCOPED_TRACE("series " + std::to_string(n));
        const std::vector<std::vector<std::string>> lines = test::CsvLines(section);
        // The record rows follow the unit row, which starts with four empty cells.
        const auto unitRow = std::find_if(lines.begin(), lines.end(), [](const auto& cells) {
            return cells.size() > 4 && cells[0].empty() && cells[3].empty();
        });
        ASSERT_NE(unitRow, lines.end());
        const std::vector<std::string>& titles = *(unitRow - 1);
        // Row i is record i of the series, which is what lets extreme.Record index these rows
        // further down.
        const std::vector<std::vector<std::string>> rows(unitRow + 1, lines.end());

        const std::optional<SeriesPlot> plot =
            BuildSeriesPlot(image, n, c.Units, options.Tables, cached);
        ASSERT_TRUE(plot.has_value());
        const std::vector<LineStatistics> stats = SeriesStatistics(*plot, c.Units.Flow);
        // Four leading columns, with the date and time in cells 2 and 3, come before the value
        // columns, which follow the order of the plot's lines.
        ASSERT_EQ(stats.size() + 4, titles.size());
        for (std::size_t line = 0; line < stats.size(); ++line) {
            const std::size_t column = line + 4;
            SCOPED_TRACE(titles[column]);
            const bool speed = plot->Lines[line].Column.Speed;
            std::vector<double> cells;
            std::optional<std::size_t> lowest;
            std::optional<std::size_t> highest;
            for (const std::vector<std::string>& row : rows) {
                // The speed of an invalid flow is written as 0 but measures nothing.
                if (OutOfRange(row[column]) || (speed && OutOfRange(row[column - 1]))) {
                    continue;
                }
                const double v = std::stod(row[column]);
                // The index is taken before the push, so it is that of the value about to be
                // added. It counts valid cells only and cannot be used as a record number.
                if (!lowest || v < cells[*lowest]) {
                    lowest = cells.size();
                }
                if (!highest || v > cells[*highest]) {
                    highest = cells.size();
                }
                cells.push_back(v);
            }
            const LineStatistics& s = stats[line];
            EXPECT_EQ(s.Valid, cells.size());
            EXPECT_EQ(s.Invalid, rows.size() - cells.size());
            ASSERT_EQ(s.Minimum.has_value(), !cells.empty());
            if (cells.empty()) {
                EXPECT_FALSE(s.Maximum || s.Mean || s.Quantity);
                continue;
            }
            for (const auto& [extreme, cell] :
                 {std::pair{*s.Minimum, cells[*lowest]}, std::pair{*s.Maximum, cells[*highest]}}) {
                // Cells carry three decimals and the statistics are unrounded, so both go through
                // the same form. The record is then checked by its cell's text, not by its index,
                // since different values such as 1.2341 and 1.2344 share the cell 1.234.
                EXPECT_EQ(FixedThreeDecimals(extreme.Value, '.'), FixedThreeDecimals(cell, '.'));
                const std::vector<std::string>& row = rows[extreme.Record];
                EXPECT_EQ(row[column], FixedThreeDecimals(cell, '.'));
                // A record whose date is no calendar moment has none.
                ASSERT_EQ(extreme.Moment.has_value(), !plot->Placed[extreme.Record]);
                if (extreme.Moment) {
                    const RecordTimeStamp t = MomentTimeStamp(*extreme.Moment);
                    EXPECT_EQ(row[2] + " " + row[3],
                              RecordDateText(t, ".") + " " + RecordTimeText(t));
                }
            }
            double sum = 0;
            for (const double v : cells) {
                sum += v;
            }
            ASSERT_TRUE(s.Mean.has_value());
            // Rounding to three decimals moves a cell by at most 0.0005, so the mean of the cells
            // is off by no more than that; the 1e-9 covers floating-point error in the sums.
            EXPECT_NEAR(*s.Mean, sum / static_cast<double>(cells.size()), 0.0005 + 1e-9);
        }
    }
    EXPECT_TRUE(dialogs_.Shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Images, StatisticsAgainstCsv,
    ::testing::Values(ImageCase{"demo_memory", DemoImage, {1, 0, 1, 0}},
                      ImageCase{"demo_memory_other_units", DemoImage, {4, 1, 0, 3}},
                      ImageCase{"invalid_values", test::SeriesImage, {3, 2, 0, 5}},
                      ImageCase{"every_value_invalid", AllInvalidImage, {1, 0, 1, 0}},
                      ImageCase{"one_record", OneRecordImage, {6, 1, 1, 1}}),
    [](const auto& p) { return std::string(p.param.Name); });

}  // namespace
}  // namespace quellon
