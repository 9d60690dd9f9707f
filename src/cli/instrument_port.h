// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include "cli/command_line.h"

namespace quellon::cli {

// Where the tool looks for the instrument: the port given on the command line,
// else the "port" key of section "SYSTEM" in the settings file, else the USB
// adapter, found by the session's adapter search.
struct PortSearchOptions {
    QString Port;  // --port; empty: not given
    QString SysfsRoot = QStringLiteral("/sys");
    QString DeviceDir = QStringLiteral("/dev");
    QString SettingsFile;  // the window's settings.ini
};

// The options --port, --sysfs and --dev, and --language for the messages.
QList<QCommandLineOption> InstrumentCommandOptions();

// Parses the arguments of a command that talks to the instrument and takes no
// arguments besides its options, and takes the options above into `options`
// and `languageFile` (empty when not given). The exit status when the command
// is over already (help, usage error: a --language file that cannot serve too).
std::optional<int> ParseInstrumentCommand(CommandLine& line, const QStringList& arguments,
                                          PortSearchOptions& options, QString& languageFile);

// Where the port comes from without --port, for the help texts.
inline constexpr const char* kPortSearchNote =
    "Without --port the port comes from the key \"port\" of section [SYSTEM] in\n"
    "the window's settings.ini, else from the USB adapter with the\n"
    "description \"Hydrix Handmessgeraet\" or \"FT232R USB UART\".\n";

}  // namespace quellon::cli
