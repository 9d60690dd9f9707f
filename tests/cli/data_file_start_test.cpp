// SPDX-License-Identifier: GPL-3.0-or-later
// How a command on data files begins, called in the process: its usage errors
// in the order the commands give them, with their words and exit status, -o in
// its forms, and the data file read.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTemporaryFile>

#include "cli/data_file_start.h"
#include "cli/output_option.h"
#include "cli/series_period_args.h"
#include "cli/value_option_args.h"
#include "files/data_file.h"
#include "support/quellon_run.h"

namespace quellon::cli {
namespace {

// What is written on stderr from its making to Take().
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        EXPECT_TRUE(file_.open());
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { Restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    QString Take() {
        Restore();
        file_.seek(0);
        return QString::fromLocal8Bit(file_.readAll());
    }

private:
    void Restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
    }

    QTemporaryFile file_;
    int saved_ = -1;
};

QString Usage(const char* text) {
    return QStringLiteral("quellon plot: %1\n(see 'quellon plot --help')\n")
        .arg(QLatin1String(text));
}

// One command line: what it is, and what the opening makes of it.
struct Case {
    const char* What;
    bool Several;  // a command on one data file or more (export)
    QStringList Arguments;
    std::optional<int> Status;  // nullopt: the command goes on
    QString Said;               // on stderr
    QString Output;
};

// A command line the command goes on with, writing `output`.
Case Goes(const char* what, bool several, const QStringList& arguments, const char* output) {
    return {what, several, arguments, std::nullopt, QString(), QString::fromLatin1(output)};
}

// A command line the command ends with: its status and what it said.
Case Ends(const char* what, bool several, const QStringList& arguments, int status,
          const QString& said) {
    return {what, several, arguments, status, said, QString()};
}

std::vector<Case> Cases(const QString& data) {
    const QString dashed = QStringLiteral("-missing.dat");
    return {
        Goes("right", false, {data, "--series", "1", "-o", "out.pdf"}, "out.pdf"),
        Goes("standard output", false, {data, "--series", "1", "-o", "-"}, "-"),
        Goes("the last -o counts, in either form", false,
             {data, "--series", "1", "-o", "first.svg", "--output=Second.PNG"}, "Second.PNG"),
        Ends("own option before data files", false, {"--series", "0"}, 2,
             Usage("--series takes a series number from 1")),
        Ends("no data file", false, {"--series", "1", "-o", "out.pdf"}, 2,
             Usage("give one data file")),
        Ends("data files before required options", false, {data, data, "-o", "out.pdf"}, 2,
             Usage("give one data file")),
        Ends("required options before -o", false, {data}, 2, Usage("--series is missing")),
        Ends("-o missing", false, {data, "--series", "1"}, 2, Usage("-o is missing")),
        Ends("-o named wrong", false, {data, "--series", "1", "-o", "out.csv"}, 2,
             Usage("-o takes a name ending in .png, .svg or .pdf")),
        Ends("a dashed name after --", false, {"--series", "1", "-o", "out.pdf", "--", dashed}, 1,
             "quellon plot: cannot read -missing.dat: No such file or folder.\n"),
        Ends("unknown option", false, {data, "--series", "1", "-o", "out.pdf", "--frob"}, 2,
             Usage("unknown option --frob")),
        Ends("value options first", false, {"--flow", "7", "--series", "0"}, 2,
             Usage("--flow takes a number from 0 to 6")),
        Ends("several: none", true, {"--series", "1", "-o", "out.pdf"}, 2,
             Usage("no data file given")),
        Goes("several", true, {data, data, "--series", "1", "-o", "out.pdf"}, "out.pdf"),
    };
}

// What a call came to: the status it ends with, or the data files, -o and
// the image read.
struct Outcome {
    std::optional<int> Status;
    QStringList DataFiles;
    QString Output;
    std::optional<DeviceImageArray> Image;
    std::optional<long long> Series;
    QString Said;
};

// Opens a plot-like command: --series required, -o a picture.
Outcome Open(bool several, const QStringList& arguments) {
    CommandLine line(
        {QStringLiteral("plot"), {}, {}, {}},
        QList<QCommandLineOption>{OutputOption({}), SeriesOption({}), LanguageOption()} +
            UnitOptions());
    Outcome outcome;
    const DataFileOptions takes{
        [&outcome](const CommandLine& given) { return ReadSeriesOption(given, outcome.Series); },
        {QStringLiteral("series")},
        {true, {QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".pdf")}}};
    StderrCapture stderrText;
    if (several) {
        const auto read = ReadDataFileArguments(line, arguments, takes);
        if (const auto* end = std::get_if<CommandEnd>(&read)) {
            outcome.Status = end->Status;
        } else {
            outcome.DataFiles = std::get<DataFileArguments>(read).DataFiles;
            outcome.Output = std::get<DataFileArguments>(read).Output;
        }
    } else {
        const auto opened = OpenDataFileCommand(line, arguments, takes);
        if (const auto* end = std::get_if<CommandEnd>(&opened)) {
            outcome.Status = end->Status;
        } else {
            const auto& file = std::get<OpenedDataFile>(opened);
            outcome.DataFiles = {file.DataFile};
            outcome.Output = file.Output;
            outcome.Image = file.Image;
        }
    }
    outcome.Said = stderrText.Take();
    return outcome;
}

TEST(DataFileStartTest, ReadsTheArgumentsInTheCommandsOrder) {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("memory.dat"));
    DeviceImageArray image{};
    image[20] = 0x5A;
    ASSERT_TRUE(SaveDataFile(data, image).Ok);
    // Every value given, so that no setting is looked up.
    const QStringList values = {"--language", test::ShippedLanguageFile("english.lng"),
                                "--flow",     "0",
                                "--temp",     "0",
                                "--speed",    "0",
                                "--pressure", "0"};
    for (const Case& c : Cases(data)) {
        SCOPED_TRACE(c.What);
        const Outcome outcome = Open(c.Several, values + c.Arguments);
        EXPECT_EQ(outcome.Status, c.Status);
        EXPECT_EQ(outcome.Said, c.Said);
        EXPECT_EQ(outcome.Output, c.Output);
        if (!c.Status) {
            const QStringList dataFiles = c.Several ? QStringList{data, data} : QStringList{data};
            EXPECT_EQ(outcome.DataFiles, dataFiles);
            EXPECT_EQ(outcome.Series, 1);
            if (!c.Several) {
                EXPECT_EQ(outcome.Image, image);
            }
        }
    }
}

}  // namespace
}  // namespace quellon::cli
