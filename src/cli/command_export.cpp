// quellon export: CSV files from data files, with the texts and units the window
// would use.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include "cli/commands.h"
#include "cli/stderr_dialogs.h"
#include "device/device_image.h"
#include "export/csv_export.h"
#include "export/data_file.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "settings/language_keys.h"
#include "settings/language_texts.h"
#include "settings/numbered_key.h"

namespace quellon::cli {

namespace {

constexpr const char* kUsage =
    "usage: quellon export DATAFILE... [-o OUT | --out-dir DIR] [--language FILE]\n"
    "                      [--flow N] [--temp N] [--speed N] [--pressure N]\n"
    "                      [--decimal-separator C]\n"
    "\n"
    "Writes each data file (65536 bytes, as saved by the program or 'quellon read')\n"
    "as a CSV file, by default beside it with the extension .csv.\n"
    "\n"
    "  -o OUT                   output file (one data file only)\n"
    "  --out-dir DIR            folder for the output files\n"
    "  --language FILE          language file for the texts of the CSV file\n"
    "  --flow N                 flow unit: 0 l/s, 1 l/min, 2 l/h, 3 m3/h, 4 kg/h, 5 kg/min, 6 "
    "kg/s\n"
    "  --temp N                 temperature unit: 0 C, 1 F, 2 K\n"
    "  --speed N                flow speed unit: 0 m/s, 1 m/min\n"
    "  --pressure N             pressure unit: 0 bar, 1 mbar, 2 hPa, 3 mmHg, 4 psi, 5 mA\n"
    "  --decimal-separator C    decimal separator of the numbers (default: the locale's)\n"
    "\n"
    "The language and the units not given come from settings.ini beside the program,\n"
    "as the window uses them. Exit status: 0 when every file was written, 1 when one\n"
    "could not be read or written, 2 for wrong arguments.\n";

struct Arguments {
    QStringList dataFiles;
    QString output;
    QString outputFolder;
    QString languageFile;
    std::optional<int> flow, temperature, speed, pressure;
    std::optional<char> decimalSeparator;
};

void PrintError(const QString& text) {
    std::fprintf(stderr, "quellon export: %s\n", text.toLocal8Bit().constData());
}

int UsageError(const QString& text) {
    PrintError(text);
    std::fprintf(stderr, "(see 'quellon export --help')\n");
    return 2;
}

std::optional<int> UnitIndex(const QString& text, int count) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 0 && n < count ? std::optional<int>(n) : std::nullopt;
}

// Fills `parsed`; an error text when the arguments are wrong.
std::optional<QString> Parse(const QStringList& arguments, Arguments& parsed) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString name = arguments[i];
        std::optional<QString> inlineValue;
        if (name.startsWith(QLatin1String("--")) && name.contains(QLatin1Char('='))) {
            inlineValue = name.mid(name.indexOf(QLatin1Char('=')) + 1);
            name = name.left(name.indexOf(QLatin1Char('=')));
        }
        if (!name.startsWith(QLatin1Char('-')) || name == QLatin1String("-")) {
            parsed.dataFiles << name;
            continue;
        }
        if (name == QLatin1String("--")) {
            parsed.dataFiles << arguments.mid(i + 1);
            break;
        }
        QString value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            return QStringLiteral("option %1 needs a value").arg(name);
        }
        const auto unit = [&](std::optional<int>& target, int count) -> std::optional<QString> {
            target = UnitIndex(value, count);
            if (!target) {
                return QStringLiteral("%1 takes a number from 0 to %2").arg(name).arg(count - 1);
            }
            return std::nullopt;
        };
        std::optional<QString> error;
        if (name == QLatin1String("-o") || name == QLatin1String("--output")) {
            parsed.output = value;
        } else if (name == QLatin1String("--out-dir")) {
            parsed.outputFolder = value;
        } else if (name == QLatin1String("--language")) {
            parsed.languageFile = value;
        } else if (name == QLatin1String("--flow")) {
            error = unit(parsed.flow, kFlowUnitCount);
        } else if (name == QLatin1String("--temp")) {
            error = unit(parsed.temperature, kTempUnitCount);
        } else if (name == QLatin1String("--speed")) {
            error = unit(parsed.speed, kSpeedUnitCount);
        } else if (name == QLatin1String("--pressure")) {
            error = unit(parsed.pressure, kPressureUnitCount);
        } else if (name == QLatin1String("--decimal-separator")) {
            const std::string ansi = UnicodeToAnsi(value);
            if (value.size() != 1 || ansi.size() != 1 || ansi[0] == '?') {
                error = QStringLiteral("--decimal-separator takes one Windows-1252 character");
            } else {
                parsed.decimalSeparator = ansi[0];
            }
        } else {
            error = QStringLiteral("unknown option %1").arg(name);
        }
        if (error) {
            return error;
        }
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

// The language file and units the window would start with, for what the command
// line leaves open. Missing entries are reported on stderr as the window reports them.
void FillFromSettings(Arguments& a, const IniAccess& ini) {
    const QString folder = QCoreApplication::applicationDirPath();
    const QString settings = SettingsFilePath(folder);
    if (a.languageFile.isEmpty()) {
        const int n = IniNumber(ini.ReadIniString(settings, "SYSTEM", "language"));
        const std::string name = ini.ReadIniString(settings, "SYSTEM", NumberedKey("lang", n));
        a.languageFile = folder + QLatin1Char('/') + AnsiToUnicode(name);
    }
    const auto stored = [&](std::optional<int>& target, const char* key, int count) {
        if (!target) {
            const int n = IniNumber(ini.ReadIniString(settings, "UNITS", key));
            // As in the window, a stored index outside the list selects its first entry.
            target = n >= 0 && n < count ? n : 0;
        }
    };
    stored(a.flow, "flow", kFlowUnitCount);
    stored(a.temperature, "temp", kTempUnitCount);
    stored(a.speed, "speed", kSpeedUnitCount);
    stored(a.pressure, "pressure", kPressureUnitCount);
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

bool ExportOne(const QString& dataFile, const QString& output, const CsvExportOptions& options,
               const LanguageTexts& texts) {
    const DataFileLoad loaded = LoadDataFile(dataFile);
    switch (loaded.Error) {
        case DataFileError::Unreadable:
            PrintError(QStringLiteral("cannot read %1: %2").arg(dataFile, loaded.Reason));
            return false;
        case DataFileError::TooShort:
            PrintError(QStringLiteral("%1 is not a data file: %2 bytes instead of %3")
                           .arg(dataFile)
                           .arg(loaded.BytesRead)
                           .arg(kDeviceDataBytes));
            return false;
        case DataFileError::None:
            break;
    }
    if (QFileInfo(output).absoluteFilePath() == QFileInfo(dataFile).absoluteFilePath()) {
        PrintError(QStringLiteral("%1 would overwrite its own data file").arg(output));
        return false;
    }
    DeviceImageArray image{};
    ApplyDataFile(*loaded.Bytes, image);
    const FileWriteResult written = WriteCsvFile(output, BuildCsv(image, options, texts));
    if (!written.Ok) {
        PrintError(QStringLiteral("cannot write %1: %2").arg(output, written.Reason));
        return false;
    }
    return true;
}

}  // namespace

int RunExport(const QStringList& arguments) {
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::printf("%s", kUsage);
        return 0;
    }
    Arguments a;
    if (const auto error = Parse(arguments, a)) {
        return UsageError(*error);
    }
    StderrDialogs dialogs;
    const IniAccess ini(dialogs);
    FillFromSettings(a, ini);

    CsvExportOptions options;
    options.Units = {*a.flow, *a.temperature, *a.speed, *a.pressure};
    options.DecimalSeparator =
        a.decimalSeparator.value_or(AnsiDecimalSeparator(QLocale::system().decimalPoint()));
    const LanguageTexts texts(ini, a.languageFile);

    bool allWritten = true;
    for (const QString& dataFile : a.dataFiles) {
        allWritten = ExportOne(dataFile, OutputPathFor(a, dataFile), options, texts) && allWritten;
    }
    return allWritten ? 0 : 1;
}

}  // namespace quellon::cli
