// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include "cli/command_line.h"
#include "series/value_options.h"
#include "settings/ini_access.h"

namespace quellon::cli {

// The value options every command on values takes: the texts (--language) and
// units of the values and the decimal separator, as given on the command line;
// the rest comes from the settings.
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

// The options the series code takes, from complete settings (after FillFromSettings).
ValueOptions ValueOptionsOf(const ValueSettings& settings);

}  // namespace quellon::cli
