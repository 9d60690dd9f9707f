// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include "cli/command_line.h"
#include "export/csv_export.h"
#include "series/record_range.h"
#include "settings/ini_access.h"

namespace quellon::cli {

// The texts and units of the values, as the export, the series table and the
// plot take them from the command line, the rest from the settings.
struct ValueSettings {
    QString LanguageFile;
    std::optional<int> Flow, Temperature, Speed, Pressure;
    std::optional<char> DecimalSeparator;
};

// The option --language FILE.
QCommandLineOption LanguageOption();
// The options of the units and the decimal separator.
QList<QCommandLineOption> UnitOptions();

// A text of a language file: its section and key.
struct TextKey {
    const char* Section;
    const char* Key;
};

// The texts a command cannot do without: the CSV's column titles and date
// separator, and the headings of the series and archive tables (the first
// set included) and of the statistics.
std::span<const TextKey> CsvExportTexts();
std::span<const TextKey> SeriesTableTexts();
std::span<const TextKey> ArchiveListTexts();

// Why a language file given on the command line cannot serve a command that
// needs `needed`: it cannot be read, or lacks some of them or of the texts of
// the command's messages. nullopt when it can.
std::optional<QString> LanguageFileProblem(const QString& file, std::span<const TextKey> needed);

// Takes those of the options above that `line` defines and was given into
// `settings`; an error text for a wrong value, and for a --language file with
// a LanguageFileProblem for `needed`.
std::optional<QString> ReadValueOptions(const CommandLine& line, ValueSettings& settings,
                                        std::span<const TextKey> needed = {});

// The language file and units the window would start with, for what the command
// line leaves open. Missing entries are reported on stderr as the window reports them.
void FillFromSettings(ValueSettings& settings, const IniAccess& ini);
// The language file alone, for the commands that show no values.
QString SettingsLanguageFile(const IniAccess& ini);

// The export's options from complete settings (after FillFromSettings).
ValueOptions ExportOptions(const ValueSettings& settings);

// The option --series N, and its number: a whole number from 1; an error text
// when it is given wrong.
QCommandLineOption SeriesOption(const QString& description);
std::optional<QString> ReadSeriesOption(const CommandLine& line, std::optional<long long>& series);

// The options --from MOMENT and --to MOMENT, and the period they give: nothing
// when neither was given; an error text for a moment that is no ISO 8601 local
// moment or a --from after --to.
QList<QCommandLineOption> RangeOptions();
std::optional<QString> ReadRangeOptions(const CommandLine& line, std::optional<MomentRange>& range);

}  // namespace quellon::cli
