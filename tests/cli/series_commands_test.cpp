// SPDX-License-Identifier: GPL-3.0-or-later
// quellon export --series, quellon series and quellon plot on data files.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "export/csv_sections.h"
#include "export/data_file.h"
#include "export/series_image.h"
#include "sim/demo_memory.h"
#include "support/quellon_run.h"

namespace quellon {
namespace {

class SeriesCommandsTest : public ::testing::Test {
protected:
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QString Save(const QString& name, const DeviceImageArray& image) {
        QString path = dir.filePath(name);
        EXPECT_TRUE(SaveDataFile(path, image).Ok);
        return path;
    }

    QString SaveDemo() {
        const std::vector<std::uint8_t> memory = BuildDemoMemory();
        DeviceImageArray image{};
        std::copy(memory.begin(), memory.end(), image.begin());
        return Save(QStringLiteral("demo.dat"), image);
    }

    static QString English() {
        return qEnvironmentVariable("QUELLON_BIN_DIR") + QStringLiteral("/language/english.lng");
    }

    QTemporaryDir dir;
};

TEST_F(SeriesCommandsTest, ExportOfOneSeriesIsItsSectionOfTheWholeExport) {
    const QString data = Save(QStringLiteral("memory.dat"), test::SeriesImage());
    const QStringList units = {"--language",
                               English(),
                               "--flow",
                               "4",
                               "--temp",
                               "1",
                               "--speed",
                               "0",
                               "--pressure",
                               "3",
                               "--decimal-separator",
                               ","};
    const test::QuellonRun whole =
        test::RunQuellon(QStringList{"export", data, "-o", dir.filePath("all.csv")} + units);
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    const std::vector<std::string> sections =
        test::CsvSections(Read(dir.filePath("all.csv")).toStdString());
    ASSERT_EQ(static_cast<int>(sections.size()), test::kSeriesImageSeries);

    for (int n = 1; n <= test::kSeriesImageSeries; ++n) {
        const QString out = dir.filePath(QStringLiteral("series%1.csv").arg(n));
        const test::QuellonRun run = test::RunQuellon(
            QStringList{"export", data, "--series", QString::number(n), "-o", out} + units);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(Read(out).toStdString(), sections[static_cast<std::size_t>(n - 1)]) << n;
    }

    // No such series: a message, and an existing file stays as it was.
    const QString kept = dir.filePath("kept.csv");
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    const test::QuellonRun missing =
        test::RunQuellon(QStringList{"export", data, "--series", "5", "-o", kept} + units);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("has no measurement series 5")) << missing.err.toStdString();
    EXPECT_EQ(Read(kept), "keep me");
    for (const char* bad : {"0", "-1", "x"}) {
        EXPECT_EQ(test::RunQuellon({"export", data, "--series", bad}).exitCode, 2) << bad;
    }
}

TEST_F(SeriesCommandsTest, SeriesListsTheDemoMemory) {
    const QString demo = SaveDemo();
    const test::QuellonRun text = test::RunQuellon({"series", demo, "--language", English()});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.err.isEmpty()) << text.err.toStdString();
    const QList<QByteArray> lines = text.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 5);  // the headings and four series
    EXPECT_TRUE(lines[0].startsWith("No.  Measuring point")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("1    Heizung Vorlauf")) << lines[1].toStdString();

    const test::QuellonRun csv =
        test::RunQuellon({"series", demo, "--language", English(), "--format", "csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    const QList<QByteArray> rows = csv.out.trimmed().split('\n');
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[1],
              "\"1\";\"Heizung Vorlauf\";\"Flow sensor, code 4\";\"53.1 mm\";\"0 %\";\"Flow, Flow "
              "velocity, Temperature Pt1000\";\"03/09/2012 08:00:00\";\"03/09/2012 "
              "08:59:40\";\"180\";\"\"");

    const test::QuellonRun flagged = test::RunQuellon(
        {"series", Save("bad.dat", test::SeriesImage()), "--language", English(), "--format=csv"});
    EXPECT_TRUE(flagged.out.trimmed().split('\n').last().endsWith("\"5\";\"invalid date or time\""))
        << flagged.out.toStdString();

    EXPECT_EQ(test::RunQuellon({"series", dir.filePath("none.dat")}).exitCode, 1);
    EXPECT_EQ(test::RunQuellon({"series", demo, "--format", "xml"}).exitCode, 2);
}

TEST_F(SeriesCommandsTest, PlotWritesPngAndSvgWithoutADisplay) {
    const QString demo = SaveDemo();
    const QString png = dir.filePath("plot.png");
    const QString svg = dir.filePath("plot.SVG");
    const test::QuellonRun first = test::RunQuellon(
        {"plot", demo, "--series", "2", "-o", png, "--width", "800", "--height", "500"});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QImage picture(png);
    EXPECT_EQ(picture.size(), QSize(800, 500));
    const test::QuellonRun second = test::RunQuellon(
        {"plot", demo, "--series", "3", "-o", svg, "--language", English(), "--pressure", "1"});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    const QByteArray drawing = Read(svg);
    EXPECT_TRUE(drawing.startsWith("<?xml")) << drawing.left(100).toStdString();
    EXPECT_TRUE(drawing.contains("<svg"));
    EXPECT_TRUE(drawing.contains("Druckleitung P2"));
    EXPECT_TRUE(drawing.contains("Pressure [mbar]"));

    const test::QuellonRun missing =
        test::RunQuellon({"plot", demo, "--series", "9", "-o", dir.filePath("none.png")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("none.png")));
    EXPECT_EQ(test::RunQuellon({"plot", demo, "-o", png}).exitCode, 2);
    EXPECT_EQ(test::RunQuellon({"plot", demo, "--series", "1"}).exitCode, 2);
}

}  // namespace
}  // namespace quellon
