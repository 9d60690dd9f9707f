// quellon set-clock: the PC's time and date into the instrument's clock, with
// the values the window's set-clock button would write.
#include <cstdio>
#include <optional>

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include "cli/commands.h"
#include "cli/instrument_port.h"
#include "device/device_clock.h"
#include "protocol/instrument_channel.h"
#include "protocol/qt_serial_port_control.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "settings/settings_location.h"

namespace quellon::cli {

namespace {

void PrintHelp() {
    std::printf(
        "usage: quellon set-clock [--port DEV] [--sysfs ROOT] [--dev DIR]\n"
        "\n"
        "Sets the instrument's clock to the PC's local time and date, time first,\n"
        "then date, as the program's set-clock button does.\n"
        "\n"
        "options:\n"
        "%s"
        "\n"
        "Exit status: 0 when time and date were set; 1 when the instrument was not\n"
        "found or did not take the time or the date; 2 for wrong arguments.\n",
        kPortSearchHelp);
}

void PrintError(const QString& text) {
    std::fprintf(stderr, "quellon set-clock: %s\n", text.toLocal8Bit().constData());
}

int UsageError(const QString& text) {
    PrintError(text);
    std::fprintf(stderr, "(see 'quellon set-clock --help')\n");
    return 2;
}

}  // namespace

int RunSetClock(const QStringList& arguments) {
    PortSearchOptions search;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            PrintHelp();
            return 0;
        }
        switch (TakePortSearchOption(arguments, i, search)) {
            case OptionTaken::Yes:
                continue;
            case OptionTaken::MissingValue:
                return UsageError(QStringLiteral("option %1 needs a value").arg(argument));
            case OptionTaken::No:
                return UsageError(argument.startsWith(u'-')
                                      ? QStringLiteral("unknown option %1").arg(argument)
                                      : QStringLiteral("unexpected argument %1").arg(argument));
        }
    }

    search.settingsFile = ActiveSettingsFile(QCoreApplication::applicationDirPath());
    const PortSearchResult found = FindInstrumentPort(search);
    if (!found.port) {
        PrintError(QStringLiteral("instrument not found: ") + found.problem);
        return 1;
    }
    const InstrumentPort& port = *found.port;
    QtSerialPortControl control(search.deviceDir);
    if (const auto error = OpenInstrumentPort(control, port)) {
        PrintError(QStringLiteral("cannot open the instrument's port %1 (%2): %3")
                       .arg(port.name, port.origin, *error));
        return 1;
    }

    // The PC clock as the window's captions show it; the register values come
    // from these texts exactly as the window takes them from its labels.
    const QDateTime now = QDateTime::currentDateTime();
    const QString timeCaption = now.toString(QStringLiteral("HH:mm:ss"));
    const QString dateCaption = now.toString(QStringLiteral("dd.MM.yyyy"));
    InstrumentChannel channel(control, {});
    const ClockWriteResult result =
        WriteDeviceClock(channel, TimeValueFromCaption(UnicodeToAnsi(timeCaption)),
                         DateValueFromCaption(UnicodeToAnsi(dateCaption)));
    switch (result) {
        case ClockWriteResult::Ok:
            control.Close();
            std::printf("%s\n", QStringLiteral("set the instrument's clock on %1 to %2 %3")
                                    .arg(port.name, timeCaption, dateCaption)
                                    .toLocal8Bit()
                                    .constData());
            return 0;
        case ClockWriteResult::TimeFailed:
            PrintError(QStringLiteral("the instrument on %1 (%2) did not take the time %3, so "
                                      "neither time nor date was set: %4")
                           .arg(port.name, port.origin, timeCaption,
                                TransactionFailure(channel, control)));
            return 1;
        case ClockWriteResult::DateFailed:
            PrintError(QStringLiteral("the instrument on %1 (%2) took the time %3 but not the "
                                      "date %4, so its date was not set: %5")
                           .arg(port.name, port.origin, timeCaption, dateCaption,
                                TransactionFailure(channel, control)));
            return 1;
    }
    return 1;
}

}  // namespace quellon::cli
