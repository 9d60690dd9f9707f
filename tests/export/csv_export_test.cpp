// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "device/image_builder.h"
#include "export/csv_export.h"
#include "export/fixture_blocks.h"
#include "files/unprivileged.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"
#include "support/scripted_dialogs.h"

namespace quellon {
namespace {

using test::BlockSpec;
using test::FlowPt1000Block;
using test::ImageBuilder;
using test::PackTimeStamp;
using test::RecordSpec;

QString FixturePath(const QString& name) {
    return QString::fromLocal8Bit(qgetenv("QUELLON_SOURCE_DIR")) + "/tests/export/fixtures/" + name;
}

// Opened without QIODevice::Text, so CR LF and bytes above 127 arrive unchanged. A missing fixture
// fails the test here and yields an empty text.
std::string ReadFixture(const QString& name) {
    QFile f(FixturePath(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll().toStdString();
}

// Shows where two CSV texts first differ, line by line.
std::string FirstDifference(const std::string& actual, const std::string& expected) {
    std::size_t line = 1, start = 0;
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
        if (actual[i] != expected[i]) {
            // Without a further newline find gives npos; npos - start is still larger than what is
            // left, and substr stops at the end of the text.
            const auto end = [&](const std::string& s) { return s.find('\n', i); };
            return "line " + std::to_string(line) +
                   "\n  actual:   " + actual.substr(start, end(actual) - start) +
                   "\n  expected: " + expected.substr(start, end(expected) - start);
        }
        if (actual[i] == '\n') {
            ++line, start = i + 1;
        }
    }
    return "lengths " + std::to_string(actual.size()) + " and " + std::to_string(expected.size());
}

// The images of the fixtures, built as the instrument writes its memory.

DeviceImageArray FlowPt1000Image() {
    return ImageBuilder().Add(FlowPt1000Block()).Image();
}

// Mask 0x71 has bits 0, 4, 5 and 6 set for the four values and leaves out bit 1, the flow channel.
// 4.005 and 19.994999 lie beside the middle between two hundredths, and -0.004 is negative but
// rounds to zero at two decimals, so a change in rounding can show in the file.
DeviceImageArray NoFlowImage() {
    BlockSpec b;
    b.MeasuringPoint = std::string("Line 2\0\0\0\0\0\0\0\0\0\0", 16);
    b.CurrentUnitText = "m\xB3/h  ";
    b.VoltageUnitText = "V     ";
    b.PipeDiameter = 250;
    b.GlycolByte = 0x9E;
    b.SensorCode = 3;
    b.ValueCount = 4;
    b.ChannelMask = 0x71;
    b.Records = {{PackTimeStamp(7, 3, 2011, 8, 5, 9), {123.456f, 4.005f, -0.004f, -2.5f}},
                 {PackTimeStamp(7, 3, 2011, 8, 6, 9), {0.0f, 20.0f, 19.994999f, 1e6f}}};
    return ImageBuilder().Add(b).Image();
}

DeviceImageArray TwoBlocksImage() {
    BlockSpec first;
    first.MeasuringPoint = "A";
    first.ValueCount = 1;
    first.ChannelMask = 0x04;
    first.Records = {{PackTimeStamp(1, 2, 2012, 3, 4, 5), {21.25f}}};
    BlockSpec second;
    second.MeasuringPoint = "B";
    second.ValueCount = 1;
    second.ChannelMask = 0x80;
    second.Records = {{PackTimeStamp(2, 2, 2012, 3, 4, 5), {12.0f}},
                      {PackTimeStamp(2, 2, 2012, 3, 5, 5), {4.8f}}};
    return ImageBuilder().Add(first).Add(second).Image();
}

// Values lie in the order of the mask bits, so the first belongs to 0x08 and is tried around 0 and
// 100, the second to 0x80 and is tried around 4 and 20. The records hit both lower limits, both
// upper ones, just below, just above and the middle. The last has -0.0, which compares equal to 0
// and so is not below the limit.
DeviceImageArray RangeLimitsImage() {
    BlockSpec b;
    b.MeasuringPoint = "Limits";
    b.ValueCount = 2;
    b.ChannelMask = 0x88;
    const auto t = PackTimeStamp(9, 9, 2019, 9, 9, 9);
    b.Records = {{t, {0.0f, 4.0f}},      {t, {100.0f, 20.0f}}, {t, {-0.1f, 3.999f}},
                 {t, {100.1f, 20.001f}}, {t, {50.0f, 12.0f}},  {t, {-0.0f, 4.0001f}}};
    return ImageBuilder().Add(b).Image();
}

DeviceImageArray GlycolImage() {
    BlockSpec water;
    water.MeasuringPoint = "Water, no pipe";
    water.PipeDiameter = 0;  // gives speed 0
    water.GlycolByte = 0;
    water.ValueCount = 2;
    water.ChannelMask = 0x06;
    water.SensorCode = 11;
    water.Records = {{PackTimeStamp(3, 4, 2015, 6, 7, 8), {100.0f, 15.0f}}};
    BlockSpec glycol = water;
    glycol.MeasuringPoint = "Glycol 30%";
    glycol.PipeDiameter = 261;
    glycol.GlycolByte = 0x9E;
    glycol.SensorCode = 8;
    glycol.Records = {{PackTimeStamp(3, 4, 2015, 6, 8, 8), {60.0f, 5.0f}}};
    return ImageBuilder().Add(water).Add(glycol).Image();
}

DeviceImageArray ManyChannelsImage() {
    BlockSpec b;
    b.MeasuringPoint = "All channels    ";
    b.CurrentUnitText = "bar   ";
    // The literal is split because a hexadecimal escape takes in as many hex digits as follow:
    // "\xB0C" would be read as one number too large for a char.
    b.VoltageUnitText =
        "\xB0"
        "C    ";
    b.PipeDiameter = 500;
    b.GlycolByte = 0x14;
    b.SensorCode = 4;
    b.ValueCount = 9;  // one value more than the eight channels: it has no column
    b.ChannelMask = 0xFF;
    b.Records = {{PackTimeStamp(31, 12, 2063, 23, 59, 58),
                  {1000.5f, 80.0f, 45.25f, -5.0f, 12.345f, 7.77f, 9.999f, 21.0f, 123.0f}}};
    return ImageBuilder().Add(b).Image();
}

DeviceImageArray OddOutcomesImage() {
    const auto t = PackTimeStamp(5, 5, 2015, 5, 5, 5);
    BlockSpec flowOnly;  // the flow value is the last of its record
    flowOnly.MeasuringPoint = "Flow only";
    flowOnly.PipeDiameter = 200;
    flowOnly.SensorCode = 3;
    flowOnly.ValueCount = 1;
    flowOnly.ChannelMask = 0x02;
    flowOnly.Records = {{t, {50.0f}}};
    BlockSpec noRow = flowOnly;  // sensor code 0 has no row of the flow tables
    noRow.MeasuringPoint = "Code 0";
    noRow.SensorCode = 0;
    noRow.ValueCount = 2;
    noRow.ChannelMask = 0x06;
    noRow.Records = {{t, {50.0f, 20.0f}}};
    BlockSpec unknown = noRow;  // nor has code 12
    unknown.MeasuringPoint = "Code 12";
    unknown.SensorCode = 12;
    BlockSpec negative;  // a negative record count: no records
    negative.MeasuringPoint = "Negative count";
    negative.ValueCount = 1;
    negative.ChannelMask = 0x04;
    negative.RecordCountOverride = 0x8000;
    BlockSpec extra;  // more values than channels, and fewer
    extra.MeasuringPoint = "Extra value";
    extra.ValueCount = 3;
    extra.ChannelMask = 0x05;
    // Mask 0x05 names two channels for three values, so the 3.0 has no column. The next block
    // turns this round: mask 0x85 names three channels, but the record holds one value.
    extra.Records = {{t, {1.0f, 2.0f, 3.0f}}};
    BlockSpec fewer = extra;
    fewer.MeasuringPoint = "Fewer values";
    fewer.ValueCount = 1;
    fewer.ChannelMask = 0x85;
    fewer.Records = {{t, {4.0f}}};
    return ImageBuilder()
        .Add(flowOnly)
        .Add(noRow)
        .Add(unknown)
        .Add(negative)
        .Add(extra)
        .Add(fewer)
        .Image();
}

// Name is both the name of the expected file, without .csv, and the name of the test, so it must
// be unique and made of letters, digits and underscores. Image is a function, so an image is built
// when its test runs. Units stand in the order flow, temperature, speed, pressure.
struct FixtureCase {
    const char* Name;
    DeviceImageArray (*Image)();
    UnitChoice Units;
    char Separator;
};

void PrintTo(const FixtureCase& c, std::ostream* os) {
    *os << c.Name;
}

class CsvFixtureTest : public ::testing::TestWithParam<FixtureCase> {
protected:
    // The order of the members matters: ini_ is built from dialogs_ and texts_ from ini_, and C++
    // initialises members in the order of declaration. dialogs_ records the messages, which the
    // tests compare.
    test::ScriptedDialogs dialogs_;
    IniAccess ini_{dialogs_};
    LanguageTexts texts_{ini_, FixturePath("export_texts.lng")};
};

TEST_P(CsvFixtureTest, MatchesTheExpectedFileByteForByte) {
    const FixtureCase& c = GetParam();
    ValueOptions options;
    options.Units = c.Units;
    options.DecimalSeparator = c.Separator;
    const std::string csv = BuildCsv(c.Image(), options, texts_);
    const std::string expected = ReadFixture(QString(c.Name) + ".csv");
    EXPECT_EQ(csv, expected) << FirstDifference(csv, expected);

    // Sensor codes without texts of their own (0, 12) get neutral ones, and no
    // message interrupts the export.
    EXPECT_EQ(dialogs_.Texts(), std::vector<std::string>{});
}

// The first two cases share one image and differ in units and separator alone. The numbers match
// the command-line options: {4, 1, 0, 0} is --flow=4 --temp=1 --speed=0 --pressure=0.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, CsvFixtureTest,
    ::testing::Values(FixtureCase{"flow_pt1000", FlowPt1000Image, {1, 0, 1, 0}, '.'},
                      FixtureCase{"flow_pt1000_comma", FlowPt1000Image, {4, 1, 0, 0}, ','},
                      FixtureCase{"no_flow", NoFlowImage, {1, 0, 1, 0}, '.'},
                      FixtureCase{"two_blocks", TwoBlocksImage, {0, 0, 0, 0}, '.'},
                      FixtureCase{"range_limits", RangeLimitsImage, {0, 2, 0, 1}, '.'},
                      FixtureCase{"glycol", GlycolImage, {1, 0, 1, 0}, '.'},
                      FixtureCase{"many_channels", ManyChannelsImage, {2, 0, 1, 4}, ','},
                      FixtureCase{"odd_outcomes", OddOutcomesImage, {6, 0, 0, 5}, '.'},
                      FixtureCase{
                          "empty", [] { return ImageBuilder().Image(); }, {1, 0, 1, 0}, '.'}),
    [](const auto& p) { return std::string(p.param.Name); });

class CsvExportTest : public ::testing::Test {
protected:
    test::ScriptedDialogs dialogs_;
    IniAccess ini_{dialogs_};
    LanguageTexts texts_{ini_, FixturePath("export_texts.lng")};
};

TEST_F(CsvExportTest, BlockRunningPastTheImageEndsAfterItsLastWholeRecord) {
    BlockSpec b;
    b.ValueCount = 0;  // 4-byte records: the most rows an image can hold
    b.ChannelMask = 0x01;
    b.RecordCountOverride = 0x7FFF;
    ImageBuilder builder;
    builder.Add(b);
    std::vector<std::size_t> progress;
    // The callback runs once for each record and gets the position behind it: the first record
    // covers bytes 38 to 41, so the first value is 42.
    const std::string csv =
        BuildCsv(builder.Image(), {}, texts_, [&](std::size_t p) { progress.push_back(p); });

    const std::size_t whole = (kDeviceDataBytes - 38) / 4;
    ASSERT_EQ(progress.size(), whole);
    EXPECT_EQ(progress.front(), 42u);
    EXPECT_EQ(progress.back(), 38 + whole * 4);
    // Empty records (all 255 bytes) give day 31, month 15, 2063, 31:63:63.
    const std::string row = R"("0001";"10000";"31.15.2063";"31:63:63";)"
                            "\r\n";
    // Record 10000 shows that numbers are padded to four digits but not cut to four. The mask
    // names a channel, yet with no value stored the row ends after the time.
    EXPECT_NE(csv.find(row), std::string::npos);
    const std::string last = R"("0001";")" + std::to_string(whole) +
                             R"(";"31.15.2063";"31:63:63";)"
                             "\r\n\r\n";
    ASSERT_GE(csv.size(), last.size());
    EXPECT_EQ(csv.substr(csv.size() - last.size()), last);
    EXPECT_TRUE(dialogs_.Shown.empty());
}

TEST_F(CsvExportTest, MissingTextsAreReportedOncePerRun) {
    test::ScriptedDialogs quiet;
    IniAccess otherIni{quiet};
    QTemporaryDir dir;
    const QString path = dir.filePath("partial.lng");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QFile source(FixturePath("export_texts.lng"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Neither key can be found in the changed copy. Without date_sep the date is written with
    // nothing between its parts, as in 02022012.
    f.write(source.readAll().replace("date_sep=.", "x=y").replace("header=", "x-header="));
    f.close();
    LanguageTexts partial(otherIni, path);

    const std::string csv = BuildCsv(TwoBlocksImage(), {}, partial);
    EXPECT_NE(csv.find(R"("0002";"0002";"02022012";"03:05:05";)"), std::string::npos);
    EXPECT_NE(csv.find("\r\n\"0002\";"), std::string::npos);
    EXPECT_EQ(quiet.Texts(), (std::vector<std::string>{"Error reading INI-File >date_sep<",
                                                       "Error reading INI-File >header<"}));

    // The separator is looked up also when the image holds no block; the next
    // export of the same run does not report it again.
    quiet.Shown.clear();
    EXPECT_EQ(BuildCsv(ImageBuilder().Image(), {}, partial), "");
    EXPECT_TRUE(quiet.Shown.empty());
    // New objects stand for a new run: what was already reported is remembered in them and not in
    // the language file. The key header is not reported this time, as an image without blocks
    // needs no header line.
    test::ScriptedDialogs nextRun;
    const IniAccess nextIni{nextRun};
    EXPECT_EQ(BuildCsv(ImageBuilder().Image(), {}, LanguageTexts(nextIni, path)), "");
    EXPECT_EQ(nextRun.Texts(), std::vector<std::string>{"Error reading INI-File >date_sep<"});
}

TEST_F(CsvExportTest, WriterReplacesTheFileOnlyWhenComplete) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.csv");
    ASSERT_TRUE(WriteCsvFile(path, "first\r\n").Ok);
    const FileWriteResult second = WriteCsvFile(path, "second\r\n");
    ASSERT_TRUE(second.Ok);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("second\r\n"));
    f.close();

    // Replacing a file needs write permission for its folder, so taking that away makes the write
    // fail while out.csv stays readable. The rights for others let a different user still enter
    // the folder.
    ASSERT_TRUE(QFile::setPermissions(
        dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    const auto failed = test::RunUnprivileged([&] { return WriteCsvFile(path, "third\r\n"); });
    // Restored before the checks, since a failing ASSERT leaves the test at once and the temporary
    // folder could not then be emptied and removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(failed.has_value());
    EXPECT_FALSE(failed->Ok);
    EXPECT_TRUE(failed->Reason.Failed());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("second\r\n"));
    // A failed write must also leave no half-written second file in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.csv"});
}

// Reads CSV text as a spreadsheet does: cells separated by ";", rows by CR LF;
// a quoted cell may hold ";", line breaks and quotes written twice.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote must be tested before the closing one: in "a""b" the second quote
            // has a quote after it, so one quote goes into the cell, the pair is skipped, and the
            // cell reads a"b.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            // After std::move the content of a string is unspecified, so it is cleared before the
            // next cell begins; the same goes for row.
            row.push_back(std::move(cell));
            cell.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // The end of a line closes the last cell too, so an empty line gives a row with one
            // empty cell, and a line ending in ";" has an empty cell at its end.
            row.push_back(std::move(cell));
            cell.clear();
            rows.push_back(std::move(row));
            row.clear();
            ++i;
        } else {
            cell += c;
        }
    }
    EXPECT_FALSE(quoted) << "a quoted cell runs to the end of the file";
    EXPECT_TRUE(row.empty() && cell.empty()) << "the last line has no CR LF";
    return rows;
}

// Quotes, the cell separator, a formula sign and line breaks in the texts of the
// instrument and of the language file stay in their cells.
TEST_F(CsvExportTest, AnyTextStaysInItsCell) {
    const std::string name = "K\"1;=1+1\r\nA\"\"; x";
    ASSERT_EQ(name.size(), 16U);
    BlockSpec b = FlowPt1000Block();
    b.MeasuringPoint = name;
    b.CurrentUnitText = "\";=2\n\"";
    b.ValueCount = 3;
    b.ChannelMask = 0x16;  // flow, Pt1000, current 0-20 mA
    for (auto& record : b.Records) {
        // The mask now has a third bit, 0x10, and values lie in the order of the bits, so the
        // current goes behind flow and Pt1000.
        record.Values.push_back(12.5f);
    }

    QTemporaryDir dir;
    const QString language = dir.filePath("quotes.lng");
    QFile source(FixturePath("export_texts.lng"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile target(language);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write(source.readAll().replace("messung=Series", R"(messung="Se"ries";=1+1)"));
    target.close();
    LanguageTexts quoting(ini_, language);

    ValueOptions options;
    options.Units = {1, 0, 1, 0};
    const auto rows = ParseCsv(BuildCsv(ImageBuilder().Add(b).Image(), options, quoting));

    ASSERT_EQ(rows.size(), 14U);  // 8 header lines, titles, units, 3 records, empty line
    // These two texts of the instrument, the name here and the unit in row 9, are expected with an
    // apostrophe in front, while the title from the language file has none.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"Measuring point", "", "'" + name}));
    // Four fixed columns come first, then flow takes two, value and speed, for its one channel.
    // The empty title comes from the ";" at the end of the line.
    const std::vector<std::string> titles{R"("Se"ries";=1+1)", "Record", "Date",    "Time", "Flow",
                                          "Flow speed",        "Pt1000", "0-20 mA", ""};
    EXPECT_EQ(rows[8], titles);
    ASSERT_EQ(rows[9].size(), 11U);
    EXPECT_EQ(rows[9][7], "'" + b.CurrentUnitText);
    for (std::size_t r = 0; r < 3; ++r) {
        const auto& row = rows[10 + r];
        ASSERT_EQ(row.size(), titles.size()) << "record " << r + 1;
        EXPECT_EQ(row[0], "0001");
        EXPECT_EQ(row[1], "000" + std::to_string(r + 1));
        EXPECT_EQ(row[7], "12.500");
        EXPECT_EQ(row[8], "");
    }
    EXPECT_EQ(rows[13], std::vector<std::string>{""});
    EXPECT_TRUE(dialogs_.Shown.empty());
}

TEST(DecimalSeparatorTest, TakesTheRegionalSeparatorAsAWindows1252Byte) {
    EXPECT_EQ(AnsiDecimalSeparator("."), '.');
    EXPECT_EQ(AnsiDecimalSeparator(","), ',');
    EXPECT_EQ(AnsiDecimalSeparator(QString(QChar(0x00B7))), '\xB7');
    // The Arabic decimal separator has no Windows-1252 byte.
    EXPECT_EQ(AnsiDecimalSeparator(QString(QChar(0x066B))), '.');
    EXPECT_EQ(AnsiDecimalSeparator(QString()), '.');
    // Characters that end a cell or a line would break every number's cell.
    for (const char* unusable : {"\"", ";", "\r", "\n"}) {
        // The check refuses the character and the conversion falls back to a point. The message
        // prints its number, as CR and LF would not be readable.
        EXPECT_FALSE(IsUsableDecimalSeparator(unusable[0])) << int(unusable[0]);
        EXPECT_EQ(AnsiDecimalSeparator(unusable), '.') << int(unusable[0]);
    }
}

}  // namespace
}  // namespace quellon
