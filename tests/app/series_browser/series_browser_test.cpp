// SPDX-License-Identifier: GPL-3.0-or-later
// The series browser: its table and plot against the CSV export, and its place
// beside the main window (menu entry, new data, language, units, files).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QValueAxis>

#include "app/series_browser/series_browser_window.h"
#include "app/series_browser/series_comparison.h"
#include "app/series_browser/series_legend.h"
#include "app/window_fixture.h"
#include "charts/value_axis_labels.h"
#include "export/csv_export.h"
#include "export/csv_sections.h"
#include "export/series_image.h"
#include "export/whole_series_cases.h"
#include "files/data_file.h"
#include "series/number_forms.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"
#include "support/fake_instrument_port.h"
#include "support/scripted_dialogs.h"

namespace quellon::test {
namespace {

// Compares the browser window with the text the CSV export writes for the same image, then works
// the window through the main window as a user would. The export is cut into one section per
// series, and its cells are the expected values for table cells, plotted points and axis ranges.
// Chart lines are recognised by their plotLine property, which counts the value columns from 0; a
// line with gaps is several chart series sharing one number. Texts are compared in the byte
// encoding of the export and the language files, so what the window shows is converted first.
const std::string kBelow = "\xAB\xAB\xAB";
// A cell out of range holds one of these marks in place of a number. Either one opens a gap in the
// plot.
const std::string kAbove = "\xBB\xBB\xBB";

QString ShippedLanguage(const char* file) {
    return qEnvironmentVariable("QUELLON_BIN_DIR") + QStringLiteral("/language/") +
           QLatin1String(file);
}

std::string Cell(const QTableWidget& table, int row, int column) {
    const QTableWidgetItem* item = table.item(row, column);
    // Converted to the export's bytes for comparison. The marker makes a missing item differ from
    // an empty cell.
    return item != nullptr ? UnicodeToAnsi(item->text()) : "<none>";
}

// The moment a record row names, as the axis counts it; nothing for a date or
// time no calendar has.
std::optional<qreal> AxisMoment(const std::string& date, const std::string& time) {
    const std::optional<QDateTime> moment = CsvMoment(date, time);
    // Milliseconds since the epoch fit a double exactly, which is why the plotted x values can be
    // compared for equality later.
    return moment ? std::optional<qreal>(static_cast<qreal>(moment->toMSecsSinceEpoch()))
                  : std::nullopt;
}

// The points of each plotted line, its segments joined in order, and how many
// segments it was drawn in.
struct DrawnLine {
    QList<QPointF> Points;
    // One more than the number of gaps inside the line; a line without values still counts its
    // empty piece.
    int Segments = 0;
};

std::map<int, DrawnLine> DrawnLines(const QChart& chart) {
    std::map<int, DrawnLine> lines;
    for (QAbstractSeries* s : chart.series()) {
        auto* segment = qobject_cast<QLineSeries*>(s);
        // The entry is created at the first piece with this number, and later pieces are appended
        // in the chart's order, so the points stay in the order of the records.
        DrawnLine& line = lines[segment->property("plotLine").toInt()];
        line.Points += segment->points();
        ++line.Segments;
    }
    return lines;
}

// Needs a section with at least one record, since the first and last record rows are read without
// a check. Row counts from 0, while the table's first column shows the series number from 1.
void ExpectRowShowsSection(const QTableWidget& table, int row, const std::string& section) {
    const auto lines = CsvLines(section);
    const bool flow = lines[3][0] != " ";  // the flow sensor's header lines follow
    // Index of the line with the column titles: 4 without a flow sensor, 8 when the sensor's four
    // further header lines come before it.
    std::size_t title = 4;
    EXPECT_EQ(Cell(table, row, 0), std::to_string(row + 1));
    // The table leaves off the blanks and zero bytes that fill the field.
    const std::string point = lines[2][2].substr(1);
    // rfind from position 0 tests whether the field begins with the text shown.
    EXPECT_EQ(point.rfind(Cell(table, row, 1), 0), 0u) << point;
    // Past the text shown, the field may hold only blanks and zero bytes, as in "Nord" followed by
    // filling. The length 2 is given because the string would otherwise end at the zero byte.
    EXPECT_EQ(point.find_first_not_of(std::string(" \0", 2), Cell(table, row, 1).size()),
              std::string::npos);
    if (flow) {
        EXPECT_EQ(Cell(table, row, 2), lines[3][2]);
        // The value field has two characters before its number. substr drops the first, and the
        // blank put before the table's text stands for the second.
        EXPECT_EQ(" " + Cell(table, row, 3), lines[5][2].substr(1) + " " + lines[5][3]);
        std::string glycol = lines[6][2].substr(1) + " " + lines[6][3];
        // The last part of the glycol line is present only in some sections, and the table shows
        // it when it is.
        if (lines[6].size() > 4) {
            glycol += " " + lines[6][4];
        }
        EXPECT_EQ(Cell(table, row, 4), glycol);
        title = 8;
    } else {
        // Joining the three cells checks in one go that none of them shows anything.
        EXPECT_EQ(Cell(table, row, 2) + Cell(table, row, 3) + Cell(table, row, 4), "");
    }
    std::string channels;
    // The first four columns belong to the record itself, with date and time in cells 2 and 3; the
    // channels begin at cell 4.
    for (std::size_t c = 4; c < lines[title].size(); ++c) {
        channels += (c > 4 ? ", " : "") + lines[title][c];
    }
    EXPECT_EQ(Cell(table, row, 5), channels);
    // One further header line stands between the titles and the first record, hence the 2.
    const auto& first = lines[title + 2];
    const auto& last = lines.back();
    EXPECT_EQ(Cell(table, row, 6), first[2] + " " + first[3]);
    EXPECT_EQ(Cell(table, row, 7), last[2] + " " + last[3]);
    // For a section of 13 lines with its titles at 8, this is 13 - 8 - 2 = 3 records.
    EXPECT_EQ(Cell(table, row, 8), std::to_string(lines.size() - title - 2));
    bool badDate = false;
    for (std::size_t r = title + 2; r < lines.size(); ++r) {
        badDate = badDate || !AxisMoment(lines[r][2], lines[r][3]);
    }
    // Column 9 must say something exactly when at least one record has a date or time no calendar
    // has.
    EXPECT_EQ(Cell(table, row, 9).empty(), !badDate);
}

// Every record row's value cells against the plotted points: a number where the
// CSV has one, written with the same three decimals, and a gap where it marks the
// value as out of range or the flow as invalid (the speed's 0 then measures
// nothing). The records of the image lie one minute apart, so a record without
// a calendar moment is expected one minute after the one before it.
void ExpectPlotShowsSection(const QChart& chart, const std::string& section, char separator,
                            const std::string& speedTitle) {
    const auto lines = CsvLines(section);
    const std::size_t title = lines[3][0] != " " ? 8 : 4;
    const std::vector<std::string>& titles = lines[title];
    const std::size_t columns = titles.size() - 4;
    struct Expected {
        std::vector<std::pair<qreal, std::string>> Points;  // moment and cell
        int Segments = 0;
        // Starts as true so that the first number opens the first segment.
        bool InGap = true;
    };
    std::vector<Expected> expected(columns);
    qreal x = 0;
    for (std::size_t r = title + 2; r < lines.size(); ++r) {
        const auto& cells = lines[r];
        ASSERT_EQ(cells.size(), titles.size());
        // The moment carries over from row to row: after a record at 10:00, two records with bad
        // dates are expected at 10:01 and 10:02.
        x = AxisMoment(cells[2], cells[3]).value_or(x + 60000);
        for (std::size_t c = 0; c < columns; ++c) {
            Expected& e = expected[c];
            const std::string& cell = cells[4 + c];
            // The velocity column stands directly right of the flow, so the cell to its left is
            // the flow it was worked out from.
            const bool invalidFlow = titles[4 + c] == speedTitle && cells[3 + c] == kBelow;
            if (cell == kBelow || cell == kAbove || invalidFlow) {
                e.InGap = true;
                continue;
            }
            e.Points.emplace_back(x, cell);
            // Cells of a number, a mark and two numbers give three points in two segments: only a
            // number that follows a gap counts up.
            e.Segments += e.InGap ? 1 : 0;
            e.InGap = false;
        }
    }
    const std::map<int, DrawnLine> drawn = DrawnLines(chart);
    // A column without one valid value must still have its line in the chart.
    ASSERT_EQ(drawn.size(), columns);
    for (std::size_t c = 0; c < columns; ++c) {
        SCOPED_TRACE("column " + titles[4 + c]);
        const DrawnLine& line = drawn.at(static_cast<int>(c));
        const Expected& e = expected[c];
        ASSERT_EQ(static_cast<std::size_t>(line.Points.size()), e.Points.size());
        // Such a column has no segment by the count above, but is drawn as one empty piece.
        EXPECT_EQ(line.Segments, std::max(e.Segments, 1));
        for (std::size_t i = 0; i < e.Points.size(); ++i) {
            const QPointF& p = line.Points[static_cast<qsizetype>(i)];
            EXPECT_EQ(p.x(), e.Points[i].first) << "point " << i;
            // The export keeps only three decimals, so the plotted value is written the same way
            // and the texts are compared.
            EXPECT_EQ(FixedThreeDecimals(p.y(), separator), e.Points[i].second) << "point " << i;
        }
    }
}

struct UnitCase {
    const char* Name;
    // In the order flow, temperature, speed and pressure, each by its index in the main window's
    // list.
    UnitChoice Units;
    char Separator;
};

// GoogleTest finds this by its name and argument type and prints the case's name instead of its
// bytes.
void PrintTo(const UnitCase& c, std::ostream* os) {
    *os << c.Name;
}

class SeriesBrowserNumbers : public ::testing::TestWithParam<UnitCase> {};

TEST_P(SeriesBrowserNumbers, TableAndPlotShowWhatTheCsvExportWritesForEachSeries) {
    const UnitCase& u = GetParam();
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    const QString language = ShippedLanguage("english.lng");
    // The separator is read through a reference to the test's parameter, which lives as long as
    // the test.
    SeriesBrowserWindow browser({&ini, &dialogs, [&u] { return u.Separator; }}, nullptr);
    browser.SetUnits(u.Units);
    browser.SetLanguage(language);
    const DeviceImageArray image = SeriesImage();
    browser.SetImage(image, StandardFlowSensorTables());
    browser.show();

    ValueOptions options;
    // The export gets the same units and separator as the window; any difference would show in
    // each compared number.
    options.Units = u.Units;
    options.DecimalSeparator = u.Separator;
    const LanguageTexts texts(ini, language);
    const std::vector<std::string> sections = CsvSections(BuildCsv(image, options, texts));
    // Checked before the loop, which takes section n - 1 for series n.
    ASSERT_EQ(static_cast<int>(sections.size()), kSeriesImageSeries);
    ASSERT_EQ(browser.Table()->rowCount(), kSeriesImageSeries);
    const std::string speedTitle = texts.Text("csv", "speed");
    for (int n = 1; n <= kSeriesImageSeries; ++n) {
        SCOPED_TRACE("series " + std::to_string(n));
        const std::string& section = sections[static_cast<std::size_t>(n - 1)];
        // Ties the export of one series to its part of the whole export, so the checks below hold
        // for both.
        EXPECT_EQ(BuildSeriesCsv(image, n, options, texts), section);
        ExpectRowShowsSection(*browser.Table(), n - 1, section);
        browser.SelectSeries(n);
        EXPECT_EQ(browser.SelectedSeries(), n);
        // The chart is fetched after the selection, since selecting a series can bring a new one.
        ExpectPlotShowsSection(*browser.ChartView()->chart(), section, u.Separator, speedTitle);
    }
    EXPECT_TRUE(dialogs.Shown.empty()) << dialogs.Shown.front().Text;
}

// The two choices differ in all four units and in the separator. The tests are numbered by index,
// because the descriptive names hold blanks and commas, which a test name may not.
INSTANTIATE_TEST_SUITE_P(
    UnitChoices, SeriesBrowserNumbers,
    ::testing::Values(UnitCase{"litres per minute, Celsius, m/min, bar", {1, 0, 1, 0}, '.'},
                      UnitCase{"kg per hour, Fahrenheit, m/s, mmHg", {4, 1, 0, 3}, ','}),
    [](const auto& param) { return std::to_string(param.index); });

TEST(SeriesBrowserChart, LegendSwitchesWholeLinesAndResetUndoesTheZoom) {
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    SeriesBrowserWindow browser({&ini, &dialogs, [] { return '.'; }}, nullptr);
    browser.SetLanguage(ShippedLanguage("english.lng"));
    browser.SetImage(SeriesImage(), StandardFlowSensorTables());
    browser.resize(1000, 600);
    browser.show();
    // Series 4 has all four kinds of line looked for below: flow, velocity, Pt1000 and Pt100.
    browser.SelectSeries(4);
    QChart& chart = *browser.ChartView()->chart();

    // The flow of series 4 has a gap, so it is drawn in two pieces with one entry.
    const auto flowSegments = [&chart] {
        std::vector<QAbstractSeries*> segments;
        for (QAbstractSeries* s : chart.series()) {
            if (s->property("plotLine").toInt() == 0) {
                segments.push_back(s);
            }
        }
        return segments;
    };
    // One gap makes two pieces, and the rest of the test needs both to show that they switch
    // together.
    ASSERT_EQ(flowSegments().size(), 2u);
    // The window shows the legend below the plot, one entry a line, and a
    // click on an entry there clicks the chart's own.
    auto* legend = browser.findChild<SeriesLegend*>(QStringLiteral("SeriesLegend"));
    ASSERT_NE(legend, nullptr);
    // The chart's own legend stays hidden but is still there, as the window's legend acts through
    // it.
    EXPECT_FALSE(chart.legend()->isVisible());
    const QStringList entries = legend->EntryNames();
    for (const char* key : {"fluss", "speed", "pt1000", "pt100"}) {
        EXPECT_TRUE(entries.join(QLatin1Char('|'))
                        .contains(AnsiToUnicode(
                            ReadIniStringQuietly(ShippedLanguage("english.lng"), "csv", key)
                                .value_or("?"))))
            << key;
    }
    // Five chart series or more, but four entries: the pieces of the flow share one.
    EXPECT_EQ(entries.size(), 4);
    // The entry carries the name of the line's pieces. With no match, indexOf gives -1 and the
    // next check ends the test.
    const int flowEntry = static_cast<int>(entries.indexOf(flowSegments().front()->name()));
    ASSERT_GE(flowEntry, 0);
    legend->ClickEntry(flowEntry);
    for (QAbstractSeries* s : flowSegments()) {
        EXPECT_FALSE(s->isVisible());
    }
    // The second click must bring back both pieces, which also leaves all lines visible for the
    // mouse check.
    legend->ClickEntry(flowEntry);
    for (QAbstractSeries* s : flowSegments()) {
        EXPECT_TRUE(s->isVisible());
    }
    // The mouse on the middle of the first row switches the line of the entry there.
    const auto hiddenLines = [&chart] {
        // A set of line numbers, so a line hidden in two pieces counts once.
        std::set<int> hidden;
        for (QAbstractSeries* s : chart.series()) {
            if (!s->isVisible()) {
                hidden.insert(s->property("plotLine").toInt());
            }
        }
        return hidden;
    };
    // Half of one line spacing down is the middle of the first row, whatever the font.
    const QPointF middle(legend->width() / 2.0, legend->fontMetrics().lineSpacing() / 2.0);
    // Only a release is sent, without a press before it, so the legend must act on the release
    // alone.
    QMouseEvent release(QEvent::MouseButtonRelease, middle, legend->mapToGlobal(middle),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(legend, &release);
    EXPECT_EQ(hiddenLines().size(), 1u);

    auto* time = qobject_cast<QDateTimeAxis*>(chart.axes(Qt::Horizontal).front());
    ASSERT_NE(time, nullptr);
    // Kept before zooming as the range the reset has to restore exactly.
    const QDateTime from = time->min(), to = time->max();
    // A factor of 2 narrows the range around its middle, so both ends must move inward.
    chart.zoom(2.0);
    EXPECT_GT(time->min(), from);
    EXPECT_LT(time->max(), to);
    // The same axis object is read afterwards, so the reset has to work on the existing chart.
    browser.ResetZoom();
    EXPECT_EQ(time->min(), from);
    EXPECT_EQ(time->max(), to);
}

// A line break or escape byte in a measuring point is a blank in the legend,
// measured as it is drawn, so that its entry stays whole in one row.
TEST(SeriesBrowserChart, LegendKeepsControlBytesOfANameInOneRow) {
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    SeriesBrowserWindow browser({&ini, &dialogs, [] { return '.'; }}, nullptr);
    browser.SetLanguage(ShippedLanguage("english.lng"));
    BlockSpec block = FlowPt1000Block();
    // The carriage return and the line feed become one blank each and the escape byte another,
    // which gives "Line  one [31m" with two blanks in the middle.
    block.MeasuringPoint = "Line\r\none\x1b[31mred\x07";
    const DeviceImageArray image = ImageBuilder().Add(block).Image();
    browser.SetImage(image, StandardFlowSensorTables());
    browser.show();
    // A comparison names each line's measuring point.
    browser.Comparison()->CompareWith({image, 1});
    const auto* legend = browser.findChild<SeriesLegend*>(QStringLiteral("SeriesLegend"));
    ASSERT_NE(legend, nullptr);
    ASSERT_FALSE(legend->EntryNames().isEmpty());
    for (const QString& name : legend->EntryNames()) {
        EXPECT_TRUE(name.contains(QStringLiteral("Line  one [31m"))) << name.toStdString();
        // Looks at the category of each character, so the final bell byte is covered as well as
        // the three in the middle.
        EXPECT_TRUE(std::none_of(name.begin(), name.end(), [](QChar c) {
            return c.category() == QChar::Other_Control;
        })) << name.toStdString();
    }
}

// The legend and the remarks keep the height measured for each width until
// their text or font changes.
// A new chart comes at the size the window keeps for it: what the window
// lays out after a selection, a comparison or its end leaves the plot as it is.
TEST(SeriesBrowserChart, EachChartComesAtTheSizeItKeeps) {
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    SeriesBrowserWindow browser({&ini, &dialogs, [] { return '.'; }}, nullptr);
    browser.SetLanguage(ShippedLanguage("english.lng"));
    const DeviceImageArray image = SeriesImage();
    browser.SetImage(image, StandardFlowSensorTables());
    browser.show();
    // Lets the layout of the first showing finish, so that only the effect of each step is
    // measured.
    QCoreApplication::processEvents();
    // The order matters: the comparison needs a selected series, and ending it needs a running
    // comparison.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"select", [&] { browser.SelectSeries(4); }},
        {"compare",
         [&] {
             browser.Comparison()->CompareWith({image, 1});
         }},
        {"end", [&] { browser.Comparison()->End(); }},
        {"select again", [&] { browser.SelectSeries(2); }}};
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        // Taken directly after the step, before pending layout events have run.
        const QSizeF drawn = browser.ChartView()->chart()->size();
        QCoreApplication::processEvents();
        // The chart is asked for anew. If the pending layout changed the size of the view, the two
        // sizes would differ and the plot would visibly jump.
        EXPECT_EQ(browser.ChartView()->chart()->size(), drawn);
    }
}

TEST(SeriesBrowserChart, SeriesWithOneRecordGetsAxesOfSomeWidthAndOneWithoutRecordsNone) {
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    SeriesBrowserWindow browser({&ini, &dialogs, [] { return '.'; }}, nullptr);
    browser.SetLanguage(ShippedLanguage("english.lng"));
    BlockSpec one = FlowPt1000Block();
    // With one record the earliest and the latest moment are the same, and so are the lowest and
    // highest value of each line. Each axis must be widened, as one of no width cannot place a
    // point.
    one.Records.resize(1);
    BlockSpec none = FlowPt1000Block();
    none.Records.clear();
    // The blocks are numbered in the order they are added: one record is series 1, no records
    // series 2.
    browser.SetImage(ImageBuilder().Add(one).Add(none).Image(), StandardFlowSensorTables());
    browser.show();
    browser.SelectSeries(1);
    const QChart& chart = *browser.ChartView()->chart();
    const auto* time = qobject_cast<QDateTimeAxis*>(chart.axes(Qt::Horizontal).front());
    ASSERT_NE(time, nullptr);
    EXPECT_LT(time->min(), time->max());
    for (QAbstractAxis* axis : chart.axes(Qt::Vertical)) {
        const auto* values = qobject_cast<QValueAxis*>(axis);
        EXPECT_LT(values->min(), values->max()) << axis->titleText().toStdString();
    }
    // Without records there is nothing to measure along: no axes, only the
    // frame and its text (dirty_series_test.cpp).
    browser.SelectSeries(2);
    EXPECT_TRUE(browser.ChartView()->chart()->axes().isEmpty());
}

// 1, 2, 2.5 or 5 times a power of ten, and `value` a multiple of it.
void ExpectRoundStep(double step, double value) {
    // A step of 250 has the power 100 and the mantissa 2.5. The small addition keeps a power of
    // ten, whose logarithm may come out just below a whole number, from giving 10 instead of 1.
    // The step must be above 0.
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                std::abs(mantissa - 2.5) < 1e-9 || std::abs(mantissa - 5) < 1e-9)
        << step;
    // Compared as a number of steps, so the tolerance does not depend on the size of the values:
    // 750 / 250 is 3.
    EXPECT_NEAR(value / step, std::round(value / step), 1e-6) << value << " / " << step;
}

// Takes the axis from the first piece of the line that has a vertical one. Null means the line is
// not drawn or its axis is not a value axis, so callers must check.
QValueAxis* VerticalAxisOf(const QChart& chart, int line) {
    for (QAbstractSeries* s : chart.series()) {
        if (s->property("plotLine").toInt() == line) {
            for (QAbstractAxis* axis : s->attachedAxes()) {
                if (axis->orientation() == Qt::Vertical) {
                    return qobject_cast<QValueAxis*>(axis);
                }
            }
        }
    }
    return nullptr;
}

// Every plot holds its whole series as the CSV export writes it: the time axis
// spans every valid moment, on round moments, or counts the records when none
// has one; each line lies within its own value axis, on round numbers, and
// fills a good part of it; flow and flow velocity do not cover each other.
TEST(SeriesBrowserChart, EachPlotShowsItsWholeSeriesOnRoundScales) {
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    const QString language = ShippedLanguage("english.lng");
    SeriesBrowserWindow browser({&ini, &dialogs, [] { return '.'; }}, nullptr);
    browser.SetLanguage(language);
    const DeviceImageArray image = WholeSeriesImage();
    browser.SetImage(image, StandardFlowSensorTables());
    browser.show();
    const LanguageTexts texts(ini, language);
    // The units stay at their defaults here, and the window is given none either; the comparison
    // relies on both having the same.
    ValueOptions options;
    options.DecimalSeparator = '.';
    const std::vector<std::string> sections = CsvSections(BuildCsv(image, options, texts));
    const std::vector<WholeSeriesCase> cases = WholeSeriesCases();
    // The cases and the sections share one order, so index n - 1 means the same series in both.
    ASSERT_EQ(sections.size(), cases.size());
    const std::string flowTitle = texts.Text("csv", "fluss");
    const std::string speedTitle = texts.Text("csv", "speed");

    for (std::size_t n = 1; n <= cases.size(); ++n) {
        SCOPED_TRACE(cases[n - 1].Name);
        browser.SelectSeries(static_cast<long long>(n));
        const QChart& chart = *browser.ChartView()->chart();
        const CsvSeries csv = ReadCsvSeries(sections[n - 1], speedTitle);

        QAbstractAxis* horizontal = chart.axes(Qt::Horizontal).front();
        if (std::any_of(csv.Moments.begin(), csv.Moments.end(),
                        [](const auto& m) { return m.has_value(); })) {
            const auto* time = qobject_cast<QDateTimeAxis*>(horizontal);
            ASSERT_NE(time, nullptr);
            for (const std::optional<QDateTime>& moment : csv.Moments) {
                // A record without a calendar moment has no place to demand on the time axis and
                // is passed over.
                if (moment) {
                    EXPECT_LE(time->min(), *moment);
                    EXPECT_GE(time->max(), *moment);
                }
            }
            // The ticks include both ends, so there is one interval fewer: two hours with 5 ticks
            // are 7200000 / 4 = 1800000 ms, half an hour.
            const qint64 stepMs = time->min().msecsTo(time->max()) / (time->tickCount() - 1);
            const std::set<qint64> roundSteps = {60, 120, 300, 600, 900, 1800, 3600};
            EXPECT_EQ(roundSteps.count(stepMs / 1000), 1u) << stepMs;
            // The axis must also begin on a multiple of its step counted from midnight: 08:30 fits
            // half-hour steps, 08:10 does not.
            EXPECT_EQ(time->min().time().msecsSinceStartOfDay() % stepMs, 0);
        } else {
            const auto* records = qobject_cast<QValueAxis*>(horizontal);
            ASSERT_NE(records, nullptr);
            EXPECT_EQ(UnicodeToAnsi(records->titleText()), texts.Text("system", "axis_record"));
            // Records count from 1, so the axis must reach from 1 or less to at least their
            // number.
            EXPECT_LE(records->min(), 1);
            EXPECT_GE(records->max(), static_cast<double>(csv.Moments.size()));
        }

        // Flow and velocity share the height only when both have values.
        const auto hasValues = [&csv](const std::string& title) {
            // Searched by title, as a series without a flow sensor has neither column; that counts
            // as having no values.
            const auto it = std::find(csv.Titles.begin(), csv.Titles.end(), title);
            if (it == csv.Titles.end()) {
                return false;
            }
            const auto& values = csv.Values[static_cast<std::size_t>(it - csv.Titles.begin())];
            return std::any_of(values.begin(), values.end(),
                               [](const auto& v) { return v.has_value(); });
        };
        const bool flowAndSpeed = hasValues(flowTitle) && hasValues(speedTitle);
        // Heights are shares of each line's own axis, 0 at the bottom and 1 at the top, so lines
        // in different units can be compared.
        std::optional<double> flowTop, speedBottom;
        for (std::size_t c = 0; c < csv.Titles.size(); ++c) {
            SCOPED_TRACE(csv.Titles[c]);
            auto* axis = qobject_cast<QCategoryAxis*>(VerticalAxisOf(chart, static_cast<int>(c)));
            ASSERT_NE(axis, nullptr);
            // A tick at every step from the bottom to the top.
            const QStringList ticks = axis->categoriesLabels();
            ASSERT_GE(ticks.size(), 3);
            // Each category ends at its tick, so the difference of two neighbouring ends is the
            // step. At least three ticks are demanded above.
            const double step = axis->endValue(ticks[1]) - axis->endValue(ticks[0]);
            // The first category ends at the bottom of the axis itself, which puts a tick there.
            EXPECT_DOUBLE_EQ(axis->endValue(ticks.front()), axis->min());
            EXPECT_NEAR(axis->endValue(ticks.back()), axis->max(), step * 1e-9);
            ExpectRoundStep(step, axis->min());
            ExpectRoundStep(step, axis->max());
            // The labelled ticks are the band the line is drawn in: the whole
            // axis, or for flow and velocity one half of it.
            const QStringList labels = ValueLabels(*axis);
            ASSERT_GE(labels.size(), 2);
            const double labelledSpan = labels.back().toDouble() - labels.front().toDouble();
            const bool banded =
                flowAndSpeed && (csv.Titles[c] == flowTitle || csv.Titles[c] == speedTitle);
            std::optional<double> low, high;
            for (const std::optional<double>& v : csv.Values[c]) {
                if (!v) {
                    continue;
                }
                EXPECT_LE(axis->min(), *v);
                EXPECT_GE(axis->max(), *v);
                // value_or takes the first value as the starting one, so no artificial limit
                // enters the range.
                low = std::min(low.value_or(*v), *v);
                high = std::max(high.value_or(*v), *v);
                const double height = (*v - axis->min()) / (axis->max() - axis->min());
                if (csv.Titles[c] == flowTitle) {
                    flowTop = std::max(flowTop.value_or(height), height);
                } else if (csv.Titles[c] == speedTitle) {
                    speedBottom = std::min(speedBottom.value_or(height), height);
                }
            }
            // A constant or empty line has no spread to measure; the others must fill at least a
            // tenth of their axis.
            if (low && *high > *low) {
                EXPECT_GE(*high - *low, (axis->max() - axis->min()) / 10) << *low << " " << *high;
            }
            if (low) {
                EXPECT_LE(labels.front().toDouble(), *low);
                EXPECT_GE(labels.back().toDouble(), *high);
                if (banded) {
                    // With the axis from 0 to 200, the labels of a banded line must span 100,
                    // while the ticks still cover the whole axis.
                    EXPECT_NEAR(labelledSpan, (axis->max() - axis->min()) / 2, step * 1e-6);
                }
            }
        }
        if (flowTop && speedBottom) {
            // If the flow peaks at 0.48 of the height, the velocity may not go below 0.48, which
            // keeps one line under the other.
            EXPECT_LE(*flowTop, *speedBottom);
        }
    }
    EXPECT_TRUE(dialogs.Shown.empty()) << dialogs.Shown.front().Text;
}

// The main window with the browser entry, after a data file was loaded.
class SeriesBrowserInWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The window is created through the fixture, and this class only points to it. A failed
        // check here keeps the test body from running.
        window_ = &f_.Create(port_);
        entry_ = window_->findChild<QAction*>(QStringLiteral("mnu_series"));
        ASSERT_NE(entry_, nullptr);
    }

    // Loads through the window's own command: the path is queued as the file dialog's next answer,
    // then the command takes it. The same file is written again on each call, and each load shows
    // one message.
    void Load(const DeviceImageArray& image) {
        const QString path = dir_.filePath(QStringLiteral("memory.dat"));
        ASSERT_TRUE(SaveDataFile(path, image).Ok);
        f_.Dialogs.Paths.emplace_back(path);
        window_->LoadDataFile();
    }

    // Gives the window's browser, or null when none exists. After a close it must give the same
    // object again.
    SeriesBrowserWindow* Open() {
        entry_->trigger();
        return window_->findChild<SeriesBrowserWindow*>();
    }

    FakeInstrumentPort port_;  // outlives the window, whose session closes it
    // Also holds the scripted dialogs, whose queued paths and answers the tests fill and whose
    // list of shown texts they read.
    WindowFixture f_;
    QTemporaryDir dir_;
    MainWindow* window_ = nullptr;
    QAction* entry_ = nullptr;
};

TEST_F(SeriesBrowserInWindow, EntryFollowsTheCsvExportAndTheBrowserFollowsNewData) {
    const MainWindowControls& c = window_->Controls();
    const QList<QAction*> fileMenu = c.FileMenu->actions();
    // The entry must stand directly below the CSV export.
    EXPECT_EQ(fileMenu.indexOf(entry_), fileMenu.indexOf(c.CsvExportEntry) + 1);
    EXPECT_FALSE(entry_->isEnabled());
    // The window starts in German, which the language test relies on when it expects a title that
    // is not English.
    EXPECT_EQ(UnicodeToAnsi(entry_->text()),
              ReadIniStringQuietly(f_.ProgramFolder() + "/language/deutsch.lng", "menu", "series"));

    Load(SeriesImage());
    EXPECT_TRUE(entry_->isEnabled());
    SeriesBrowserWindow* browser = Open();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(browser->isWindow());
    EXPECT_EQ(browser->Table()->rowCount(), kSeriesImageSeries);
    EXPECT_EQ(browser->SelectedSeries(), 1);

    // A supervisor tick while the file dialog is open enables the commands
    // again before the file is read: the browser must not wait for that.
    f_.Dialogs.WhileFileDialogOpen = [this] { RunTick(*window_); };
    // Series 3 does not exist in the next image, which has one series, so the selection has to
    // fall back to 1.
    browser->SelectSeries(3);
    Load(ImageBuilder().Add(FlowPt1000Block()).Image());
    EXPECT_TRUE(entry_->isEnabled());
    ASSERT_EQ(browser->Table()->rowCount(), 1);
    EXPECT_EQ(Cell(*browser->Table(), 0, 1), "Heizraum K\xE4lte");
    EXPECT_EQ(browser->SelectedSeries(), 1);
    EXPECT_EQ(DrawnLines(*browser->ChartView()->chart()).at(2).Points.size(), 3);  // Pt1000

    // Closed, it still follows; reopened, it shows the image held now.
    browser->close();
    Load(WholeSeriesImage());
    // The same object comes back, so a pointer to the browser stays good after it is closed.
    EXPECT_EQ(Open(), browser);
    EXPECT_TRUE(browser->isVisible());
    ASSERT_EQ(browser->Table()->rowCount(), static_cast<int>(WholeSeriesCases().size()));
    EXPECT_EQ(Cell(*browser->Table(), 0, 1), "Gap in flow");
    EXPECT_TRUE(browser->ChartView()->chart()->title().contains(QStringLiteral("Gap in flow")));
    EXPECT_FALSE(DrawnLines(*browser->ChartView()->chart()).empty());
    EXPECT_GT(browser->Statistics()->rowCount(), 0);
    const std::string loaded =
        ReadIniStringQuietly(window_->State().LanguageFilePath, "dialog", "load_ok").value_or("?");
    // Three loads give three messages and no other, so the browser reported nothing of its own.
    EXPECT_EQ(f_.Dialogs.Texts(), std::vector<std::string>(3, loaded));
}

TEST_F(SeriesBrowserInWindow, LanguageButtonAndUnitListsReachTheOpenBrowser) {
    const MainWindowControls& c = window_->Controls();
    Load(SeriesImage());
    SeriesBrowserWindow* browser = Open();
    ASSERT_NE(browser, nullptr);
    const auto english = [](const char* section, const char* key) {
        return AnsiToUnicode(
            ReadIniStringQuietly(ShippedLanguage("english.lng"), section, key).value_or("?"));
    };
    // Shows that the title is in another language first; otherwise the check after the click would
    // prove nothing.
    EXPECT_NE(browser->windowTitle(), english("system", "series_title"));

    // Button 1 switches to English, button 2 to Dutch.
    c.LanguageButtons[1]->click();
    EXPECT_EQ(browser->windowTitle(), english("system", "series_title"));
    EXPECT_EQ(browser->Table()->horizontalHeaderItem(1)->text(), english("system", "ser_point"));
    EXPECT_EQ(entry_->text(), english("menu", "series"));
    EXPECT_TRUE(browser->Table()->item(0, 5)->text().startsWith(english("csv", "fluss")));
    const auto timeAxisTitle = [browser] {
        // Asks for the axis anew at each call, since a change of language or unit can replace the
        // chart.
        return browser->ChartView()->chart()->axes(Qt::Horizontal).front()->titleText();
    };
    // Series 1 lies within one day: its date follows the title.
    EXPECT_TRUE(timeAxisTitle().startsWith(english("system", "axis_time") + " ("))
        << timeAxisTitle().toStdString();

    // Closed while the language changes, it comes back in the new one.
    browser->close();
    c.LanguageButtons[2]->click();
    EXPECT_EQ(Open(), browser);
    const auto dutch = [](const char* section, const char* key) {
        return AnsiToUnicode(
            ReadIniStringQuietly(ShippedLanguage("nederlands.lng"), section, key).value_or("?"));
    };
    EXPECT_EQ(browser->windowTitle(), dutch("system", "series_title"));
    EXPECT_TRUE(timeAxisTitle().startsWith(dutch("system", "axis_time") + " ("));
    // Back to English, because the unit names below are looked up in the English file.
    c.LanguageButtons[1]->click();

    // A unit chosen in the main window redraws the plot in it.
    const auto valueAxisTitles = [browser] {
        QStringList titles;
        for (QAbstractAxis* axis : browser->ChartView()->chart()->axes(Qt::Vertical)) {
            titles << axis->titleText();
        }
        return titles.join(QLatin1Char('|'));
    };
    EXPECT_TRUE(valueAxisTitles().contains(english("system", "temps 0")));
    c.TemperatureUnitList->setCurrentIndex(1);
    // setCurrentIndex alone does not send activated, which a list sends only for a user's choice,
    // so the test sends it itself.
    emit c.TemperatureUnitList->activated(1);
    EXPECT_TRUE(valueAxisTitles().contains(english("system", "temps 1")));
    // The old unit must be gone, not merely joined by the new one.
    EXPECT_FALSE(valueAxisTitles().contains(english("system", "temps 0")));
}

TEST_F(SeriesBrowserInWindow, TabReachesEveryControlAndTheBrowserFitsTheScreen) {
    Load(SeriesImage());
    window_->show();
    SeriesBrowserWindow* browser = Open();
    ASSERT_NE(browser, nullptr);
    const QRect available = window_->screen()->availableGeometry();
    // The frame geometry includes the title bar and borders, so the whole window must fit.
    EXPECT_TRUE(available.contains(browser->frameGeometry())) << available.width();
    // Listed in tab order, as the same list serves first for visibility and then for the order of
    // the focus.
    std::vector<std::string> controls = {"SeriesTable", "ser_reset",        "cmp_button",
                                         "ser_export",  "ser_export_range", "ser_save_plot",
                                         "ser_report",  "SeriesStatistics"};
    for (const std::string& name : controls) {
        const auto* control = browser->findChild<QWidget*>(QString::fromStdString(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(control->isVisible()) << name;
        // Child positions are relative to their parent, so they are mapped to the screen before
        // the comparison.
        const QRect onScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
        EXPECT_TRUE(available.contains(onScreen)) << name;
    }

    // Tab from the table visits each button and the statistics and comes back to
    // the table.
    browser->Table()->setFocus();
    // focusWidget gives the child last focused within the window, even when the window itself is
    // not active.
    std::vector<std::string> visited = {browser->focusWidget()->objectName().toStdString()};
    // Eight presses from the table give nine names, the last of which must be the table again.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(browser->focusWidget(), &tab);
        visited.push_back(browser->focusWidget()->objectName().toStdString());
    }
    // Closes the expected round to match the ninth name.
    controls.emplace_back("SeriesTable");
    EXPECT_EQ(visited, controls);
}

TEST_F(SeriesBrowserInWindow, ExportsTheSelectedSeriesAndSavesThePlot) {
    Load(SeriesImage());
    SeriesBrowserWindow* browser = Open();
    ASSERT_NE(browser, nullptr);
    browser->resize(1000, 600);
    browser->SelectSeries(4);
    // Loading has already shown a message, so the ones below are counted from here.
    const std::size_t before = f_.Dialogs.Shown.size();

    const QString csv = dir_.filePath(QStringLiteral("series4.csv"));
    f_.Dialogs.Paths.emplace_back(csv);
    browser->ExportSelectedSeries();
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ValueOptions options;
    // The main window passes its chosen units on to the browser, so the expected file is built
    // from the present state of the lists.
    options.Units = {window_->Controls().FlowUnitList->currentIndex(),
                     window_->Controls().TemperatureUnitList->currentIndex(),
                     window_->Controls().SpeedUnitList->currentIndex(),
                     window_->Controls().PressureUnitList->currentIndex()};
    // In the main window the separator comes from the system, so the expectation asks the system
    // too.
    options.DecimalSeparator = AnsiDecimalSeparator(QLocale::system().decimalPoint());
    // Its own dialogs, so that reading the texts cannot add to the messages counted below.
    ScriptedDialogs quiet;
    const IniAccess ini(quiet);
    const LanguageTexts texts(ini, window_->State().LanguageFilePath);
    EXPECT_EQ(written.readAll().toStdString(),
              CsvSections(BuildCsv(SeriesImage(), options, texts))[3]);

    // The format follows from the ending of the chosen name.
    for (const char* name : {"plot.png", "plot.svg"}) {
        f_.Dialogs.Paths.emplace_back(dir_.filePath(QLatin1String(name)));
        browser->SavePlot();
    }
    const QImage png(dir_.filePath(QStringLiteral("plot.png")));
    EXPECT_EQ(png.size(), browser->ChartView()->size());
    QFile svg(dir_.filePath(QStringLiteral("plot.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("<svg"));

    // An existing file is replaced only when the user says yes.
    f_.Dialogs.Paths.emplace_back(csv);
    f_.Dialogs.Answers.push_back(UserDialogs::Answer::No);
    written.close();
    // Emptied after the first export has been checked, so that a write despite the No would show
    // as a size above 0.
    ASSERT_TRUE(QFile::resize(csv, 0));
    browser->ExportSelectedSeries();
    EXPECT_EQ(QFileInfo(csv).size(), 0);

    const std::vector<std::string> textsShown = f_.Dialogs.Texts();
    // Four messages: the export, the two plots and the question about the existing file. After the
    // No nothing more may be said.
    ASSERT_EQ(textsShown.size(), before + 4);
    const auto dialogText = [this](const char* key) {
        return ReadIniStringQuietly(window_->State().LanguageFilePath, "dialog", key).value_or("?");
    };
    // The messages name the file written.
    EXPECT_EQ(textsShown[before], dialogText("csv_ok") + "\r\n" + csv.toStdString());
    EXPECT_EQ(textsShown[before + 1], dialogText("plot_ok") + "\r\n" +
                                          dir_.filePath(QStringLiteral("plot.png")).toStdString());
    // Index 2, the message for the SVG, is skipped; index 3 is the question.
    EXPECT_EQ(textsShown[before + 3], dialogText("file_exist"));
}

}  // namespace
}  // namespace quellon::test
