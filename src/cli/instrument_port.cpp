// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/instrument_port.h"

#include "cli/value_option_args.h"

namespace quellon::cli {

// Defines the options shared by commands that talk to the instrument and reads them back into a
// port search and a language file name. The definitions must be given to the CommandLine before
// ParseInstrumentCommand uses it, since the latter looks the values up by the same names. A
// returned status means the command is over; nullopt means it may go on.
QList<QCommandLineOption> InstrumentCommandOptions() {
    return {
        QCommandLineOption(QStringLiteral("port"),
                           QStringLiteral("the instrument's serial port: a device path such as\n"
                                          "/dev/ttyUSB0, or COM<n> for /dev/ttyUSB<n-1>"),
                           QStringLiteral("DEV")),
        QCommandLineOption(QStringLiteral("sysfs"),
                           QStringLiteral("look for the USB adapter in ROOT instead of /sys"),
                           QStringLiteral("ROOT")),
        QCommandLineOption(QStringLiteral("dev"),
                           QStringLiteral("look for the device files in DIR instead of /dev"),
                           QStringLiteral("DIR")),
        LanguageOption()};
}

std::optional<int> ParseInstrumentCommand(CommandLine& line, const QStringList& arguments,
                                          PortSearchOptions& options, QString& languageFile) {
    if (const auto status = line.Parse(arguments)) {
        return status;
    }
    // Target is a reference, so assigning through this const table writes straight into options.
    const struct {
        const char* Name;
        QString& Target;
    } fields[] = {{"port", options.Port}, {"sysfs", options.SysfsRoot}, {"dev", options.DeviceDir}};
    for (const auto& field : fields) {
        // An option not given leaves its field as the caller set it, while an empty value such as
        // "--port=" is a usage error.
        if (const auto value = line.Value(QString::fromLatin1(field.Name))) {
            if (value->isEmpty()) {
                return line.UsageError(
                    QStringLiteral("--%1 needs a value").arg(QLatin1String(field.Name)));
            }
            field.Target = *value;
        }
    }
    if (const auto status = line.RejectPositional()) {
        return status;
    }
    ValueSettings language;
    if (const auto error = ReadValueOptions(line, language)) {
        return line.UsageError(*error);
    }
    // Stays empty without --language, which CommandTexts takes as a request for the file named in
    // the settings.
    languageFile = language.LanguageFile;
    return std::nullopt;
}

}  // namespace quellon::cli
