// SPDX-License-Identifier: GPL-3.0-or-later
// quellon plot: the chart of one measurement series as a PNG, SVG or PDF file,
// drawn without a display.
#include <cstdio>
#include <memory>
#include <utility>

#include <QChart>
#include <QStringList>

#include "charts/chart_period.h"
#include "charts/chart_picture.h"
#include "charts/series_chart.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/data_file_input.h"
#include "cli/data_file_start.h"
#include "cli/output_option.h"
#include "cli/series_period_args.h"
#include "cli/value_option_args.h"
#include "files/output_target.h"
#include "series/cached_texts.h"
#include "series/series_plot.h"

namespace quellon::cli {

namespace {

CommandHelp Help() {
    return {
        QStringLiteral("plot"),
        QStringLiteral("DATAFILE --series N -o FILE.png|FILE.svg|FILE.pdf [--width W]\n"
                       "                    [--height H] [--from MOMENT] [--to MOMENT]\n"
                       "                    [--compare DATAFILE2:M [--align time|start]]\n"
                       "                    [--language FILE] [--flow N] [--temp N]\n"
                       "                    [--speed N] [--pressure N] [--decimal-separator C]"),
        QStringLiteral(
            "Draws measurement series N (from 1, see 'quellon series') of a data file as the\n"
            "series browser shows it: every channel against the records' date and time, in\n"
            "the chosen units. The output's extension chooses the format: .png a picture,\n"
            ".svg an SVG drawing, .pdf a PDF page with the texts as text; \"-\" writes a PNG\n"
            "picture to standard output. With --from and --to the time axis shows that\n"
            "period (within the series), as zooming in the series browser does. With\n"
            "--compare, series M of DATAFILE2 (which may be DATAFILE itself) is drawn in the\n"
            "same plot, its lines lighter and dashed, each legend entry naming the measuring\n"
            "point and the date of its series: on one time axis (--align time, the default)\n"
            "or both from their first record, against the hours elapsed since\n"
            "(--align start). No display is needed.\n"),
        QStringLiteral(
            "The language and the units not given come from the window's settings.ini.\n"
            "Exit status: 0 when the picture was written, 1 when a data file could not be\n"
            "read, has no series N (or M) or the picture could not be written, 2 for wrong\n"
            "arguments (an output with another extension, --from or --to with --align start\n"
            "included).\n")};
}

// The largest width or height in pixels that ReadOwn accepts. The help lines in Options spell the
// number out, so both have to change together. At four bytes a pixel, a picture of 10000 by 10000
// would take 400 MB.
constexpr int kMaximumSide = 10000;

// The defaults and limits in these descriptions repeat the values in Arguments and the checks in
// ReadOwn; nothing ties them together in code.
QList<QCommandLineOption> Options() {
    const auto side = [](const char* name, const char* description) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(description),
                                  QStringLiteral("PIXELS"));
    };
    return QList<QCommandLineOption>{
               SeriesOption(QStringLiteral("the series to draw")),
               OutputOption(
                   QStringLiteral("the picture to write, .png, .svg or .pdf (replaced\nonly "
                                  "when complete); - for standard output (PNG)")),
               side("width", "width of the picture, 100 to 10000 (default 1200)"),
               side("height", "height of the picture, 100 to 10000 (default 700)"),
               QCommandLineOption(QStringLiteral("compare"),
                                  QStringLiteral("draw series M of DATAFILE2 in the same plot"),
                                  QStringLiteral("DATAFILE2:M")),
               QCommandLineOption(QStringLiteral("align"),
                                  QStringLiteral("place compared series on one time axis (time, "
                                                 "the default)\nor from their first records "
                                                 "(start)"),
                                  QStringLiteral("time|start")),
               LanguageOption()} +
           RangeOptions() + UnitOptions();
}

// The series --compare names.
struct ComparedSeries {
    // The path as typed before the last colon.
    QString DataFile;
    // Counts from 1; the 0 it starts with does not pass ReadComparison.
    long long Series = 0;
    ComparisonAlignment Alignment = ComparisonAlignment::Time;
};

// The plot's own options.
struct Arguments {
    // Draw dereferences this without a check, so the command must not get that far without
    // --series.
    std::optional<long long> Series;
    // Empty when there is no --compare, which is how Draw knows to draw one series.
    std::optional<ComparedSeries> Compared;
    // ReadComparison looks at this too, so it has to be filled before that call.
    std::optional<MomentRange> Range;
    int Width = 1200;
    int Height = 700;
};

// DATAFILE2:M, split at the last colon (a file's name may hold colons), and
// --align, which only a comparison takes.
std::optional<QString> ReadComparison(const CommandLine& line, Arguments& a) {
    const std::optional<QString> align = line.Value(QStringLiteral("align"));
    const std::optional<QString> compare = line.Value(QStringLiteral("compare"));
    // Without --compare there is nothing to read, but a lone --align is an error and not silently
    // ignored.
    if (!compare) {
        return align ? std::optional<QString>(QStringLiteral("--align needs --compare"))
                     : std::nullopt;
    }
    ComparedSeries compared;
    const qsizetype colon = compare->lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    // A colon at position 0 would mean an empty file name and -1 means no colon at all; both leave
    // ok false. "C:/a.dat:3" has its last colon at 8, which gives series 3 of "C:/a.dat". "a.dat:"
    // fails because its number is empty.
    compared.Series = colon > 0 ? compare->mid(colon + 1).toLongLong(&ok) : 0;
    if (!ok || compared.Series < 1) {
        return QStringLiteral("--compare takes DATAFILE2:M, M a series number from 1");
    }
    compared.DataFile = compare->left(colon);
    if (align && *align != QLatin1String("time") && *align != QLatin1String("start")) {
        return QStringLiteral("--align takes time or start");
    }
    // An --align that was not given compares unequal here, so the alignment stays at Time.
    if (align == QLatin1String("start")) {
        compared.Alignment = ComparisonAlignment::Start;
        // With both series counted in hours from their first records, a period of dates has no
        // place on the axis.
        if (a.Range) {
            return QStringLiteral("--from and --to need --align time");
        }
    }
    // Stored only after the checks have passed, so an error leaves a.Compared empty.
    a.Compared = compared;
    return std::nullopt;
}

// Returns the text of the first error found, or nullopt when the options are all in order. The
// range is read before the comparison because ReadComparison refuses a range together with --align
// start.
std::optional<QString> ReadOwn(const CommandLine& line, Arguments& a) {
    if (auto error = ReadSeriesOption(line, a.Series)) {
        return error;
    }
    if (auto error = ReadRangeOptions(line, a.Range)) {
        return error;
    }
    if (auto error = ReadComparison(line, a)) {
        return error;
    }
    // Pointers to the two fields let one loop body check both options. A size that was not given
    // keeps its default from Arguments.
    for (auto [name, target] : {std::pair{"width", &a.Width}, std::pair{"height", &a.Height}}) {
        if (const auto value = line.Value(QString::fromLatin1(name))) {
            bool ok = false;
            *target = value->toInt(&ok);
            // The field is already overwritten at this point, but the error returned here keeps a
            // bad value from being used. 100 and 10000 pass; 99, 10001 and "12px" do not.
            if (!ok || *target < 100 || *target > kMaximumSide) {
                return QStringLiteral("--%1 takes a number of pixels from 100 to %2")
                    .arg(QLatin1String(name))
                    .arg(kMaximumSide);
            }
        }
    }
    return std::nullopt;
}

// Draws the picture of the opened data file; the exit status.
int Draw(const CommandLine& line, const Arguments& a, const OpenedDataFile& file) {
    const CommandMessages& messages = file.Texts->Messages();
    // Checked before the chart is built and against the files the command reads, the compared one
    // included, so that the picture does not replace one of its own sources.
    if (const auto problem =
            OutputProblem(file.Output, {file.DataFile, file.Values.LanguageFile,
                                        a.Compared ? a.Compared->DataFile : QString()})) {
        line.PrintError(messages.Refused(file.Output, *problem));
        return 1;
    }
    CachedTexts& texts = file.Texts->Cached();
    const ValueOptions& options = file.Options;
    const std::optional<SeriesPlot> plot =
        BuildSeriesPlot(file.Image, *a.Series, options.Units, options.Tables, texts);
    // The data file was opened, but it holds no series with this number.
    if (!plot) {
        line.PrintError(messages.Text("no_series", {file.DataFile, QString::number(*a.Series)}));
        return 1;
    }
    // Stays empty without --compare; further down it decides which kind of chart is built.
    std::optional<SeriesPlot> compared;
    if (a.Compared) {
        QString readError;
        const std::optional<DeviceImageArray> second =
            ReadImageFile(a.Compared->DataFile, messages, readError);
        if (!second) {
            line.PrintError(readError);
            return 1;
        }
        // Uses the units and tables of the first series, so that the values of both can be read
        // against each other in one plot.
        compared =
            BuildSeriesPlot(*second, a.Compared->Series, options.Units, options.Tables, texts);
        if (!compared) {
            line.PrintError(messages.Text(
                "no_series", {a.Compared->DataFile, QString::number(a.Compared->Series)}));
            return 1;
        }
    }
    const SeriesChartTexts chartTexts = LoadSeriesChartTexts(texts);
    const std::unique_ptr<QChart> chart =
        compared ? BuildComparisonChart(*plot, *compared, a.Compared->Alignment, chartTexts)
                 : BuildSeriesChart(*plot, chartTexts);
    // A range gets here only for a single series or a comparison by time, since ReadComparison
    // refuses the other case. The span is worked out from the first series, also in a comparison.
    if (a.Range) {
        ShowSpan(*chart, *plot, AxisSpanOf(*plot, *a.Range));
    }
    // A failed save is not handled here: its result goes straight to OutputWrittenStatus, which
    // gives the command's exit status.
    return OutputWrittenStatus(line, messages, file.Output,
                               SaveChartPicture(*chart, QSize(a.Width, a.Height), file.Output));
}

}  // namespace

// The lambda in takes fills a through a reference while the command is being opened, and Draw
// reads it afterwards. Both line and a therefore have to live in this function until RunOpened
// returns.
int RunPlot(const QStringList& arguments) {
    CommandLine line(Help(), Options());
    Arguments a;
    const DataFileOptions takes{
        [&a](const CommandLine& given) { return ReadOwn(given, a); },
        {QStringLiteral("series")},
        {true, {QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".pdf")}}};
    return RunOpened(OpenDataFileCommand(line, arguments, takes),
                     [&](const OpenedDataFile& file) { return Draw(line, a, file); });
}

}  // namespace quellon::cli
