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

#include "cli/commands.h"
#include "cli/data_file_input.h"
#include "cli/export_settings.h"
#include "cli/stderr_dialogs.h"
#include "device/device_image.h"
#include "export/csv_export.h"
#include "export/output_target.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"

namespace quellon::cli {

namespace {

constexpr const char* kUsage =
    "usage: quellon export DATAFILE... [-o OUT | --out-dir DIR] [--series N]\n"
    "                      [--language FILE] [--flow N] [--temp N] [--speed N]\n"
    "                      [--pressure N] [--decimal-separator C]\n"
    "\n"
    "Writes each data file (65536 bytes, as saved by the program or 'quellon read')\n"
    "as a CSV file, by default beside it with the extension .csv.\n"
    "\n"
    "  -o OUT                   output file (one data file only); - for standard output\n"
    "  --out-dir DIR            folder for the output files\n"
    "  --series N               only measurement series N (from 1, see 'quellon series'):\n"
    "                           its section of the whole file, byte for byte\n";

constexpr const char* kUsageEnd =
    "\n"
    "The language and the units not given come from the window's settings.ini, as\n"
    "the window uses them. Outputs replace regular files only, never one of the\n"
    "files the export reads. Exit status: 0 when every file was written, 1 when one\n"
    "could not be read or written or has no series N, 2 for wrong arguments (output\n"
    "names that collide included).\n";

struct Arguments {
    QStringList dataFiles;
    QString output;
    QString outputFolder;
    std::optional<long long> series;
    ValueSettings values;
};

void PrintError(const QString& text) {
    std::fprintf(stderr, "quellon export: %s\n", text.toLocal8Bit().constData());
}

int UsageError(const QString& text) {
    PrintError(text);
    std::fprintf(stderr, "(see 'quellon export --help')\n");
    return 2;
}

// Fills `parsed`; an error text when the arguments are wrong.
std::optional<QString> Parse(const QStringList& arguments, Arguments& parsed) {
    const auto option = [&parsed](const QString& name,
                                  const QString& value) -> std::optional<QString> {
        if (auto outcome = ParseValueOption(name, value, parsed.values)) {
            return *outcome;
        }
        if (name == QLatin1String("-o") || name == QLatin1String("--output")) {
            parsed.output = value;
        } else if (name == QLatin1String("--out-dir")) {
            parsed.outputFolder = value;
        } else if (name == QLatin1String("--series")) {
            parsed.series = SeriesNumber(value);
            if (!parsed.series) {
                return QStringLiteral("--series takes a series number from 1");
            }
        } else {
            return QStringLiteral("unknown option %1").arg(name);
        }
        return std::nullopt;
    };
    if (auto error = ParseArguments(arguments, parsed.dataFiles, option)) {
        return error;
    }
    if (parsed.dataFiles.isEmpty()) {
        return QStringLiteral("no data file given");
    }
    if (!parsed.output.isEmpty() && !parsed.outputFolder.isEmpty()) {
        return QStringLiteral("-o and --out-dir exclude each other");
    }
    if (!parsed.output.isEmpty() && parsed.dataFiles.size() != 1) {
        return QStringLiteral("-o takes one data file; use --out-dir for several");
    }
    return std::nullopt;
}

QString OutputPathFor(const Arguments& a, const QString& dataFile) {
    if (!a.output.isEmpty()) {
        return a.output;
    }
    const QFileInfo info(dataFile);
    const QString name = info.completeBaseName() + QStringLiteral(".csv");
    return a.outputFolder.isEmpty() ? info.dir().filePath(name)
                                    : QDir(a.outputFolder).filePath(name);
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

// `inputs`: every file the export reads; none of them is written over.
bool ExportOne(const QString& dataFile, const QString& output, const QStringList& inputs,
               std::optional<long long> series, const CsvExportOptions& options,
               const LanguageTexts& texts) {
    QString error;
    const std::optional<DeviceImageArray> image = ReadImageFile(dataFile, error);
    if (!image) {
        PrintError(error);
        return false;
    }
    if (const auto problem = OutputProblem(output, inputs)) {
        PrintError(QStringLiteral("cannot write %1: %2").arg(output, *problem));
        return false;
    }
    const std::string csv =
        series ? BuildSeriesCsv(*image, *series, options, texts) : BuildCsv(*image, options, texts);
    if (series && csv.empty()) {
        PrintError(QStringLiteral("%1 has no measurement series %2").arg(dataFile).arg(*series));
        return false;
    }
    const FileWriteResult written = WriteCsvFile(output, csv);
    if (!written.Ok) {
        PrintError(
            QStringLiteral("cannot write %1: %2").arg(output, EnglishReason(written.Reason)));
        return false;
    }
    return true;
}

}  // namespace

int RunExport(const QStringList& arguments) {
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::printf("%s%s%s", kUsage, kValueOptionsUsage, kUsageEnd);
        return 0;
    }
    Arguments a;
    if (const auto error = Parse(arguments, a)) {
        return UsageError(*error);
    }
    StderrDialogs dialogs;
    const IniAccess ini(dialogs);
    FillFromSettings(a.values, ini);
    const CsvExportOptions options = ExportOptions(a.values);
    const LanguageTexts texts(ini, a.values.languageFile);

    QStringList outputs;
    for (const QString& dataFile : a.dataFiles) {
        outputs << OutputPathFor(a, dataFile);
    }
    if (const auto collision = CollidingOutputs(a.dataFiles, outputs)) {
        return UsageError(*collision);
    }
    const QStringList inputs = a.dataFiles + QStringList{a.values.languageFile};
    bool allWritten = true;
    for (qsizetype i = 0; i < a.dataFiles.size(); ++i) {
        allWritten =
            ExportOne(a.dataFiles[i], outputs[i], inputs, a.series, options, texts) && allWritten;
    }
    return allWritten ? 0 : 1;
}

}  // namespace quellon::cli
