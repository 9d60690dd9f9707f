// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/value_option_args.h"

#include <string>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "export/csv_export.h"
#include "settings/ansi_text.h"
#include "settings/language_keys.h"
#include "settings/numbered_key.h"
#include "settings/settings_location.h"

namespace quellon::cli {

namespace {

std::optional<int> UnitIndex(const QString& text, int count) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 0 && n < count ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

QCommandLineOption LanguageOption() {
    return {QStringLiteral("language"), QStringLiteral("language file for the texts"),
            QStringLiteral("FILE")};
}

QList<QCommandLineOption> UnitOptions() {
    const auto unit = [](const char* name, const char* description) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromUtf8(description),
                                  QStringLiteral("N"));
    };
    return {unit("flow", "flow unit: 0 l/s, 1 l/min, 2 l/h, 3 m3/h,\n4 kg/h, 5 kg/min, 6 kg/s"),
            unit("temp", "temperature unit: 0 C, 1 F, 2 K"),
            unit("speed", "flow speed unit: 0 m/s, 1 m/min"),
            unit("pressure", "pressure unit: 0 bar, 1 mbar, 2 hPa, 3 mmHg,\n4 psi, 5 mA"),
            QCommandLineOption(QStringLiteral("decimal-separator"),
                               QStringLiteral("decimal separator of the numbers\n(default: the "
                                              "locale's)"),
                               QStringLiteral("C"))};
}

std::optional<QString> LanguageFileProblem(const QString& file) {
    if (QFileInfo(file).isDir()) {
        return QStringLiteral("the language file %1 is a folder").arg(file);
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        return QStringLiteral("cannot read the language file %1: %2").arg(file, f.errorString());
    }
    return std::nullopt;
}

std::optional<QString> ReadValueOptions(const CommandLine& line, ValueSettings& settings) {
    if (const auto file = line.Value(QStringLiteral("language"))) {
        if (auto problem = LanguageFileProblem(*file)) {
            return problem;
        }
        settings.LanguageFile = *file;
    }
    const struct {
        const char* Name;
        std::optional<int>& Target;
        int Count;
    } units[] = {{"flow", settings.Flow, kFlowUnitCount},
                 {"temp", settings.Temperature, kTempUnitCount},
                 {"speed", settings.Speed, kSpeedUnitCount},
                 {"pressure", settings.Pressure, kPressureUnitCount}};
    for (const auto& unit : units) {
        if (const auto value = line.Value(QString::fromLatin1(unit.Name))) {
            unit.Target = UnitIndex(*value, unit.Count);
            if (!unit.Target) {
                return QStringLiteral("--%1 takes a number from 0 to %2")
                    .arg(QLatin1String(unit.Name))
                    .arg(unit.Count - 1);
            }
        }
    }
    if (const auto value = line.Value(QStringLiteral("decimal-separator"))) {
        const std::string ansi = UnicodeToAnsi(*value);
        if (value->size() != 1 || ansi.size() != 1 || ansi[0] == '?' ||
            !IsUsableDecimalSeparator(ansi[0])) {
            return QStringLiteral(
                "--decimal-separator takes one Windows-1252 character other than the quote, "
                "';', CR and LF");
        }
        settings.DecimalSeparator = ansi[0];
    }
    return std::nullopt;
}

QString SettingsLanguageFile(const IniAccess& ini) {
    const QString folder = QCoreApplication::applicationDirPath();
    const QString settings = ActiveSettingsFile(folder);
    const int n = IniNumber(ini.ReadIniString(settings, "SYSTEM", "language"));
    const std::string name = ini.ReadIniString(settings, "SYSTEM", NumberedKey("lang", n));
    return LanguageFileFor(folder, AnsiToUnicode(name));
}

void FillFromSettings(ValueSettings& a, const IniAccess& ini) {
    const QString settings = ActiveSettingsFile(QCoreApplication::applicationDirPath());
    if (a.LanguageFile.isEmpty()) {
        a.LanguageFile = SettingsLanguageFile(ini);
    }
    const auto stored = [&](std::optional<int>& target, const char* key, int count) {
        if (!target) {
            const int n = IniNumber(ini.ReadIniString(settings, "UNITS", key));
            // As in the window, a stored index outside the list selects its first entry.
            target = n >= 0 && n < count ? n : 0;
        }
    };
    stored(a.Flow, "flow", kFlowUnitCount);
    stored(a.Temperature, "temp", kTempUnitCount);
    stored(a.Speed, "speed", kSpeedUnitCount);
    stored(a.Pressure, "pressure", kPressureUnitCount);
}

ValueOptions ValueOptionsOf(const ValueSettings& a) {
    ValueOptions options;
    options.Units = {a.Flow.value_or(0), a.Temperature.value_or(0), a.Speed.value_or(0),
                     a.Pressure.value_or(0)};
    options.DecimalSeparator =
        a.DecimalSeparator.value_or(AnsiDecimalSeparator(QLocale::system().decimalPoint()));
    return options;
}

}  // namespace quellon::cli
