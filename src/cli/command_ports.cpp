// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "cli/commands.h"
#include "settings/ansi_text.h"
#include "usb/adapter_layer.h"
#include "usb/adapter_listing.h"
#include "usb/adapter_rule.h"
#include "usb/instrument_adapter.h"

namespace quellon::cli {

namespace {

// Registers a full read asks for, and the line time of one request and answer
// at 115200 baud in milliseconds.
constexpr int kFullReadRegisters = 16383;
constexpr double kLineTimeMs = 2.26;

void PrintHelp() {
    std::printf(
        "usage: quellon ports [--sysfs ROOT] [--dev DIR] [--rules-dir DIR]...\n\n"
        "Lists the USB-serial adapters attached to this computer with their device\n"
        "path and COM number, marks the instrument's adapter (USB description\n"
        "\"Hydrix Handmessgeraet\" or \"FT232R USB UART\") and shows each adapter's\n"
        "latency timer, which decides how fast a read is, and whether the adapter\n"
        "rule (%s) is installed.\n\n"
        "options:\n"
        "  --sysfs ROOT     read the devices from ROOT instead of /sys\n"
        "  --dev DIR        look for the device files in DIR instead of /dev\n"
        "  --rules-dir DIR  look for the rule in DIR (may be repeated) instead of\n"
        "                   udev's folders\n",
        kAdapterRuleName);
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
    if (adapter.latencyTimerMs) {
        line += QStringLiteral("  latency %1 ms").arg(*adapter.latencyTimerMs);
    }
    PrintLine(line);
}

QString RuleStateText(const AdapterRuleState& rule) {
    switch (rule.kind) {
        case AdapterRuleState::Kind::Installed:
            return QStringLiteral("Adapter rule: installed (%1).").arg(rule.path);
        case AdapterRuleState::Kind::Different:
            return QStringLiteral(
                       "Adapter rule: %1 is not the rule of this version of the "
                       "program (an older one?).")
                .arg(rule.path);
        case AdapterRuleState::Kind::Missing:
            break;
    }
    return QStringLiteral("Adapter rule: not installed.");
}

// What a slow adapter costs and how to make it fast.
void PrintSlowReadNotice(const UsbSerialAdapter& adapter, const AdapterRuleState& rule) {
    const int latency = *adapter.latencyTimerMs;
    const auto minutes = [](int ms) { return kFullReadRegisters * (kLineTimeMs + ms) / 60000.0; };
    PrintLine(QStringLiteral("\nCOM%1: reads will be slow. Its latency timer is %2 ms: the adapter "
                             "holds each\nanswer of the instrument for up to %2 ms, so a full read "
                             "takes about %3 minutes\ninstead of about %4.")
                  .arg(adapter.comPortNumber)
                  .arg(latency)
                  .arg(minutes(latency), 0, 'f', 1)
                  .arg(minutes(kFastLatencyTimerMs), 0, 'f', 1));
    if (rule.kind == AdapterRuleState::Kind::Installed) {
        PrintLine(
            QStringLiteral("The adapter rule is installed but has not been applied to this "
                           "adapter yet:\nunplug it and plug it in again."));
    } else {
        PrintLine(QStringLiteral("To fix it, install the adapter rule: Help > Set up USB adapter "
                                 "access in quellon-view\n(or run %1), then unplug the adapter and "
                                 "plug it in again.")
                      .arg(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("ftdi_driver"))));
    }
    PrintLine(QStringLiteral("Until the adapter is unplugged, this also helps:\n"
                             "    echo %1 | sudo tee %2/latency_timer")
                  .arg(kFastLatencyTimerMs)
                  .arg(adapter.portFolder));
}

}  // namespace

int RunPorts(const QStringList& arguments) {
    QString sysfsRoot = QStringLiteral("/sys");
    QString deviceDir = QStringLiteral("/dev");
    QStringList ruleFolders;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            PrintHelp();
            return 0;
        }
        const bool takesValue = argument == QLatin1String("--sysfs") ||
                                argument == QLatin1String("--dev") ||
                                argument == QLatin1String("--rules-dir");
        if (!takesValue || i + 1 >= arguments.size()) {
            std::fprintf(stderr, "quellon ports: %s '%s' (see 'quellon ports --help')\n",
                         takesValue ? "missing value for" : "unknown option",
                         argument.toLocal8Bit().constData());
            return 2;
        }
        const QString& value = arguments[++i];
        if (argument == QLatin1String("--rules-dir")) {
            ruleFolders << value;
        } else {
            (argument == QLatin1String("--sysfs") ? sysfsRoot : deviceDir) = value;
        }
    }
    if (ruleFolders.isEmpty()) {
        ruleFolders = DefaultUdevRuleFolders();
    }
    const AdapterRuleState rule =
        FindAdapterRule(ruleFolders, QDir(QCoreApplication::applicationDirPath())
                                         .filePath(QString::fromLatin1(kAdapterRuleName)));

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
        PrintLine(RuleStateText(rule));
        return 0;
    }
    if (adapters->empty()) {
        PrintLine(QStringLiteral("No USB-serial adapter is attached."));
        PrintLine(RuleStateText(rule));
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
    PrintLine(RuleStateText(rule));
    for (const UsbSerialAdapter& adapter : *adapters) {
        if (adapter.latencyTimerMs && *adapter.latencyTimerMs > kFastLatencyTimerMs) {
            PrintSlowReadNotice(adapter, rule);
        }
    }
    return 0;
}

}  // namespace quellon::cli
