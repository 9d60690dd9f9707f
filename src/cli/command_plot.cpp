// SPDX-License-Identifier: GPL-3.0-or-later
// quellon plot: the chart of one measurement series as a PNG or SVG file, drawn
// without a display.
#include <cstdio>
#include <memory>
#include <utility>

#include <QChart>
#include <QStringList>

#include "charts/chart_picture.h"
#include "charts/series_chart.h"
#include "cli/command_line.h"
#include "cli/command_texts.h"
#include "cli/commands.h"
#include "cli/data_file_input.h"
#include "cli/export_settings.h"
#include "export/cached_texts.h"
#include "export/series_plot.h"
#include "files/output_target.h"

namespace quellon::cli {

namespace {

CommandHelp Help() {
    return {
        QStringLiteral("plot"),
        QStringLiteral("DATAFILE --series N -o FILE.png|FILE.svg [--width W]\n"
                       "                    [--height H] [--language FILE] [--flow N] [--temp "
                       "N]\n"
                       "                    [--speed N] [--pressure N] [--decimal-separator C]"),
        QStringLiteral(
            "Draws measurement series N (from 1, see 'quellon series') of a data file as the\n"
            "series browser shows it: every channel against the records' date and time, in\n"
            "the chosen units. A name ending in .svg gives an SVG drawing, any other a PNG\n"
            "picture. No display is needed.\n"),
        QStringLiteral(
            "The language and the units not given come from the window's settings.ini.\n"
            "Exit status: 0 when the picture was written, 1 when the data file could not be\n"
            "read, has no series N or the picture could not be written, 2 for wrong "
            "arguments.\n")};
}

constexpr int kMaximumSide = 10000;

QList<QCommandLineOption> Options() {
    const auto side = [](const char* name, const char* description) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(description),
                                  QStringLiteral("PIXELS"));
    };
    return QList<QCommandLineOption>{
               SeriesOption(QStringLiteral("the series to draw")),
               QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")},
                                  QStringLiteral("the picture to write (replaced only when "
                                                 "complete);\n- for standard output (PNG)"),
                                  QStringLiteral("FILE")),
               side("width", "width of the picture, 100 to 10000 (default 1200)"),
               side("height", "height of the picture, 100 to 10000 (default 700)"),
               LanguageOption()} +
           UnitOptions();
}

struct Arguments {
    QString DataFile;
    std::optional<long long> Series;
    QString Output;
    int Width = 1200;
    int Height = 700;
    ValueSettings Values;
};

std::optional<QString> Read(const CommandLine& line, Arguments& a) {
    if (auto error = ReadValueOptions(line, a.Values, CsvExportTexts())) {
        return error;
    }
    if (auto error = ReadSeriesOption(line, a.Series)) {
        return error;
    }
    for (auto [name, target] : {std::pair{"width", &a.Width}, std::pair{"height", &a.Height}}) {
        if (const auto value = line.Value(QString::fromLatin1(name))) {
            bool ok = false;
            *target = value->toInt(&ok);
            if (!ok || *target < 100 || *target > kMaximumSide) {
                return QStringLiteral("--%1 takes a number of pixels from 100 to %2")
                    .arg(QLatin1String(name))
                    .arg(kMaximumSide);
            }
        }
    }
    if (line.Positional().size() != 1) {
        return QStringLiteral("give one data file");
    }
    a.DataFile = line.Positional().first();
    if (!a.Series) {
        return QStringLiteral("--series is missing");
    }
    a.Output = line.Value(QStringLiteral("output")).value_or(QString());
    if (a.Output.isEmpty()) {
        return QStringLiteral("-o is missing");
    }
    return std::nullopt;
}

}  // namespace

int RunPlot(const QStringList& arguments) {
    CommandLine line(Help(), Options());
    if (const auto status = line.Parse(arguments)) {
        return *status;
    }
    Arguments a;
    if (const auto error = Read(line, a)) {
        return line.UsageError(*error);
    }
    QString readError;
    const std::optional<DeviceImageArray> image = ReadImageFile(a.DataFile, readError);
    if (!image) {
        line.PrintError(readError);
        return 1;
    }
    CommandTexts commandTexts(a.Values);
    if (const auto problem = OutputProblem(a.Output, {a.DataFile, a.Values.LanguageFile})) {
        line.PrintError(QStringLiteral("cannot write %1: %2").arg(a.Output, *problem));
        return 1;
    }
    CachedTexts& texts = commandTexts.Cached();
    const CsvExportOptions options = ExportOptions(a.Values);
    const std::optional<SeriesPlot> plot =
        BuildSeriesPlot(*image, *a.Series, options.Units, options.Tables, texts);
    if (!plot) {
        line.PrintError(
            QStringLiteral("%1 has no measurement series %2").arg(a.DataFile).arg(*a.Series));
        return 1;
    }
    const std::unique_ptr<QChart> chart = BuildSeriesChart(*plot, LoadSeriesChartTexts(texts));
    const FileWriteResult written = SaveChartPicture(*chart, QSize(a.Width, a.Height), a.Output);
    if (!written.Ok) {
        line.PrintError(
            QStringLiteral("cannot write %1: %2").arg(a.Output, EnglishReason(written.Reason)));
        return 1;
    }
    return 0;
}

}  // namespace quellon::cli
