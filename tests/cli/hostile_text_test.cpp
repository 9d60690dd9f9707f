// SPDX-License-Identifier: GPL-3.0-or-later
// Measuring points, unit texts and USB product strings may hold any byte. What
// the commands print of them keeps each row whole and sends no control byte to
// the terminal; the CSV reads back with Python's csv module into the table's
// rows and columns; the JSON keeps every byte.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "device/image_builder.h"
#include "files/data_file.h"
#include "series/series_table.h"
#include "series/statistics_table.h"
#include "settings/ansi_text.h"
#include "support/data_home.h"
#include "support/fake_sysfs.h"
#include "support/quellon_run.h"

namespace quellon {
namespace {

struct HostileText {
    const char* Name;
    std::string Point;  // up to 16 bytes, filled with blanks
    std::string Unit;   // up to 6 bytes, filled with blanks
};

const std::vector<HostileText>& HostileTexts() {
    static const std::vector<HostileText> kTexts = {
        {"zero in the middle",
         std::string("Nord\0S\xFC"
                     "d",
                     8),
         std::string("m\0A", 3)},
        {"escape sequence", "\x1B[31mROT\x1B[0m", "\x1B[2J"},
        {"bell", "Glocke\x07", "\x07mA"},
        {"line breaks", "Zeile1\r\nZeile2", "\r\nbar"},
        {"quotes", "Sch\"acht\" 1", "\"m\""},
        {"separators", "A;B;C", ";V;"},
        {"formula", "=cmd|calc!A1", "=1+2"},
        {"bytes 0x80 to 0xFF", "\x80\x81\x8D\x9B\xA0\xE4\xFF", "\x9B\xFF"},
    };
    return kTexts;
}

// One series per hostile text: a current input in the unit text and a voltage
// input in the same, two records.
DeviceImageArray HostileImage() {
    test::ImageBuilder builder;
    for (const HostileText& text : HostileTexts()) {
        test::BlockSpec block;
        block.MeasuringPoint = text.Point + std::string(16 - text.Point.size(), ' ');
        block.CurrentUnitText = text.Unit + std::string(6 - text.Unit.size(), ' ');
        block.VoltageUnitText = block.CurrentUnitText;
        block.ValueCount = 2;
        block.ChannelMask = 0x50;
        block.Records = {{test::PackTimeStamp(15, 12, 2026, 19, 49, 24), {4.5f, 2.25f}},
                         {test::PackTimeStamp(15, 12, 2026, 19, 50, 24), {5.5f, 3.25f}}};
        builder.Add(block);
    }
    return builder.Image();
}

// Whole lines only, as many as the table has rows, without a control byte
// (C0, DEL, or C1 in UTF-8) but the line ends.
void ExpectCleanLines(const QByteArray& out, qsizetype rows, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(out.endsWith('\n')) << out.toStdString();
    EXPECT_EQ(out.count('\n'), rows) << out.toStdString();
    for (qsizetype i = 0; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        const bool c1 = byte == 0xC2 && i + 1 < out.size() &&
                        static_cast<unsigned char>(out[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(out[i + 1]) <= 0x9F;
        ASSERT_FALSE((byte < 0x20 && byte != '\n') || byte == 0x7F || c1)
            << "byte " << int(byte) << " at " << i << " of " << out.toStdString();
    }
}

// The number of cells of every row, as Python's csv module reads the text.
std::vector<int> PythonCsvRows(const QByteArray& csv) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, io, sys\n"
                                 "text = io.TextIOWrapper(sys.stdin.buffer, encoding='utf-8', "
                                 "newline='')\n"
                                 "print(' '.join(str(len(r)) for r in csv.reader(text, "
                                 "delimiter=';')))\n")});
    python.write(csv);
    python.closeWriteChannel();
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3: " << python.readAllStandardError().toStdString();
        return {};
    }
    std::vector<int> cells;
    for (const QByteArray& n : python.readAllStandardOutput().trimmed().split(' ')) {
        cells.push_back(n.toInt());
    }
    return cells;
}

QString Trimmed(const std::string& point) {
    return AnsiToUnicode(TrimmedFieldText(point + std::string(16 - point.size(), ' ')));
}

class HostileTextTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SaveDataFile(data_, HostileImage()).Ok); }

    test::QuellonRun Run(QStringList arguments) const {
        arguments << QStringLiteral("--language") << English();
        return test::RunQuellon(arguments);
    }

    static QString English() {
        return qEnvironmentVariable("QUELLON_BIN_DIR") + QStringLiteral("/language/english.lng");
    }

    QTemporaryDir dir_;
    const QString data_ = dir_.filePath(QStringLiteral("hostile.dat"));
    const qsizetype series_ = static_cast<qsizetype>(HostileTexts().size());
};

TEST_F(HostileTextTest, SeriesKeepsEveryRowWholeInEachForm) {
    const test::QuellonRun text = Run({"series", data_});
    ASSERT_EQ(text.ExitCode, 0) << text.Err.toStdString();
    ExpectCleanLines(text.Out, 1 + series_, "text");
    const QStringList lines = QString::fromUtf8(text.Out).split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].startsWith(QString::number(i) + QStringLiteral("  ")))
            << lines[i].toStdString();
    }
    EXPECT_TRUE(lines[1].contains(QStringLiteral("Nord\\x00S\u00FCd"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("\\x1B[31mROT\\x1B[0m")));
    EXPECT_TRUE(lines[4].contains(QStringLiteral("Zeile1\\x0D\\x0AZeile2")));

    const test::QuellonRun csv = Run({"series", data_, "--format", "csv"});
    ASSERT_EQ(csv.ExitCode, 0) << csv.Err.toStdString();
    ExpectCleanLines(csv.Out, 1 + series_, "csv");
    EXPECT_EQ(PythonCsvRows(csv.Out),
              std::vector<int>(static_cast<std::size_t>(1 + series_), kSeriesTableColumns));
    // A cell a spreadsheet would compute is text, as in the CSV export.
    EXPECT_TRUE(csv.Out.contains("\"'=cmd|calc!A1\"")) << csv.Out.toStdString();

    const test::QuellonRun json = Run({"series", data_, "--format", "json"});
    ASSERT_EQ(json.ExitCode, 0) << json.Err.toStdString();
    QJsonParseError error{};
    const QJsonArray series =
        QJsonDocument::fromJson(json.Out, &error).object()[QStringLiteral("series")].toArray();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.Out.toStdString();
    ASSERT_EQ(series.size(), series_);
    for (qsizetype i = 0; i < series_; ++i) {
        EXPECT_EQ(series[i][QStringLiteral("measuring_point")].toString(),
                  Trimmed(HostileTexts()[static_cast<std::size_t>(i)].Point))
            << HostileTexts()[static_cast<std::size_t>(i)].Name;
    }
}

TEST_F(HostileTextTest, StatisticsShowUnitTextsWithoutControlBytes) {
    for (qsizetype n = 1; n <= series_; ++n) {
        const HostileText& hostile = HostileTexts()[static_cast<std::size_t>(n - 1)];
        SCOPED_TRACE(hostile.Name);
        const QStringList stats = {"series", data_, "--series", QString::number(n), "--stats"};
        const test::QuellonRun text = Run(stats);
        ASSERT_EQ(text.ExitCode, 0) << text.Err.toStdString();
        // Headings, two channels and the line about pauses in the records.
        ExpectCleanLines(text.Out, 4, "text");

        const test::QuellonRun csv = Run(stats + QStringList{"--format", "csv"});
        ASSERT_EQ(csv.ExitCode, 0) << csv.Err.toStdString();
        ExpectCleanLines(csv.Out, 3, "csv");
        EXPECT_EQ(PythonCsvRows(csv.Out), std::vector<int>(3, kStatisticsTableColumns));

        const test::QuellonRun json = Run(stats + QStringList{"--format", "json"});
        ASSERT_EQ(json.ExitCode, 0) << json.Err.toStdString();
        const QJsonObject root = QJsonDocument::fromJson(json.Out).object();
        EXPECT_EQ(root[QStringLiteral("measuring_point")].toString(), Trimmed(hostile.Point));
        const QJsonArray channels = root[QStringLiteral("channels")].toArray();
        ASSERT_EQ(channels.size(), 2) << json.Out.toStdString();
        EXPECT_TRUE(
            channels[0][QStringLiteral("unit")].toString().contains(AnsiToUnicode(hostile.Unit)))
            << json.Out.toStdString();
    }
}

TEST_F(HostileTextTest, ReadsShowsTheMeasuringPointsOnOneLine) {
    const test::DataHome dataHome(dir_.path());
    const QString folder = dir_.filePath(QStringLiteral("quellon-view/reads"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString archived = folder + QStringLiteral("/2026-12-15T19-49-24Z.dat");
    ASSERT_TRUE(QFile::copy(data_, archived));

    const test::QuellonRun text = Run({"reads"});
    ASSERT_EQ(text.ExitCode, 0) << text.Err.toStdString();
    ExpectCleanLines(text.Out, 2, "text");
    EXPECT_TRUE(text.Out.trimmed().endsWith(QFile::encodeName(archived))) << text.Out.toStdString();

    const test::QuellonRun json = Run({"reads", "--format", "json"});
    ASSERT_EQ(json.ExitCode, 0) << json.Err.toStdString();
    const QJsonArray reads =
        QJsonDocument::fromJson(json.Out).object()[QStringLiteral("reads")].toArray();
    ASSERT_EQ(reads.size(), 1) << json.Out.toStdString();
    const QJsonArray points = reads[0][QStringLiteral("measuring_points")].toArray();
    ASSERT_EQ(points.size(), series_);
    for (qsizetype i = 0; i < series_; ++i) {
        EXPECT_EQ(points[i].toString(), Trimmed(HostileTexts()[static_cast<std::size_t>(i)].Point));
    }
}

TEST(HostileUsbText, PortsShowsTheProductStringWithoutControlBytes) {
    test::FakeSysfs sysfs({.Devices = {{.TtyNumber = 0,
                                        .Product = "Evil\x1B[31m\x07 \"Mark\" \x1B]0;x\x07",
                                        .Serial = "S\x1B[2J"}}});
    ASSERT_TRUE(sysfs.IsValid());
    const QTemporaryDir noRules;
    const QStringList ports = {"ports",           "--sysfs",     sysfs.SysfsRoot(), "--dev",
                               sysfs.DeviceDir(), "--rules-dir", noRules.path()};
    const test::QuellonRun text = test::RunQuellon(ports);
    ASSERT_EQ(text.ExitCode, 0) << text.Err.toStdString();
    // The adapter, that none is the instrument's, the rule's state.
    ExpectCleanLines(text.Out, 3, "text");
    EXPECT_TRUE(text.Out.contains("\"Evil\\x1B[31m\\x07 \"Mark\" \\x1B]0;x\\x07\""))
        << text.Out.toStdString();

    const test::QuellonRun json = test::RunQuellon(ports + QStringList{"--format", "json"});
    ASSERT_EQ(json.ExitCode, 0) << json.Err.toStdString();
    QJsonParseError error{};
    const QJsonObject adapter = QJsonDocument::fromJson(json.Out, &error)
                                    .object()[QStringLiteral("adapters")]
                                    .toArray()[0]
                                    .toObject();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.Out.toStdString();
    EXPECT_EQ(adapter[QStringLiteral("description")].toString(),
              QStringLiteral("Evil\x1B[31m\x07 \"Mark\" \x1B]0;x\x07"));
}

}  // namespace
}  // namespace quellon
