// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QCommandLineOption>
#include <QList>
#include <QString>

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

// Why a language file given on the command line cannot serve: it is a folder or
// cannot be read. nullopt when it can; the texts it lacks are reported or taken
// from the shipped files as the window does (LanguageTexts).
std::optional<QString> LanguageFileProblem(const QString& file);

// Takes those of the options above that `line` defines and was given into
// `settings`; an error text for a wrong value and for a --language file with a
// LanguageFileProblem.
std::optional<QString> ReadValueOptions(const CommandLine& line, ValueSettings& settings);

// The language file and units the window would start with, for what the command
// line leaves open. Missing entries are reported on stderr as the window reports them.
void FillFromSettings(ValueSettings& settings, const IniAccess& ini);
// The language file alone, for the commands that show no values.
QString SettingsLanguageFile(const IniAccess& ini);

// The options the series code takes, from complete settings (after FillFromSettings).
ValueOptions ValueOptionsOf(const ValueSettings& settings);

}  // namespace quellon::cli
