// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/export_settings.h"

#include <string>

#include <QCoreApplication>
#include <QLocale>

#include "settings/ansi_text.h"
#include "settings/language_keys.h"
#include "settings/numbered_key.h"
#include "settings/settings_location.h"

namespace quellon::cli {

// Turns command line text and stored settings into the options of an export. ParseArguments
// separates options from positional arguments and hands each option to a handler; ParseValueOption
// recognises the ones that concern values and stores them. What stays unset is completed by
// FillFromSettings, except the decimal separator, which ExportOptions takes from the locale.
// ExportOptions belongs last: called before the filling, it would use unit 0 wherever no unit was
// given.
const char* const kValueOptionsUsage =
    "  --language FILE          language file for the texts\n"
    "  --flow N                 flow unit: 0 l/s, 1 l/min, 2 l/h, 3 m3/h, 4 kg/h, 5 kg/min, 6 "
    "kg/s\n"
    "  --temp N                 temperature unit: 0 C, 1 F, 2 K\n"
    "  --speed N                flow speed unit: 0 m/s, 1 m/min\n"
    "  --pressure N             pressure unit: 0 bar, 1 mbar, 2 hPa, 3 mmHg, 4 psi, 5 mA\n"
    "  --decimal-separator C    decimal separator of the numbers (default: the locale's)\n";

namespace {

// Valid indexes run from 0 to count - 1: with a count of 3, "2" is accepted, while "3", "-1" and
// "x" give nothing.
std::optional<int> UnitIndex(const QString& text, int count) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 0 && n < count ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

// Every option takes a value, inline or as the next argument. For "--flow=2 a.dat --temp 1 -- -x"
// the handler gets --flow with 2 and --temp with 1, and the positional arguments are a.dat and -x.
// The first error stops the walk, with earlier arguments already handled.
std::optional<QString> ParseArguments(const QStringList& arguments, QStringList& positional,
                                      const OptionHandler& option) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString name = arguments[i];
        std::optional<QString> inlineValue;
        if (name.startsWith(QLatin1String("--")) && name.contains(QLatin1Char('='))) {
            // Cut at the first '=', so a value may contain more of them: "--language=a=b" gives
            // "a=b".
            inlineValue = name.mid(name.indexOf(QLatin1Char('=')) + 1);
            name = name.left(name.indexOf(QLatin1Char('=')));
        }
        if (!name.startsWith(QLatin1Char('-')) || name == QLatin1String("-")) {
            positional << name;
            continue;
        }
        // Has to be tested before a value is fetched, or "--" would swallow the argument after it.
        if (name == QLatin1String("--")) {
            positional << arguments.mid(i + 1);
            break;
        }
        QString value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken even if it starts with a dash; advancing i keeps it from
            // being read again as an argument.
            value = arguments[++i];
        } else {
            return QStringLiteral("option %1 needs a value").arg(name);
        }
        if (auto error = option(name, value)) {
            return error;
        }
    }
    return std::nullopt;
}

// The result has two layers: an empty outer optional means the name is no value option, an empty
// inner one means the option was taken, and a text inside is the error.
std::optional<std::optional<QString>> ParseValueOption(const QString& name, const QString& value,
                                                       ValueSettings& settings) {
    const auto unit = [&](std::optional<int>& target, int count) -> std::optional<QString> {
        target = UnitIndex(value, count);
        if (!target) {
            return QStringLiteral("%1 takes a number from 0 to %2").arg(name).arg(count - 1);
        }
        return std::nullopt;
    };
    if (name == QLatin1String("--language")) {
        settings.languageFile = value;
        return std::optional<QString>();
    }
    if (name == QLatin1String("--flow")) {
        return unit(settings.flow, kFlowUnitCount);
    }
    if (name == QLatin1String("--temp")) {
        return unit(settings.temperature, kTempUnitCount);
    }
    if (name == QLatin1String("--speed")) {
        return unit(settings.speed, kSpeedUnitCount);
    }
    if (name == QLatin1String("--pressure")) {
        return unit(settings.pressure, kPressureUnitCount);
    }
    if (name == QLatin1String("--decimal-separator")) {
        const std::string ansi = UnicodeToAnsi(value);
        // The size tests come before ansi[0] is looked at, so only a string of exactly one byte is
        // indexed.
        if (value.size() != 1 || ansi.size() != 1 || ansi[0] == '?' ||
            !IsUsableDecimalSeparator(ansi[0])) {
            return std::optional<QString>(
                QStringLiteral("--decimal-separator takes one Windows-1252 character other "
                               "than the quote, ';', CR and LF"));
        }
        settings.decimalSeparator = ansi[0];
        return std::optional<QString>();
    }
    return std::nullopt;
}

void FillFromSettings(ValueSettings& a, const IniAccess& ini) {
    const QString folder = QCoreApplication::applicationDirPath();
    const QString settings = ActiveSettingsFile(folder);
    // An empty name counts as not given, so "--language=" also falls back to the settings.
    if (a.languageFile.isEmpty()) {
        const int n = IniNumber(ini.ReadIniString(settings, "SYSTEM", "language"));
        const std::string name = ini.ReadIniString(settings, "SYSTEM", NumberedKey("lang", n));
        a.languageFile = LanguageFileFor(folder, AnsiToUnicode(name));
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

CsvExportOptions ExportOptions(const ValueSettings& a) {
    CsvExportOptions options;
    // Filled by position, so the order flow, temperature, speed, pressure must be kept.
    options.Units = {a.flow.value_or(0), a.temperature.value_or(0), a.speed.value_or(0),
                     a.pressure.value_or(0)};
    options.DecimalSeparator =
        a.decimalSeparator.value_or(AnsiDecimalSeparator(QLocale::system().decimalPoint()));
    return options;
}

// Series count from 1: "0", negative numbers, text that is no number and values too large for long
// long all give nothing.
std::optional<long long> SeriesNumber(const QString& text) {
    bool ok = false;
    const long long n = text.toLongLong(&ok);
    return ok && n >= 1 ? std::optional<long long>(n) : std::nullopt;
}

}  // namespace quellon::cli
