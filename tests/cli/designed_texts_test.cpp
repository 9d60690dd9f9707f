// SPDX-License-Identifier: GPL-3.0-or-later
// A language file written for the program's design, without a text added since
// (a German or English translation of those days): every command on data files
// takes it and says the same as with the shipped file of its language, whose
// texts stand in for the added ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <tuple>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "files/data_file.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "sim/demo_memory.h"
#include "support/data_home.h"
#include "support/pdf_tools.h"
#include "support/quellon_run.h"

namespace quellon {
namespace {

// The keys of the design in each of its sections, numbered keys as patterns.
const std::map<QByteArray, QRegularExpression>& DesignedKeys() {
    // The map is built once, on the first call, and each call returns that same object.
    // DesignedTextsOnly relies on this: it compares an iterator from one call with end() from
    // another, which is only valid within one map.
    static const auto kKeys = [] {
        const auto keys = [](const char* names) {
            // The group makes both anchors hold for each alternative. Without it "^" would bind to
            // the first name only and "$" to the last, so "file" in the menu section would also
            // let through any longer key that contains it.
            return QRegularExpression(QStringLiteral("^(%1)$").arg(QLatin1String(names)),
                                      QRegularExpression::CaseInsensitiveOption);
        };
        // Section names stand in lower case here because DesignedTextsOnly lowers the name it
        // reads before it looks it up.
        return std::map<QByteArray, QRegularExpression>{
            {"language", keys("frm_sprache1|lang [0-5]")},
            {"system",
             keys("frm_com|frm_time|but_read|cmd_save_csv|frm_unit|frm_progress|lab_pc_time|"
                  "lab_pc_date|lab_pc|lab_device|chk_summer|but_time|but_load|but_save|lab_flow|"
                  "flow [0-6]|lab_temp|temp [0-2]|lab_speed|speed [01]|lab_pressure|"
                  "pressure [0-5]|date_sep|flows [0-6]|speeds [01]|temps [0-2]|pressures [0-5]")},
            {"menu", keys("file|read|load|save|csv_export|end|help|history|ftdi|ftdi_clean|info")},
            {"dialog",
             keys("msg_info|read_ok|con_error|con_error_header|not_saved [1-3]|cfg_filter|"
                  "load_ok|save_ok|file_exist|csv_filter|csv_ok|open_error")},
            {"usb",
             keys("device|virtual_port|connect|no_connect|header|install|clean|error|not_found|"
                  "setup_error|not_found1|setup_error1")},
            {"csv",
             keys("header|messstelle|sensor|sensor [0-9]+|bereich|bereich [0-9]+|durchmesser|"
                  "dm_unit|glykol|gly_unit|glykoltyp [0-9]+|messung|index|datum|zeit|frequenz|"
                  "fluss|speed|pt1000|pt100|ma020|ma420|v010|pressure|unit_f")}};
    }();
    return kKeys;
}

// A shipped language file cut down to the sections and keys of the design, and
// the key "locale" that tells the file's language.
QByteArray DesignedTextsOnly(const QByteArray& shipped) {
    QByteArray kept;
    QByteArray section;
    for (const QByteArray& line : shipped.split('\n')) {
        // Trimming serves the tests below only; what is kept is the untouched line, so a carriage
        // return at its end and the blanks around "=" survive as in the shipped file.
        const QByteArray entry = line.trimmed();
        if (entry.startsWith('[') && entry.endsWith(']')) {
            // The section is remembered even when it is not one of the design. Its entries then
            // find no patterns further down and fall out together with the header.
            section = entry.mid(1, entry.size() - 2).toLower();
            if (DesignedKeys().contains(section)) {
                kept += line + '\n';
            }
            continue;
        }
        const auto keys = DesignedKeys().find(section);
        const qsizetype equals = entry.indexOf('=');
        // Three kinds of line end here: entries of a section outside the design, entries before
        // the first header (the section is still empty then), and lines with no key before an "=",
        // such as blank ones.
        if (keys == DesignedKeys().end() || equals <= 0) {
            continue;
        }
        const QString key = QString::fromLatin1(entry.left(equals).trimmed());
        // The key must match as a whole: "flow 3" passes "flow [0-6]" in the system section, "flow
        // 7" does not. "locale" is let through beside the patterns, so the cut file still tells
        // its language.
        if (keys->second.match(key).hasMatch() ||
            (section == "language" && key == QLatin1String("locale"))) {
            kept += line + '\n';
        }
    }
    return kept;
}

// Where Run() finds the result to compare: the captured standard output, the bytes of the output
// file, or only the text drawn from a PDF.
enum class Output { Stdout, File, PdfText };

// One command to run under both language files. Run() replaces "DATA" and "OUT" only where they
// are a whole argument, not inside a longer one.
struct CommandCase {
    const char* Name;
    QStringList Arguments;  // "DATA": the data file, "OUT": the output file
    Output Kind;
    // Stays empty for the commands that write to standard output; cases with "OUT" among their
    // arguments must set it.
    const char* OutputName = "";
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandCase. Failure messages then show the name instead of the raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.Name;
}

using DesignedTextsCase = std::tuple<CommandCase, const char*>;  // and the shipped file

class DesignedTexts : public ::testing::TestWithParam<DesignedTextsCase> {
protected:
    // The data file is the demo memory followed by 0xFF up to the end of the image. The demo
    // memory must not be longer than the image, since std::copy checks no bound. A failed save
    // ends the set-up, and the test body is not run.
    void SetUp() override {
        const std::vector<std::uint8_t> memory = BuildDemoMemory();
        DeviceImageArray image{};
        image.fill(0xFF);
        std::copy(memory.begin(), memory.end(), image.begin());
        ASSERT_TRUE(SaveDataFile(data_, image).Ok);
    }

    // What the command gives with this language file, and that it ran without
    // a word on stderr.
    QByteArray Run(const QString& languageFile) const {
        const CommandCase& c = std::get<0>(GetParam());
        // Both runs of a test use this one path, which is why the file is removed again before
        // returning.
        const QString out = dir_.filePath(QLatin1String(c.OutputName));
        QStringList arguments;
        for (const QString& a : c.Arguments) {
            arguments << (a == QLatin1String("DATA") ? data_ : a == QLatin1String("OUT") ? out : a);
        }
        const test::QuellonRun run =
            test::RunQuellon(arguments + QStringList{QStringLiteral("--language"), languageFile});
        // EXPECT is used throughout this method because the ASSERT macros return without a value
        // and so need a void function.
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_EQ(run.Err.toStdString(), "");
        QByteArray output = run.Out;
        if (c.Kind == Output::File) {
            QFile f(out);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << out.toStdString();
            output = f.readAll();
        } else if (c.Kind == Output::PdfText) {
            const test::PdfContent pdf = test::ReadPdf(out);
            EXPECT_TRUE(pdf.Read);
            output = pdf.Text.toUtf8();
        }
        // Without this, a second run that wrote nothing could be compared by the file the first
        // one left.
        QFile::remove(out);
        return output;
    }

    // Must be declared before the two members below: they are initialised from its path, in the
    // order of declaration, and destroyed before the folder is.
    QTemporaryDir dir_;
    const QString data_ = dir_.filePath(QStringLiteral("demo.dat"));
    const test::DataHome dataHome_{dir_.filePath(QStringLiteral("home"))};
};

// The report says when it was made, to the minute; the moment is left aside.
QByteArray WithoutMadeMoment(const QByteArray& text, const QString& shippedFile) {
    // The lead-in words are taken from the shipped file for both outputs, since the designed file
    // lacks "rep_made" and the shipped text stands in for it.
    const QString made =
        AnsiToUnicode(ReadIniStringQuietly(shippedFile, "system", "rep_made").value_or(""));
    // The words are escaped because they may hold characters special to a pattern. After them come
    // a blank, a date without blanks in it, another blank and a time such as 14:07.
    const QRegularExpression moment(QRegularExpression::escape(made) +
                                    QStringLiteral(" \\S+ \\d\\d:\\d\\d"));
    QString result = QString::fromUtf8(text);
    // Exactly one match is required, so a report without the moment, or with the pattern matching
    // elsewhere too, fails here.
    EXPECT_EQ(result.count(moment), 1) << made.toStdString();
    return result.replace(moment, made + QStringLiteral(" (moment)")).toUtf8();
}

// Cuts the shipped file down, makes sure the cut took effect, then runs the command with the
// shipped file for the expected output and with the cut one for the output under test.
TEST_P(DesignedTexts, CommandSaysWhatItSaysWithTheShippedFile) {
    const auto& [command, shippedName] = GetParam();
    const QString shipped = test::ShippedLanguageFile(shippedName);
    QFile shippedFile(shipped);
    ASSERT_TRUE(shippedFile.open(QIODevice::ReadOnly)) << shipped.toStdString();
    const QString designed = dir_.filePath(QStringLiteral("designed.lng"));
    QFile designedFile(designed);
    ASSERT_TRUE(designedFile.open(QIODevice::WriteOnly));
    designedFile.write(DesignedTextsOnly(shippedFile.readAll()));
    // Closing flushes the buffered text; the command runs as another process and reads the file
    // from disk.
    designedFile.close();
    // The file holds the designed texts and none of those added since.
    ASSERT_TRUE(ReadIniStringQuietly(designed, "csv", "messstelle").has_value());
    // Only the first element names std::pair, which settles the type of the list; the braces after
    // it convert to that type.
    for (const auto& [section, key] : {std::pair{"system", "ser_point"},
                                       {"system", "rep_made"},
                                       {"system", "amounts 1"},
                                       {"csv", "sensor_other"},
                                       {"cli", "no_series"}}) {
        // If one of these keys were still there, equal outputs would no longer show that the
        // shipped texts stand in.
        ASSERT_FALSE(ReadIniStringQuietly(designed, section, key).has_value()) << key;
    }

    QByteArray expected = Run(shipped);
    QByteArray output = Run(designed);
    // Two runs may fall into different minutes, so the moment is replaced in both texts before
    // they are compared.
    if (command.Kind == Output::PdfText) {
        expected = WithoutMadeMoment(expected, shipped);
        output = WithoutMadeMoment(output, shipped);
    }
    // Two empty outputs would be equal too; this keeps such a pair from passing.
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(output.toStdString(), expected.toStdString());
}

// Nine commands times two language files give 18 tests, with names such as "ExportInGerman".
INSTANTIATE_TEST_SUITE_P(
    Commands, DesignedTexts,
    ::testing::Combine(
        ::testing::Values(
            CommandCase{"Export", {"export", "DATA", "-o", "OUT"}, Output::File, "out.csv"},
            CommandCase{"Series", {"series", "DATA"}, Output::Stdout},
            CommandCase{"SeriesCsv", {"series", "DATA", "--format", "csv"}, Output::Stdout},
            CommandCase{"SeriesJson", {"series", "DATA", "--format", "json"}, Output::Stdout},
            CommandCase{
                "Statistics", {"series", "DATA", "--series", "1", "--stats"}, Output::Stdout},
            CommandCase{"StatisticsCsv",
                        {"series", "DATA", "--series", "1", "--stats", "--format", "csv"},
                        Output::Stdout},
            CommandCase{"StatisticsJson",
                        {"series", "DATA", "--series", "1", "--stats", "--format", "json"},
                        Output::Stdout},
            CommandCase{"Report", {"report", "DATA", "-o", "OUT"}, Output::PdfText, "out.pdf"},
            CommandCase{"Plot",
                        {"plot", "DATA", "--series", "1", "-o", "OUT"},
                        Output::File,
                        "out.svg"}),
        ::testing::Values("deutsch.lng", "english.lng")),
    [](const auto& p) {
        // A std::string makes the comparison below one of characters, not of pointers. The file
        // name itself cannot be part of the test's name, as GoogleTest does not allow a dot there.
        const std::string language = std::get<1>(p.param);
        return std::string(std::get<0>(p.param).Name) + "In" +
               (language == "deutsch.lng" ? "German" : "English");
    });

}  // namespace
}  // namespace quellon
