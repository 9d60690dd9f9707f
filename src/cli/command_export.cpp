// SPDX-License-Identifier: GPL-3.0-or-later
// quellon export: CSV files from data files, with the texts and units the window
// would use.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "cli/command_line.h"
#include "cli/command_texts.h"
#include "cli/commands.h"
#include "cli/data_file_input.h"
#include "cli/data_file_start.h"
#include "cli/output_option.h"
#include "cli/series_period_args.h"
#include "cli/value_option_args.h"
#include "device/device_image.h"
#include "export/csv_export.h"
#include "export/table_export.h"
#include "files/output_target.h"
#include "series/cached_texts.h"
#include "series/record_range.h"
#include "series/series_plot.h"
#include "series/series_table.h"
#include "settings/ansi_text.h"
#include "settings/language_texts.h"

namespace quellon::cli {

namespace {

CommandHelp Help() {
    return {QStringLiteral("export"),
            QStringLiteral("DATAFILE... [-o OUT | --out-dir DIR] [--series N [--from MOMENT]\n"
                           "                      [--to MOMENT]] [--layout csv|table]\n"
                           "                      [--encoding windows-1252|utf-8] [--language "
                           "FILE] [--flow N]\n"
                           "                      [--temp N] [--speed N] [--pressure N]\n"
                           "                      [--decimal-separator C]"),
            QStringLiteral(
                "Writes each data file (65536 bytes, as saved by the program or 'quellon read')\n"
                "as a CSV file, by default beside it with the extension .csv. With --series and\n"
                "--from/--to, the section of series N with only the records whose date and\n"
                "time lie in that period, both ends included (a record without a calendar\n"
                "moment lies outside every period); a period without a record gives the\n"
                "section's heading lines alone.\n"
                "--layout table writes a CSV file that analysis tools and spreadsheets in any\n"
                "locale read without options: UTF-8, cells separated by \",\", one heading line\n"
                "(series, measuring_point, record, moment, then each channel with its unit),\n"
                "one line per record, ISO 8601 moments, numbers with a point; an invalid value\n"
                "is an empty cell.\n"),
            QStringLiteral(
                "The language and the units not given come from the window's settings.ini, as\n"
                "the window uses them. Outputs replace regular files only, never one of the\n"
                "files the export reads. Exit status: 0 when every file was written, 1 when one\n"
                "could not be read or written or has no series N, 2 for wrong arguments (output\n"
                "names that collide included).\n")};
}

QList<QCommandLineOption> Options() {
    return QList<QCommandLineOption>{
               OutputOption(QStringLiteral("output file (one data file only); - for standard "
                                           "output"),
                            QStringLiteral("OUT")),
               QCommandLineOption(QStringLiteral("out-dir"),
                                  QStringLiteral("folder for the output files"),
                                  QStringLiteral("DIR")),
               SeriesOption(QStringLiteral("only measurement series N (from 1, see 'quellon "
                                           "series'):\nits section of the whole file, byte for "
                                           "byte")),
               QCommandLineOption(QStringLiteral("encoding"),
                                  QStringLiteral("windows-1252 (the default, as the program "
                                                 "writes it) or\nutf-8 (without a byte order "
                                                 "mark)"),
                                  QStringLiteral("E")),
               QCommandLineOption(QStringLiteral("layout"),
                                  QStringLiteral("csv (the default: the program's export, byte "
                                                 "for byte) or\ntable (for analysis tools, see "
                                                 "below)"),
                                  QStringLiteral("L")),
               LanguageOption()} +
           RangeOptions() + UnitOptions();
}

// The export's own options.
struct Arguments {
    QString OutputFolder;
    std::optional<long long> Series;
    std::optional<MomentRange> Range;
    bool Utf8 = false;
    bool Table = false;
};

// Fills `parsed`; an error text when the options are wrong.
std::optional<QString> ReadOwn(const CommandLine& line, Arguments& parsed) {
    if (auto error = ReadSeriesOption(line, parsed.Series)) {
        return error;
    }
    if (auto error = ReadRangeOptions(line, parsed.Range)) {
        return error;
    }
    if (parsed.Range && !parsed.Series) {
        return QStringLiteral("--from and --to go with --series");
    }
    // Encoding names are the same in any letter case ("UTF-8", "Windows-1252").
    const QString encoding =
        line.Value(QStringLiteral("encoding")).value_or(QStringLiteral("windows-1252")).toLower();
    if (auto error = CheckChoice(QStringLiteral("encoding"), encoding,
                                 {QStringLiteral("windows-1252"), QStringLiteral("utf-8")})) {
        return error;
    }
    parsed.Utf8 = encoding == QLatin1String("utf-8");
    const QString layout = line.Value(QStringLiteral("layout")).value_or(QStringLiteral("csv"));
    if (auto error = CheckChoice(QStringLiteral("layout"), layout,
                                 {QStringLiteral("csv"), QStringLiteral("table")})) {
        return error;
    }
    parsed.Table = layout == QLatin1String("table");
    if (parsed.Table && line.IsSet(QStringLiteral("encoding"))) {
        return QStringLiteral("--encoding goes with --layout csv: the table is UTF-8");
    }
    parsed.OutputFolder = line.Value(QStringLiteral("out-dir")).value_or(QString());
    return std::nullopt;
}

// -o names the output of one data file, --out-dir the folder of several; an
// error text when they do not go together.
std::optional<QString> OutputsProblem(const DataFileArguments& files, const Arguments& a) {
    if (!files.Output.isEmpty() && !a.OutputFolder.isEmpty()) {
        return QStringLiteral("-o and --out-dir exclude each other");
    }
    if (!files.Output.isEmpty() && files.DataFiles.size() != 1) {
        return QStringLiteral("-o takes one data file; use --out-dir for several");
    }
    return std::nullopt;
}

QString OutputPathFor(const QString& output, const Arguments& a, const QString& dataFile) {
    if (!output.isEmpty()) {
        return output;
    }
    const QFileInfo info(dataFile);
    const QString name = info.completeBaseName() + QStringLiteral(".csv");
    return a.OutputFolder.isEmpty() ? info.dir().filePath(name)
                                    : QDir(a.OutputFolder).filePath(name);
}

// Two data files whose outputs are one file would overwrite each other's result.
std::optional<QString> CollidingOutputs(const QStringList& dataFiles, const QStringList& outputs) {
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        for (qsizetype j = i + 1; j < outputs.size(); ++j) {
            if (SameFile(outputs[i], outputs[j])) {
                return QStringLiteral("%1 and %2 would both be written to %3")
                    .arg(dataFiles[i], dataFiles[j], outputs[j]);
            }
        }
    }
    return std::nullopt;
}

// Which records of a series lie in the period; nothing without the series.
std::optional<std::vector<bool>> RangeRecords(const DeviceImageArray& image, long long series,
                                              const MomentRange& range, const ValueOptions& options,
                                              const LanguageTexts& texts) {
    CachedTexts cached(texts);
    const std::optional<SeriesPlot> plot =
        BuildSeriesPlot(image, series, options.Units, options.Tables, cached);
    return plot ? std::optional(RecordsInRange(*plot, range)) : std::nullopt;
}

// The file's text: the export's Windows-1252 bytes (UTF-8 when asked for) or
// the table for analysis tools; empty when the image has no series `series`.
std::string ExportText(const Arguments& a, const DeviceImageArray& image,
                       const ValueOptions& options, const LanguageTexts& texts) {
    std::optional<std::vector<bool>> records;
    if (a.Series) {
        records = a.Range ? RangeRecords(image, *a.Series, *a.Range, options, texts)
                          : std::optional(std::vector<bool>());
        if (!records) {
            return {};
        }
    }
    if (a.Table) {
        if (a.Series && ListSeries(image).size() < static_cast<std::size_t>(*a.Series)) {
            return {};
        }
        return BuildTableCsv(
            image,
            a.Series ? std::vector<TableSeries>{{*a.Series, *records}} : std::vector<TableSeries>{},
            options, texts);
    }
    const std::string csv = !a.Series ? BuildCsv(image, options, texts)
                            : !a.Range
                                ? BuildSeriesCsv(image, *a.Series, options, texts)
                                : BuildSeriesRangeCsv(image, *a.Series, *records, options, texts);
    return a.Utf8 ? AnsiToUnicode(csv).toUtf8().toStdString() : csv;
}

// `inputs`: every file the export reads; none of them is written over.
bool ExportOne(const CommandLine& line, const Arguments& a, const QString& dataFile,
               const QString& output, const QStringList& inputs, const ValueOptions& options,
               const CommandTexts& texts) {
    const std::optional<long long>& series = a.Series;
    const CommandMessages& messages = texts.Messages();
    QString error;
    const std::optional<DeviceImageArray> image = ReadImageFile(dataFile, messages, error);
    if (!image) {
        line.PrintError(error);
        return false;
    }
    if (const auto problem = OutputProblem(output, inputs)) {
        line.PrintError(messages.Refused(output, *problem));
        return false;
    }
    const std::string csv = ExportText(a, *image, options, texts.Language());
    if (series && csv.empty()) {
        line.PrintError(messages.Text("no_series", {dataFile, QString::number(*series)}));
        return false;
    }
    const FileWriteResult written = WriteCsvFile(output, csv);
    if (!written.Ok) {
        line.PrintError(messages.CannotWrite(output, written.Reason));
        return false;
    }
    return true;
}

// Exports every data file; the exit status.
int ExportAll(const CommandLine& line, const Arguments& a, const DataFileArguments& files) {
    if (const auto error = OutputsProblem(files, a)) {
        return line.UsageError(*error);
    }
    ValueSettings values = files.Values;
    const CommandTexts texts(values);
    const ValueOptions options = ValueOptionsOf(values);

    QStringList outputs;
    for (const QString& dataFile : files.DataFiles) {
        outputs << OutputPathFor(files.Output, a, dataFile);
    }
    if (const auto collision = CollidingOutputs(files.DataFiles, outputs)) {
        return line.UsageError(*collision);
    }
    const QStringList inputs = files.DataFiles + QStringList{values.LanguageFile};
    bool allWritten = true;
    for (qsizetype i = 0; i < files.DataFiles.size(); ++i) {
        allWritten = ExportOne(line, a, files.DataFiles[i], outputs[i], inputs, options, texts) &&
                     allWritten;
    }
    return allWritten ? 0 : 1;
}

}  // namespace

int RunExport(const QStringList& arguments) {
    CommandLine line(Help(), Options());
    Arguments a;
    const DataFileOptions takes{
        [&a](const CommandLine& given) { return ReadOwn(given, a); }, {}, {}};
    return RunOpened(ReadDataFileArguments(line, arguments, takes),
                     [&](const DataFileArguments& files) { return ExportAll(line, a, files); });
}

}  // namespace quellon::cli
