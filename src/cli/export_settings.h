// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "export/csv_export.h"
#include "settings/ini_access.h"

namespace quellon::cli {

// Reads a command line whose options all take a value ("-o FILE", "--flow=3").
// Arguments that are no option, and all after "--", go to `positional`;
// `option` handles one option and returns an error text for a wrong one.
using OptionHandler =
    std::function<std::optional<QString>(const QString& name, const QString& value)>;
std::optional<QString> ParseArguments(const QStringList& arguments, QStringList& positional,
                                      const OptionHandler& option);

// The texts and units of the values, as the export, the series table and the
// plot take them from the command line, the rest from the settings.
struct ValueSettings {
    QString languageFile;
    std::optional<int> flow, temperature, speed, pressure;
    std::optional<char> decimalSeparator;
};

// The options of ValueSettings, for the usage texts.
extern const char* const kValueOptionsUsage;

// Handles --language, --flow, --temp, --speed, --pressure and
// --decimal-separator: nullopt when `name` is none of them, else the outcome
// (an error text, or nullopt inside when the value is right).
std::optional<std::optional<QString>> ParseValueOption(const QString& name, const QString& value,
                                                       ValueSettings& settings);

// The language file and units the window would start with, for what the command
// line leaves open. Missing entries are reported on stderr as the window reports them.
void FillFromSettings(ValueSettings& settings, const IniAccess& ini);

// The export's options from complete settings (after FillFromSettings).
CsvExportOptions ExportOptions(const ValueSettings& settings);

// A series number: a whole number from 1.
std::optional<long long> SeriesNumber(const QString& text);

}  // namespace quellon::cli
