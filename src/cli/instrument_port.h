// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace quellon::cli {

// Where the tool looks for the instrument: the port given on the command line,
// else the "port" key of section "SYSTEM" in the settings file, else the USB
// adapter, found by the session's adapter search.
struct PortSearchOptions {
    QString port;  // --port; empty: not given
    QString sysfsRoot = QStringLiteral("/sys");
    QString deviceDir = QStringLiteral("/dev");
    QString settingsFile;  // the window's settings.ini
};

enum class OptionTaken { No, Yes, MissingValue };

// Takes --port, --sysfs or --dev (also as --name=VALUE) at arguments[i] into
// options and moves i onto the option's value; No when arguments[i] is none of
// them.
OptionTaken TakePortSearchOption(const QStringList& arguments, qsizetype& i,
                                 PortSearchOptions& options);

// The help lines of those options.
inline constexpr const char* kPortSearchHelp =
    "  --port DEV   the instrument's serial port: a device path such as /dev/ttyUSB0\n"
    "               or COM<n> (/dev/ttyUSB<n-1>)\n"
    "  --sysfs ROOT look for the USB adapter in ROOT instead of /sys\n"
    "  --dev DIR    look for the device files in DIR instead of /dev\n"
    "\n"
    "Without --port the port comes from the key \"port\" of section [SYSTEM] in\n"
    "the window's settings.ini, else from the USB adapter with the\n"
    "description \"Hydrix Handmessgeraet\" or \"FT232R USB UART\".\n";

}  // namespace quellon::cli
