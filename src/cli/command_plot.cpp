// SPDX-License-Identifier: GPL-3.0-or-later
// quellon plot: the chart of one measurement series as a PNG or SVG file, drawn
// without a display.
#include <cstdio>
#include <memory>

#include <QChart>
#include <QStringList>

#include "charts/chart_picture.h"
#include "charts/series_chart.h"
#include "cli/commands.h"
#include "cli/data_file_input.h"
#include "cli/export_settings.h"
#include "cli/stderr_dialogs.h"
#include "export/cached_texts.h"
#include "export/output_target.h"
#include "export/series_plot.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"

namespace quellon::cli {

namespace {

constexpr const char* kUsage =
    "usage: quellon plot DATAFILE --series N -o FILE.png|FILE.svg [--width W]\n"
    "                    [--height H] [--language FILE] [--flow N] [--temp N]\n"
    "                    [--speed N] [--pressure N]\n"
    "\n"
    "Draws measurement series N (from 1, see 'quellon series') of a data file as the\n"
    "series browser shows it: every channel against the records' date and time, in\n"
    "the chosen units. A name ending in .svg gives an SVG drawing, any other a PNG\n"
    "picture. No display is needed.\n"
    "\n"
    "  --series N               the series to draw\n"
    "  -o FILE                  the picture to write (replaced only when complete);\n"
    "                           - for standard output (PNG)\n"
    "  --width W, --height H    size in pixels (default 1200 x 700)\n";

constexpr const char* kUsageEnd =
    "\n"
    "The language and the units not given come from the window's settings.ini.\n"
    "Exit status: 0 when the picture was written, 1 when the data file could not be\n"
    "read, has no series N or the picture could not be written, 2 for wrong arguments.\n";

constexpr int kMaximumSide = 10000;

void PrintError(const QString& text) {
    std::fprintf(stderr, "quellon plot: %s\n", text.toLocal8Bit().constData());
}

struct Arguments {
    QStringList dataFiles;
    std::optional<long long> series;
    QString output;
    int width = 1200;
    int height = 700;
    ValueSettings values;
};

std::optional<QString> Parse(const QStringList& arguments, Arguments& a) {
    const auto side = [](const QString& value, int& target) {
        bool ok = false;
        const int n = value.toInt(&ok);
        if (ok && n >= 100 && n <= kMaximumSide) {
            target = n;
        }
        return ok && n >= 100 && n <= kMaximumSide;
    };
    const auto option = [&](const QString& name, const QString& value) -> std::optional<QString> {
        if (auto outcome = ParseValueOption(name, value, a.values)) {
            return *outcome;
        }
        if (name == QLatin1String("--series")) {
            a.series = SeriesNumber(value);
            if (!a.series) {
                return QStringLiteral("--series takes a series number from 1");
            }
        } else if (name == QLatin1String("-o") || name == QLatin1String("--output")) {
            a.output = value;
        } else if (name == QLatin1String("--width") || name == QLatin1String("--height")) {
            if (!side(value, name == QLatin1String("--width") ? a.width : a.height)) {
                return QStringLiteral("%1 takes a number of pixels from 100 to %2")
                    .arg(name)
                    .arg(kMaximumSide);
            }
        } else {
            return QStringLiteral("unknown option %1").arg(name);
        }
        return std::nullopt;
    };
    if (auto error = ParseArguments(arguments, a.dataFiles, option)) {
        return error;
    }
    if (a.dataFiles.size() != 1) {
        return QStringLiteral("give one data file");
    }
    if (!a.series) {
        return QStringLiteral("--series is missing");
    }
    if (a.output.isEmpty()) {
        return QStringLiteral("-o is missing");
    }
    return std::nullopt;
}

}  // namespace

int RunPlot(const QStringList& arguments) {
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::printf("%s%s%s", kUsage, kValueOptionsUsage, kUsageEnd);
        return 0;
    }
    Arguments a;
    if (const auto error = Parse(arguments, a)) {
        PrintError(*error);
        std::fprintf(stderr, "(see 'quellon plot --help')\n");
        return 2;
    }
    QString readError;
    const std::optional<DeviceImageArray> image = ReadImageFile(a.dataFiles.first(), readError);
    if (!image) {
        PrintError(readError);
        return 1;
    }
    StderrDialogs dialogs;
    const IniAccess ini(dialogs);
    FillFromSettings(a.values, ini);
    if (const auto problem =
            OutputProblem(a.output, {a.dataFiles.first(), a.values.languageFile})) {
        PrintError(QStringLiteral("cannot write %1: %2").arg(a.output, *problem));
        return 1;
    }
    const LanguageTexts language(ini, a.values.languageFile);
    CachedTexts texts(language);
    const CsvExportOptions options = ExportOptions(a.values);
    const std::optional<SeriesPlot> plot =
        BuildSeriesPlot(*image, *a.series, options.Units, options.Tables, texts);
    if (!plot) {
        PrintError(QStringLiteral("%1 has no measurement series %2")
                       .arg(a.dataFiles.first())
                       .arg(*a.series));
        return 1;
    }
    const std::unique_ptr<QChart> chart = BuildSeriesChart(*plot, LoadSeriesChartTexts(texts));
    const FileWriteResult written = SaveChartPicture(*chart, QSize(a.width, a.height), a.output);
    if (!written.Ok) {
        PrintError(
            QStringLiteral("cannot write %1: %2").arg(a.output, EnglishReason(written.Reason)));
        return 1;
    }
    return 0;
}

}  // namespace quellon::cli
