// SPDX-License-Identifier: GPL-3.0-or-later
// Two series in one plot, in the series browser and from `quellon plot
// --compare`: of one read, of two reads, and aligned at their first records.
// Both series' lines lie within their axes and show in the picture, the legend
// names both measuring points, and the statistics beside each other are each
// series' own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTimeAxis>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QValueAxis>

#include "app/series_browser/compare_dialog.h"
#include "app/series_browser/series_browser_window.h"
#include "app/series_browser/series_comparison.h"
#include "app/series_browser/series_legend.h"
#include "archive/read_archive.h"
#include "charts/chart_picture.h"
#include "device/image_builder.h"
#include "export/fixture_blocks.h"
#include "files/data_file.h"
#include "settings/ini_access.h"
#include "sim/demo_memory.h"
#include "support/data_home.h"
#include "support/pdf_tools.h"
#include "support/quellon_run.h"
#include "support/scripted_dialogs.h"

namespace quellon::test {
namespace {

// Checks a plot that holds two series at once by three routes: the window's comparison object, the
// command line program and the dialog that picks the second series. One table of cases drives the
// first two routes, so both must show the same measuring points. Pictures are judged by counting
// pixels near two fixed line colours, chart objects by holding each point against the range of its
// axes. For the statistics a second window shows each series alone and serves as the reference.
// QUELLON_BIN_DIR must name the program folder, because the English language file is found from
// it.
QString English() {
    return qEnvironmentVariable("QUELLON_BIN_DIR") + QStringLiteral("/language/english.lng");
}

// Series 1 "Heizung Vorlauf" on 3 September 2012 from 08:00 (flow, velocity,
// Pt1000), series 2 "Kaeltekreis R3" on 4 September (flow, velocity, Pt100).
DeviceImageArray DemoImage() {
    const std::vector<std::uint8_t> memory = BuildDemoMemory();
    // The braces zero the array, so bytes past the end of a shorter memory stay 0. The copy has no
    // bound of its own and needs a memory no longer than the array.
    DeviceImageArray image{};
    std::copy(memory.begin(), memory.end(), image.begin());
    return image;
}

// Another read: the afternoon of 3 September, flow and Pt1000.
DeviceImageArray SecondRead() {
    BlockSpec b = FlowPt1000Block();
    b.MeasuringPoint = "Ruecklauf Nord";
    b.Records.clear();
    // One record a minute: r = 0 is 14:00, r = 60 is 15:00 and r = 149, the last, is 16:29.
    for (int r = 0; r < 150; ++r) {
        // The flow cycles through 40 to 46 and the temperature falls from 55 to about 50, so
        // neither line is flat. The values must stand in the order of the block's channels.
        b.Records.push_back(
            {PackTimeStamp(3, 9, 2012, 14 + r / 60, r % 60, 0),
             {40.0f + static_cast<float>(r % 7), 55.0f - static_cast<float>(r) / 30.0f}});
    }
    // The only block becomes series 1. The cases ask for it by that number, and the error case
    // relies on there being no series 9.
    return ImageBuilder().Add(b).Image();
}

struct CompareCase {
    // Also the stem of the picture and PDF names, so it must be unique and fit for a file name.
    const char* Name;
    bool SecondFromOtherRead;
    // Counted from 1 in the demo image, whichever read the second series comes from.
    long long First;
    // Counted in the read that SecondFromOtherRead selects.
    long long Second;
    bool AlignStart;
    const char* SecondPoint;
};

// In two_reads both numbers are 1. Looking the second one up in the wrong read would give "Heizung
// Vorlauf" again, and the legend check would miss "Ruecklauf Nord".
const CompareCase kCases[] = {
    {"same_read", false, 1, 2, false, "Kaeltekreis R3"},
    {"two_reads", true, 1, 1, false, "Ruecklauf Nord"},
    {"aligned_at_start", false, 1, 2, true, "Kaeltekreis R3"},
};

// The first line's colour, and the same lighter for the second series.
const std::set<QRgb> kFirstColour = {qRgb(0x20, 0x9f, 0xdf)};
// Each channel lies halfway to white, as 0x20 goes to 0x8f. The two colours differ by 111 + 48 +
// 16 = 175 in all, far above the tolerance of ColourPixels, so no pixel counts for both.
const std::set<QRgb> kSecondColour = {qRgb(0x8f, 0xcf, 0xef)};

// Returns the number of matching pixels inside the area, or -1 at the first match outside it. The
// callers' "greater than" checks fail on -1 as well. The area is in pixels of the picture, so the
// picture must be drawn at one pixel per chart unit.
int ColourPixels(const QImage& picture, const QRectF& area, const std::set<QRgb>& colours) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // The differences of the three channels are added up: 8 + 6 + 7 = 21 is near, 8 + 8 +
            // 8 = 24 no longer is. This lets slightly blended pixels of a smoothed line count.
            const bool near = std::any_of(colours.begin(), colours.end(), [&c](QRgb rgb) {
                const QColor l = QColor::fromRgb(rgb);
                return std::abs(c.red() - l.red()) + std::abs(c.green() - l.green()) +
                           std::abs(c.blue() - l.blue()) <
                       24;
            });
            // The pen is 2 pixels wide: half of it may lie on the edge.
            if (near && area.adjusted(-2, -2, 2, 2).contains(x + 0.5, y + 0.5)) {
                ++count;
            } else if (near) {
                return -1;  // a line outside the plot
            }
        }
    }
    return count;
}

// Gives a time axis in milliseconds since the epoch, the unit in which the points of a line on
// such an axis hold their x. An axis of another kind must be a QValueAxis or derive from it, since
// the second cast is used unchecked.
std::pair<double, double> RangeOf(const QAbstractAxis& axis) {
    if (const auto* time = qobject_cast<const QDateTimeAxis*>(&axis)) {
        return {static_cast<double>(time->min().toMSecsSinceEpoch()),
                static_cast<double>(time->max().toMSecsSinceEpoch())};
    }
    const auto* values = qobject_cast<const QValueAxis*>(&axis);
    return {values->min(), values->max()};
}

// The points each series draws (by whether its line is one of the first
// `firstLines`), each checked to lie within both of its axes.
std::map<bool, int> PointsWithinAxes(const QChart& chart, int firstLines) {
    // A key exists only for a series that has at least one line. Callers use at(true) to demand
    // the second series and count(true) to show that it is gone.
    std::map<bool, int> points;
    for (QAbstractSeries* s : chart.series()) {
        // The second series' lines are numbered on from the first's: with three first lines, 0 to
        // 2 are the first series and 3 onward the second.
        const bool second = s->property("plotLine").toInt() >= firstLines;
        for (QAbstractAxis* axis : s->attachedAxes()) {
            const auto [low, high] = RangeOf(*axis);
            for (const QPointF& p : qobject_cast<QLineSeries*>(s)->points()) {
                // Each point is checked once per attached axis, by its x against a horizontal one
                // and by its y against a vertical one.
                const double v = axis->orientation() == Qt::Horizontal ? p.x() : p.y();
                EXPECT_TRUE(v >= low && v <= high) << v << " not in " << low << ".." << high;
            }
        }
        // Added outside the axis loop, so that a point counts once and not once per axis. The
        // pieces of a line with gaps add up.
        points[second] += static_cast<int>(qobject_cast<QLineSeries*>(s)->count());
    }
    return points;
}

std::vector<std::vector<QString>> Cells(const QTableWidget& table) {
    std::vector<std::vector<QString>> cells(static_cast<std::size_t>(table.rowCount()));
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) {
            const QTableWidgetItem* item = table.item(r, c);
            // A missing item and an empty one both read as empty text, so two tables compare equal
            // whichever way they leave a cell blank.
            cells[static_cast<std::size_t>(r)].push_back(item ? item->text() : QString());
        }
    }
    return cells;
}

// The entries are joined so that a name can be looked for without knowing which entry holds it.
// The window must have a SeriesLegend child of that object name.
QString LegendText(const SeriesBrowserWindow& browser) {
    return browser.findChild<SeriesLegend*>(QStringLiteral("SeriesLegend"))
        ->EntryNames()
        .join(QStringLiteral("  "));
}

TEST(ComparedSeries, BrowserDrawsBothWithinTheirAxesAndShowsEachOnesStatistics) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    // The services hold the addresses of ini and dialogs, so both are declared before the windows
    // and outlive them. The last service answers the decimal separator.
    const SeriesBrowserServices services{&ini, &dialogs, [] { return '.'; }};
    SeriesBrowserWindow browser(services, nullptr);
    SeriesBrowserWindow alone(services, nullptr);
    for (SeriesBrowserWindow* b : {&browser, &alone}) {
        b->SetLanguage(English());
        b->resize(1200, 800);
        // A child widget reports itself as visible only when its window is shown, and the compared
        // table is asked for this below.
        b->show();
    }
    for (const CompareCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        const DeviceImageArray second = c.SecondFromOtherRead ? SecondRead() : DemoImage();
        browser.SetImage(DemoImage(), StandardFlowSensorTables());
        browser.SelectSeries(c.First);
        // Read before the comparison starts. The table has one row per plotted line, so this is
        // also the plotLine number at which the second series begins.
        const int firstLines = browser.Statistics()->rowCount();
        // Set in each case, because the window is reused and the box would otherwise keep the
        // state of the case before.
        browser.Comparison()->AlignBox()->setChecked(c.AlignStart);
        browser.Comparison()->CompareWith({second, c.Second});
        ASSERT_TRUE(browser.Comparison()->Active());
        // Fetched after the comparison is set up, as a selection or comparison can bring a new
        // chart. After End below it is fetched again.
        QChart& chart = *browser.ChartView()->chart();
        EXPECT_EQ(chart.axes(Qt::Horizontal).front()->property("elapsedHours").toBool(),
                  c.AlignStart);

        const std::map<bool, int> points = PointsWithinAxes(chart, firstLines);
        EXPECT_GT(points.at(false), 50);
        EXPECT_GT(points.at(true), 50);
        const QString legend = LegendText(browser);
        EXPECT_TRUE(legend.contains(QStringLiteral("Heizung Vorlauf, 03/09/2012")))
            << legend.toStdString();
        EXPECT_TRUE(legend.contains(QLatin1String(c.SecondPoint))) << legend.toStdString();

        const QString picture = folder.filePath(QLatin1String(c.Name) + ".png");
        // Saved at the size of the view, so that plotArea and the pixels of the picture share one
        // scale.
        ASSERT_TRUE(SaveChartPicture(chart, browser.ChartView()->size(), picture).Ok);
        const QImage image(picture);
        EXPECT_GT(ColourPixels(image, chart.plotArea(), kFirstColour), 30);
        EXPECT_GT(ColourPixels(image, chart.plotArea(), kSecondColour), 30);

        // Side by side, each series' statistics as it has them alone.
        alone.SetImage(DemoImage(), StandardFlowSensorTables());
        alone.SelectSeries(c.First);
        // The comparison must leave the first series' own statistics as they were.
        EXPECT_EQ(Cells(*browser.Statistics()), Cells(*alone.Statistics()));
        alone.SetImage(second, StandardFlowSensorTables());
        alone.SelectSeries(c.Second);
        EXPECT_EQ(Cells(*browser.ComparedStatistics()), Cells(*alone.Statistics()));
        EXPECT_TRUE(browser.ComparedStatistics()->isVisible());

        browser.Comparison()->End();
        EXPECT_FALSE(browser.ComparedStatistics()->isVisible());
        // With the comparison ended, no line may be left with a number from firstLines on.
        EXPECT_EQ(PointsWithinAxes(*browser.ChartView()->chart(), firstLines).count(true), 0u);
    }
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(dialogs.Shown.empty()) << dialogs.Shown.front().Text;
}

TEST(ComparedSeries, CommandLineDrawsBothAndNamesThemInTheLegend) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString demo = folder.filePath(QStringLiteral("demo.dat"));
    const QString other = folder.filePath(QStringLiteral("other.dat"));
    ASSERT_TRUE(SaveDataFile(demo, DemoImage()).Ok);
    ASSERT_TRUE(SaveDataFile(other, SecondRead()).Ok);
    for (const CompareCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        const QString pdf = folder.filePath(QLatin1String(c.Name) + ".pdf");
        QStringList arguments = {
            "plot",       demo,
            "--series",   QString::number(c.First),
            "--compare",  (c.SecondFromOtherRead ? other : demo) + ":" + QString::number(c.Second),
            "--language", English(),
            "-o",         pdf};
        // Without this argument the default is tested, which must place both series by their
        // times.
        if (c.AlignStart) {
            arguments << "--align"
                      << "start";
        }
        const QuellonRun run = RunQuellon(arguments);
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        const PdfContent content = ReadPdf(pdf);
        ASSERT_TRUE(content.Read);
        EXPECT_TRUE(content.Text.contains(QStringLiteral("Heizung Vorlauf, 03/09/2012")))
            << content.Text.toStdString();
        EXPECT_TRUE(content.Text.contains(QLatin1String(c.SecondPoint)));
        // This part of the axis title must appear in the aligned case and be absent from the other
        // two.
        EXPECT_EQ(content.Text.contains(QStringLiteral("Time since the")), c.AlignStart)
            << content.Text.toStdString();
        // Named without an ending, since pdftoppm adds ".png" itself.
        const QString png = folder.filePath(QLatin1String(c.Name));
        ASSERT_EQ(
            RunProgram(QStringLiteral("pdftoppm"), {"-png", "-r", "72", "-singlefile", pdf, png})
                .ExitCode,
            0);
        const QImage image(png + ".png");
        // The plot area is not known from the PDF, so the whole picture counts and only the
        // presence of both colours is checked.
        const QRectF whole(QPointF(0, 0), QSizeF(image.size()));
        EXPECT_GT(ColourPixels(image, whole, kFirstColour), 100);
        EXPECT_GT(ColourPixels(image, whole, kSecondColour), 50);
    }

    struct ErrorCase {
        QStringList Compare;
        // In the cases below, 1 is for a file or series that cannot be had and 2 for arguments
        // that do not fit together.
        int Exit;
        const char* Message;
    };
    const ErrorCase errors[] = {
        {{"--compare", folder.filePath("missing.dat") + ":1"}, 1, "missing.dat"},
        {{"--compare", other + ":9"}, 1, "has no measurement series 9"},
        {{"--compare", other + ":1", "--align", "middle"}, 2, "--align takes time or start"},
        {{"--compare", other}, 2, "--compare takes DATAFILE2:M"},
        {{"--align", "start"}, 2, "--align needs --compare"},
    };
    for (const ErrorCase& e : errors) {
        SCOPED_TRACE(e.Message);
        // All the cases name the same output, which must not exist after any of them: a failed run
        // leaves no picture.
        const QString out = folder.filePath(QStringLiteral("error.png"));
        const QuellonRun run =
            RunQuellonInEnglish(QStringList{"plot", demo, "--series", "1", "-o", out} + e.Compare);
        EXPECT_EQ(run.ExitCode, e.Exit);
        EXPECT_TRUE(QString::fromUtf8(run.Err).contains(QLatin1String(e.Message)))
            << run.Err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

TEST(ComparedSeries, DialogOffersTheArchivedReadsAndComparesWithTheOneChosen) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Set up before the archive folder is asked for, and kept to the end because the dialog lists
    // the archive later.
    const DataHome dataHome(home.path());
    ASSERT_EQ(
        ArchiveRead(ReadArchiveFolder(), SecondRead(), QDateTime(QDate(2012, 9, 3), QTime(17, 0)))
            .Status,
        ArchiveStatus::Stored);
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    SeriesBrowserWindow browser({&ini, &dialogs, [] { return '.'; }}, nullptr);
    browser.SetLanguage(English());
    browser.SetImage(DemoImage(), StandardFlowSensorTables());
    browser.show();
    // The click must return with the dialog still open, since the test itself works it from here
    // on.
    browser.Comparison()->CompareButton()->click();
    auto* dialog = browser.findChild<CompareDialog*>();
    ASSERT_NE(dialog, nullptr);
    QTreeWidget& tree = *dialog->Choices();
    // This read's four series at once; the archive once listed in its thread.
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 4);
    QTreeWidgetItem* archive = tree.topLevelItem(1);
    // Runs the event loop until the archive has been listed. The first level is the read, the
    // second its series; the first condition guards child(0), which is null before that.
    QTRY_VERIFY(archive->childCount() == 1 && archive->child(0)->childCount() == 1);
    EXPECT_EQ(archive->child(0)->child(0)->text(1), QStringLiteral("Ruecklauf Nord"));
    tree.setCurrentItem(archive->child(0)->child(0));
    QPushButton* compare = nullptr;
    for (QPushButton* b : dialog->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>()) {
        // The button is found by its English text and stays null when none carries it.
        compare = b->text() == QStringLiteral("Compare") ? b : compare;
    }
    ASSERT_NE(compare, nullptr);
    compare->click();
    EXPECT_TRUE(browser.Comparison()->Active());
    // Flow, the velocity worked out from it, and Pt1000.
    EXPECT_EQ(browser.ComparedStatistics()->rowCount(), 3);
    EXPECT_TRUE(LegendText(browser).contains(QStringLiteral("Ruecklauf Nord, 03/09/2012")));
    EXPECT_TRUE(dialogs.Shown.empty()) << dialogs.Shown.front().Text;
}

}  // namespace
}  // namespace quellon::test
