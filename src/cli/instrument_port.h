#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "protocol/instrument_channel.h"
#include "protocol/qt_serial_port_control.h"

namespace quellon::cli {

// Where the tool looks for the instrument: the port given on the command line,
// else the "port" key of section "SYSTEM" in the settings file, else the USB
// adapter found the way the window's supervisor finds it.
struct PortSearchOptions {
    QString port;  // --port; empty: not given
    QString sysfsRoot = QStringLiteral("/sys");
    QString deviceDir = QStringLiteral("/dev");
    QString settingsFile;  // settings.ini beside the program
};

// The instrument's port: the name to open ("COM<n>", a device path or a name in
// the device folder) and how it was chosen, for messages.
struct InstrumentPort {
    QString name;
    QString origin;
};

struct PortSearchResult {
    std::optional<InstrumentPort> port;
    QString problem;  // why no port was found, in words a user can act on
};

PortSearchResult FindInstrumentPort(const PortSearchOptions& options);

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
    "settings.ini beside the program, else from the USB adapter with the\n"
    "description \"Hydrix Handmessgeraet\" or \"FT232R USB UART\".\n";

// Opens the port with the instrument's line settings ("115200,n,8,1"); the
// port's own reason (naming the device) when it cannot be opened.
std::optional<QString> OpenInstrumentPort(QtSerialPortControl& control, const InstrumentPort& port);

// Why the channel's last transaction failed: the port's reason after a port
// error, else which retry limit ran out.
QString TransactionFailure(const InstrumentChannel& channel, const SerialPortControl& control);

}  // namespace quellon::cli
