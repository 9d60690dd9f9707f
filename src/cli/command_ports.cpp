#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include <QFileInfo>
#include <QStringList>

#include "cli/commands.h"
#include "settings/ansi_text.h"
#include "usb/adapter_layer.h"
#include "usb/adapter_listing.h"
#include "usb/instrument_adapter.h"

namespace quellon::cli {

namespace {

void PrintHelp() {
    std::printf(
        "usage: quellon ports [--sysfs ROOT] [--dev DIR]\n\n"
        "Lists the USB-serial adapters attached to this computer with their device\n"
        "path and COM number, and marks the instrument's adapter (USB description\n"
        "\"Hydrix Handmessgeraet\" or \"FT232R USB UART\").\n\n"
        "options:\n"
        "  --sysfs ROOT  read the devices from ROOT instead of /sys\n"
        "  --dev DIR     look for the device files in DIR instead of /dev\n");
}

void PrintLine(const QString& text) {
    std::printf("%s\n", text.toLocal8Bit().constData());
}

QString IdText(const UsbSerialAdapter& adapter) {
    const auto hex = [](const std::optional<std::uint16_t>& id) {
        return id ? QStringLiteral("%1").arg(*id, 4, 16, QLatin1Char('0')) : QStringLiteral("????");
    };
    return hex(adapter.vendorId) + u':' + hex(adapter.productId);
}

// Why the adapter cannot serve as a port, in words a user can act on; empty when it can.
QString Problem(const UsbSerialAdapter& adapter) {
    if (!adapter.deviceNodePresent) {
        return QStringLiteral("no device file %1").arg(adapter.devicePath);
    }
    const QFileInfo node(adapter.devicePath);
    if (!node.isReadable() || !node.isWritable()) {
        return QStringLiteral("no access to %1: add your user to the 'dialout' group")
            .arg(adapter.devicePath);
    }
    return {};
}

void PrintAdapter(const UsbSerialAdapter& adapter) {
    const QString description = adapter.description
                                    ? u'"' + AnsiToUnicode(*adapter.description) + u'"'
                                    : QStringLiteral("(no description)");
    QString line =
        QStringLiteral("%1 %2 %3  %4 %5")
            .arg(QStringLiteral("COM%1").arg(adapter.comPortNumber).leftJustified(6),
                 adapter.devicePath.leftJustified(14), IdText(adapter),
                 adapter.driver.value_or(QStringLiteral("-")).leftJustified(9), description);
    if (adapter.description && IsInstrumentAdapterDescription(*adapter.description)) {
        line += QStringLiteral("  <- instrument adapter");
    }
    const QString problem = Problem(adapter);
    if (!problem.isEmpty()) {
        line += QStringLiteral("  (") + problem + u')';
    }
    PrintLine(line);
}

}  // namespace

int RunPorts(const QStringList& arguments) {
    QString sysfsRoot = QStringLiteral("/sys");
    QString deviceDir = QStringLiteral("/dev");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            PrintHelp();
            return 0;
        }
        const bool takesValue =
            argument == QLatin1String("--sysfs") || argument == QLatin1String("--dev");
        if (!takesValue || i + 1 >= arguments.size()) {
            std::fprintf(stderr, "quellon ports: %s '%s' (see 'quellon ports --help')\n",
                         takesValue ? "missing value for" : "unknown option",
                         argument.toLocal8Bit().constData());
            return 2;
        }
        (argument == QLatin1String("--sysfs") ? sysfsRoot : deviceDir) = arguments[++i];
    }

    const UsbAdapterLayer layer(sysfsRoot, deviceDir);
    if (!layer.DriverPresent()) {
        PrintLine(QStringLiteral("The FTDI USB-serial driver is not loaded (%1 does not exist):\n"
                                 "the instrument's adapter cannot be found. Plug the adapter in or "
                                 "load the driver with 'modprobe ftdi_sio'.")
                      .arg(layer.GetSystemDir() + QString::fromLatin1(kDriverPresenceFile)));
    }
    const std::optional<std::vector<UsbSerialAdapter>> adapters = ListUsbSerialAdapters(layer);
    if (!adapters) {
        PrintLine(QStringLiteral("The list of USB-serial adapters cannot be read from %1.")
                      .arg(layer.SysfsRoot()));
        return 0;
    }
    if (adapters->empty()) {
        PrintLine(QStringLiteral("No USB-serial adapter is attached."));
        return 0;
    }
    for (const UsbSerialAdapter& adapter : *adapters) {
        PrintAdapter(adapter);
    }
    const bool instrumentSeen = std::any_of(adapters->begin(), adapters->end(), [](const auto& a) {
        return a.description && IsInstrumentAdapterDescription(*a.description);
    });
    if (!instrumentSeen) {
        PrintLine(QStringLiteral("None of them is the instrument's adapter."));
    }
    return 0;
}

}  // namespace quellon::cli
