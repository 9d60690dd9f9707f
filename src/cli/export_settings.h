// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include "cli/command_line.h"
#include "export/csv_export.h"
#include "export/record_range.h"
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

// Takes those of the options above that `line` defines and was given into
// `settings`; an error text for a wrong value.
std::optional<QString> ReadValueOptions(const CommandLine& line, ValueSettings& settings);

// The language file and units the window would start with, for what the command
// line leaves open. Missing entries are reported on stderr as the window reports them.
void FillFromSettings(ValueSettings& settings, const IniAccess& ini);

// The export's options from complete settings (after FillFromSettings).
CsvExportOptions ExportOptions(const ValueSettings& settings);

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
