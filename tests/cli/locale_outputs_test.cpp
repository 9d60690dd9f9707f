// SPDX-License-Identifier: GPL-3.0-or-later
// What quellon writes in our users' locales (German, Dutch, American English,
// chosen through LANG, LC_ALL or LC_NUMERIC) is what it writes under LANG=C:
// only the decimal mark may follow the locale, and only where none is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "files/data_file.h"
#include "sim/demo_memory.h"
#include "support/quellon_run.h"
#include "support/users_locale.h"

namespace quellon {
namespace {

// One way a desktop names its locale: the variable set and the locale.
struct LocaleChoice {
    const char* Variable;
    const char* Locale;
};

// Each of our users' locales, and each variable that sets the numbers' locale.
constexpr LocaleChoice kUsersLocales[] = {
    {"LANG", "de_DE.UTF-8"},
    {"LC_ALL", "nl_NL.UTF-8"},
    {"LC_NUMERIC", "de_DE.UTF-8"},
    {"LANG", "en_US.UTF-8"},
};

constexpr LocaleChoice kPlainC = {"LANG", "C"};

// Where a command's output is read from.
enum class Output {
    StandardOutput,
    File,     // the file named by its "-o"
    PdfText,  // the text of the PDF document named by its "-o"
};

struct OutputCase {
    const char* Name;
    QStringList Arguments;  // after the command's name and the data file
    Output Read = Output::StandardOutput;
};

void PrintTo(const OutputCase& c, std::ostream* out) {
    *out << c.Name;
}

const std::vector<OutputCase>& OutputCases() {
    static const std::vector<OutputCase> kCases = {
        {"ExportWithCommas", {"export", "-o", "-", "--decimal-separator", ","}},
        {"ExportWithPoints", {"export", "-o", "-", "--decimal-separator", "."}},
        {"TableLayout", {"export", "--layout", "table", "-o", "-"}},
        {"SeriesTable", {"series"}},
        {"StatsAsText", {"series", "--series", "1", "--stats", "--decimal-separator", ","}},
        {"StatsAsCsv",
         {"series", "--series", "2", "--stats", "--format", "csv", "--decimal-separator", "."}},
        {"StatsAsJson", {"series", "--series", "1", "--stats", "--format", "json"}},
        {"PlotAsSvg", {"plot", "--series", "2", "-o", "plot.svg"}, Output::File},
        {"Report",
         {"report", "--series", "1", "--series", "3", "-o", "report.pdf", "--decimal-separator",
          ","},
         Output::PdfText},
    };
    return kCases;
}

QString English() {
    return test::ShippedLanguageFile("english.lng");
}

// The demo memory in a data file, and our users' locales made for LOCPATH.
class LocaleOutputs : public ::testing::Test {
protected:
    void SetUp() override {
        for (const LocaleChoice& choice : kUsersLocales) {
            localeFolder_ = test::UsersLocaleFolder(QString::fromLatin1(choice.Locale));
            ASSERT_FALSE(localeFolder_.isEmpty()) << "localedef could not make " << choice.Locale;
        }
        const std::vector<std::uint8_t> memory = BuildDemoMemory();
        DeviceImageArray image{};
        image.fill(255);
        std::copy(memory.begin(), memory.end(), image.begin());
        data_ = dir_.filePath(QStringLiteral("demo.dat"));
        ASSERT_TRUE(SaveDataFile(data_, image).Ok);
    }

    // quellon's environment: no locale variable but the one chosen.
    QProcessEnvironment Environment(const LocaleChoice& choice) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& name : env.keys()) {
            if (name.startsWith(QLatin1String("LC_")) || name == QLatin1String("LANG") ||
                name == QLatin1String("LANGUAGE")) {
                env.remove(name);
            }
        }
        env.insert(QStringLiteral("LOCPATH"), localeFolder_);
        env.insert(QString::fromLatin1(choice.Variable), QString::fromLatin1(choice.Locale));
        return env;
    }

    // What the command writes in the chosen locale, and what it says on stderr.
    test::QuellonRun Run(const LocaleChoice& choice, const OutputCase& c) const {
        QStringList arguments = c.Arguments;
        QString written;  // the file the output is read from, if any
        if (c.Read != Output::StandardOutput) {
            const qsizetype at = arguments.indexOf(QStringLiteral("-o")) + 1;
            written = dir_.filePath(arguments[at]);
            arguments[at] = written;
            QFile::remove(written);
        }
        arguments.insert(1, data_);
        arguments << QStringLiteral("--language") << English();
        test::QuellonRun run =
            test::RunProgramIn(Environment(choice), test::QuellonProgram(), arguments);
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        if (c.Read == Output::File) {
            QFile file(written);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            run.Out = file.readAll();
        } else if (c.Read == Output::PdfText) {
            run.Out = PdfText(written);
        }
        return run;
    }

    // The document's text in the order it is drawn, which A4 and US Letter
    // share, with the moment the report was made masked (the only moment to
    // the minute: records' moments have seconds).
    static QByteArray PdfText(const QString& path) {
        const test::QuellonRun text = test::RunProgram(
            QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
        EXPECT_EQ(text.ExitCode, 0) << text.Err.toStdString();
        static const QRegularExpression kMade(QStringLiteral(R"(\d\d/\d\d/\d{4} \d\d:\d\d(?!:))"));
        QString read = QString::fromUtf8(text.Out);
        EXPECT_EQ(read.count(kMade), 1) << text.Out.toStdString();
        return read.replace(kMade, QStringLiteral("<made>")).toUtf8();
    }

    QTemporaryDir dir_;
    QString localeFolder_;
    QString data_;
};

// The first line where `actual` differs from `expected`, or nothing where
// they are equal: an output is too long to show whole.
std::string FirstDifference(const QByteArray& expected, const QByteArray& actual) {
    const QList<QByteArray> want = expected.split('\n');
    const QList<QByteArray> got = actual.split('\n');
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QByteArray w = i < want.size() ? want[i] : QByteArray("<end>");
        const QByteArray g = i < got.size() ? got[i] : QByteArray("<end>");
        if (w != g) {
            return "line " + std::to_string(i + 1) + ": expected \"" + w.toStdString() +
                   "\", got \"" + g.toStdString() + '"';
        }
    }
    return {};
}

class LocaleOutputsOfCommand : public LocaleOutputs,
                               public ::testing::WithParamInterface<OutputCase> {};

TEST_P(LocaleOutputsOfCommand, EqualThoseUnderPlainC) {
    const test::QuellonRun plain = Run(kPlainC, GetParam());
    ASSERT_FALSE(plain.Out.isEmpty());
    for (const LocaleChoice& choice : kUsersLocales) {
        SCOPED_TRACE(std::string(choice.Variable) + '=' + choice.Locale);
        const test::QuellonRun run = Run(choice, GetParam());
        EXPECT_EQ(FirstDifference(plain.Out, run.Out), "");
        EXPECT_EQ(run.Err.toStdString(), plain.Err.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, LocaleOutputsOfCommand, ::testing::ValuesIn(OutputCases()),
                         [](const ::testing::TestParamInfo<OutputCase>& param) {
                             return std::string(param.param.Name);
                         });

// Without --decimal-separator the CSV takes the locale's decimal mark, and
// nothing else of the export changes: it is the export with that mark given.
TEST_F(LocaleOutputs, ExportTakesTheLocalesDecimalMarkWhereNoneIsGiven) {
    struct Case {
        LocaleChoice Choice;
        const char* Mark;
    };
    for (const Case& c : {Case{{"LANG", "de_DE.UTF-8"}, ","}, Case{{"LANG", "en_US.UTF-8"}, "."},
                          Case{{"LC_NUMERIC", "nl_NL.UTF-8"}, ","}}) {
        SCOPED_TRACE(std::string(c.Choice.Variable) + '=' + c.Choice.Locale);
        const test::QuellonRun byDefault = Run(c.Choice, {"", {"export", "-o", "-"}});
        const test::QuellonRun given =
            Run(kPlainC, {"", {"export", "-o", "-", "--decimal-separator", c.Mark}});
        // The first record of the first series: 17.79 l/min.
        EXPECT_TRUE(byDefault.Out.contains(QByteArray("\"17") + c.Mark + "790\""));
        EXPECT_EQ(FirstDifference(given.Out, byDefault.Out), "");
    }
}

}  // namespace
}  // namespace quellon
