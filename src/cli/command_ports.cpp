// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include "cli/command_line.h"
#include "cli/command_texts.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/listing_start.h"
#include "cli/text_table.h"
#include "cli/value_option_args.h"
#include "settings/ansi_text.h"
#include "usb/adapter_layer.h"
#include "usb/adapter_listing.h"
#include "usb/adapter_rule.h"
#include "usb/instrument_adapter.h"
#include "usb/port_names.h"

namespace quellon::cli {

namespace {

// Registers a full read asks for, and the line time of one request and answer
// at 115200 baud in milliseconds.
constexpr int kFullReadRegisters = 16383;
// At ten bits a byte, 115200 baud carries 11520 bytes a second, so 2.26 ms is the time of about 26
// bytes.
constexpr double kLineTimeMs = 2.26;

// The rule's name is filled in from kAdapterRuleName, but the two USB descriptions are written out
// and have to be kept in step with what IsInstrumentAdapterDescription accepts.
CommandHelp Help() {
    return {QStringLiteral("ports"),
            QStringLiteral("[--format text|json] [--sysfs ROOT] [--dev DIR]\n"
                           "                     [--rules-dir DIR]... [--language FILE]"),
            QStringLiteral(
                "Lists the USB-serial adapters attached to this computer with their device\n"
                "path and COM number, marks the instrument's adapter (USB description\n"
                "\"Hydrix Handmessgeraet\" or \"FT232R USB UART\") and shows each adapter's\n"
                "latency timer, which decides how fast a read is, and whether the adapter\n"
                "rule (%1) is installed.\n")
                .arg(QLatin1String(kAdapterRuleName)),
            QStringLiteral(
                "The JSON output (UTF-8) is an object: \"driver_loaded\", \"adapter_rule\"\n"
                "with \"state\" (installed, different or missing) and \"path\", and\n"
                "\"adapters\", one object each with \"device\", \"com_port\", \"description\",\n"
                "\"serial_number\", \"vendor_id\", \"product_id\", \"driver\",\n"
                "\"latency_timer_ms\", \"device_file\", \"accessible\", \"rule_installed\" and\n"
                "\"instrument\"; what the system does not tell is null.\n"
                "When the list of adapters cannot be read, \"adapters\" is empty and \"error\"\n"
                "says why.\n"
                "The texts are in the language of the window's settings.ini unless given.\n"
                "Exit status: 0 when the list was printed, 1 when it cannot be read, 2 for\n"
                "wrong arguments (a --language file that cannot be read included).\n")};
}

// RunPorts reads "rules-dir" with Values, so each folder given counts. "sysfs" and "dev" are read
// with Value, where the last one given wins.
QList<QCommandLineOption> Options() {
    return {QCommandLineOption(QStringLiteral("format"),
                               QStringLiteral("text (the default) or json"), QStringLiteral("F")),
            QCommandLineOption(QStringLiteral("sysfs"),
                               QStringLiteral("read the devices from ROOT instead of /sys"),
                               QStringLiteral("ROOT")),
            QCommandLineOption(QStringLiteral("dev"),
                               QStringLiteral("look for the device files in DIR instead of /dev"),
                               QStringLiteral("DIR")),
            QCommandLineOption(QStringLiteral("rules-dir"),
                               QStringLiteral("look for the rule in DIR (may be repeated) instead "
                                              "of\nudev's folders"),
                               QStringLiteral("DIR")),
            LanguageOption()};
}

QString IdText(const UsbSerialAdapter& adapter) {
    const auto hex = [](const std::optional<std::uint16_t>& id) {
        return id ? QStringLiteral("%1").arg(*id, 4, 16, QLatin1Char('0')) : QStringLiteral("????");
    };
    return hex(adapter.VendorId) + u':' + hex(adapter.ProductId);
}

// True when the device file exists and the user running the command may both read and write it, as
// a conversation over the port needs both directions.
bool Accessible(const UsbSerialAdapter& adapter) {
    const QFileInfo node(adapter.DevicePath);
    return adapter.DeviceNodePresent && node.isReadable() && node.isWritable();
}

// Why the adapter cannot serve as a port, in words a user can act on; empty when it can.
QString Problem(const UsbSerialAdapter& adapter, const CommandMessages& messages) {
    // The missing file is tested first because Accessible is false for it too, and the user would
    // be told about access rights instead.
    if (!adapter.DeviceNodePresent) {
        return messages.Text("ports_no_device", {adapter.DevicePath});
    }
    if (!Accessible(adapter)) {
        return messages.Text("ports_no_access", {adapter.DevicePath});
    }
    return {};
}

// The adapter's row of the list: port, device, ids, driver, description and
// what there is to say about it.
QStringList AdapterRow(const UsbSerialAdapter& adapter, const CommandMessages& messages) {
    // The quotes set a description read from the device apart from the words that stand in when it
    // has none.
    const QString description = adapter.Description
                                    ? u'"' + AnsiToUnicode(*adapter.Description) + u'"'
                                    : messages.Text("ports_no_description");
    // Only the remarks that apply are collected, so the join below leaves no gaps for the others.
    QStringList notes;
    if (adapter.Description && IsInstrumentAdapterDescription(*adapter.Description)) {
        notes << messages.Text("ports_instrument");
    }
    const QString problem = Problem(adapter, messages);
    if (!problem.isEmpty()) {
        notes << QStringLiteral("(") + problem + u')';
    }
    if (adapter.LatencyTimerMs) {
        notes << messages.Text("ports_latency", {QString::number(*adapter.LatencyTimerMs)});
    }
    // The cells form the table's columns, so their order must be the same for every adapter and an
    // unknown value still needs a cell, such as the "-" for the driver.
    return {ComPortName(adapter.ComPortNumber),
            adapter.DevicePath,
            IdText(adapter),
            adapter.Driver.value_or(QStringLiteral("-")),
            description,
            notes.join(QStringLiteral("  "))};
}

// The rule's state as a sentence in the user's language, for the text output; RuleStateName gives
// the fixed word for JSON. A missing rule has no path to name.
QString RuleStateText(const AdapterRuleState& rule, const CommandMessages& messages) {
    switch (rule.Found) {
        case AdapterRuleState::Kind::Installed:
            return messages.Text("ports_rule_installed", {VisibleText(rule.Path)});
        case AdapterRuleState::Kind::Different:
            return messages.Text("ports_rule_different", {VisibleText(rule.Path)});
        case AdapterRuleState::Kind::Missing:
            break;
    }
    return messages.Text("ports_rule_missing");
}

// What a slow adapter costs and how to make it fast.
void PrintSlowReadNotice(const UsbSerialAdapter& adapter, const AdapterRuleState& rule,
                         const CommandMessages& messages) {
    // Needs an adapter whose latency timer is known; PrintText calls this only after testing for
    // that.
    const int latency = *adapter.LatencyTimerMs;
    // Estimates a full read in minutes, with one request and answer per register and the whole
    // latency added to each. At 16 ms that is 16383 * 18.26 / 60000, shown as "5.0"; at 1 ms it is
    // 16383 * 3.26 / 60000, shown as "0.9".
    const auto minutes = [](int ms) {
        return QString::number(kFullReadRegisters * (kLineTimeMs + ms) / 60000.0, 'f', 1);
    };
    PrintLine(u'\n' + messages.Text("ports_slow", {ComPortName(adapter.ComPortNumber),
                                                   QString::number(latency)}));
    PrintLine(messages.Text("ports_slow_why", {QString::number(latency)}));
    PrintLine(messages.Text("ports_slow_cost", {minutes(latency), minutes(kFastLatencyTimerMs)}));
    // With the rule installed and the timer still slow, the rule has not taken effect on this
    // adapter, so the advice is to plug it in again. Otherwise the advice is to install the rule,
    // with the path of the script beside the program.
    if (rule.Found == AdapterRuleState::Kind::Installed) {
        PrintLine(messages.Text("ports_rule_unapplied"));
        PrintLine(messages.Text("ports_replug"));
    } else {
        PrintLine(messages.Text("ports_fix"));
        PrintLine(
            messages.Text("ports_fix_script", {QDir(QCoreApplication::applicationDirPath())
                                                   .filePath(QStringLiteral("ftdi_driver"))}));
    }
    PrintLine(messages.Text("ports_until"));
    // A shell command to copy, so it is not translated. The first value put in is a number and
    // cannot hold a mark that the second arg would fill.
    PrintLine(QStringLiteral("    echo %1 | sudo tee %2/latency_timer")
                  .arg(kFastLatencyTimerMs)
                  .arg(VisibleText(adapter.PortFolder)));
}

// These words are part of the JSON output and are listed in the help, so they stay the same in
// every language.
QString RuleStateName(AdapterRuleState::Kind kind) {
    switch (kind) {
        case AdapterRuleState::Kind::Installed:
            return QStringLiteral("installed");
        case AdapterRuleState::Kind::Different:
            return QStringLiteral("different");
        case AdapterRuleState::Kind::Missing:
            break;
    }
    return QStringLiteral("missing");
}

// An adapter without a description does not count as the instrument's. PrintText and AdapterJson
// both use this test, and AdapterRow makes the same one for its note.
bool IsInstrumentAdapter(const UsbSerialAdapter& adapter) {
    return adapter.Description && IsInstrumentAdapterDescription(*adapter.Description);
}

// What `quellon ports` has found, for either form of output.
struct PortsReport {
    // Named in the message that is printed when the driver is not loaded.
    QString DriverPresenceFile;
    bool DriverLoaded = false;
    QString SysfsRoot;
    // An empty vector is a different result: the list was read and holds no adapter, which is no
    // failure.
    std::optional<std::vector<UsbSerialAdapter>> Adapters;  // nullopt: the list is unreadable
    // Looked up apart from the adapters, so it can be reported even when their list is empty or
    // unreadable.
    AdapterRuleState Rule;
};

// Shared by PrintText and PrintJson, so both forms of output give the same reason.
QString UnreadableListText(const PortsReport& report, const CommandMessages& messages) {
    return messages.Text("ports_unreadable", {VisibleText(report.SysfsRoot)});
}

void PrintText(const PortsReport& report, const CommandMessages& messages) {
    // A missing driver does not end the output; what is known of the adapters and the rule still
    // follows.
    if (!report.DriverLoaded) {
        PrintLine(messages.Text("ports_no_driver", {VisibleText(report.DriverPresenceFile)}));
        PrintLine(messages.Text("ports_no_driver_fix"));
    }
    // An unreadable list and an empty one end early with different messages, but both still print
    // the rule's state.
    if (!report.Adapters) {
        PrintLine(UnreadableListText(report, messages));
        PrintLine(RuleStateText(report.Rule, messages));
        return;
    }
    const std::vector<UsbSerialAdapter>& adapters = *report.Adapters;
    if (adapters.empty()) {
        PrintLine(messages.Text("ports_none"));
        PrintLine(RuleStateText(report.Rule, messages));
        return;
    }
    TextTable table;
    for (const UsbSerialAdapter& adapter : adapters) {
        table.push_back(AdapterRow(adapter, messages));
    }
    PrintTextTable(table);
    // Said once below the table, when no row carries the instrument's mark.
    if (std::none_of(adapters.begin(), adapters.end(), IsInstrumentAdapter)) {
        PrintLine(messages.Text("ports_no_instrument"));
    }
    PrintLine(RuleStateText(report.Rule, messages));
    // A second pass, so that the long notices come after the complete table and the rule's line.
    // An adapter with an unknown timer gets no notice, nor does one exactly at
    // kFastLatencyTimerMs.
    for (const UsbSerialAdapter& adapter : adapters) {
        if (adapter.LatencyTimerMs && *adapter.LatencyTimerMs > kFastLatencyTimerMs) {
            PrintSlowReadNotice(adapter, report.Rule, messages);
        }
    }
}

// null tells a value the system does not give from one that is an empty string.
QJsonValue OrNull(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonValue IdOrNull(const std::optional<std::uint16_t>& id) {
    return id ? QJsonValue(QStringLiteral("%1").arg(*id, 4, 16, QLatin1Char('0')))
              : QJsonValue(QJsonValue::Null);
}

// One entry of "adapters". The keys are listed in the help and read by other programs, so renaming
// one breaks them. "rule_installed" comes from the one rule state of the computer and is therefore
// the same in each entry.
QJsonObject AdapterJson(const UsbSerialAdapter& adapter, const AdapterRuleState& rule) {
    const QFileInfo node(adapter.DevicePath);
    return {
        {QStringLiteral("device"), adapter.DevicePath},
        {QStringLiteral("com_port"), adapter.ComPortNumber},
        {QStringLiteral("description"), adapter.Description
                                            ? QJsonValue(AnsiToUnicode(*adapter.Description))
                                            : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("serial_number"), OrNull(adapter.SerialNumber)},
        {QStringLiteral("vendor_id"), IdOrNull(adapter.VendorId)},
        {QStringLiteral("product_id"), IdOrNull(adapter.ProductId)},
        {QStringLiteral("driver"), OrNull(adapter.Driver)},
        {QStringLiteral("latency_timer_ms"), adapter.LatencyTimerMs
                                                 ? QJsonValue(*adapter.LatencyTimerMs)
                                                 : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("device_file"), adapter.DeviceNodePresent},
        {QStringLiteral("accessible"), Accessible(adapter)},
        {QStringLiteral("rule_installed"), rule.Found == AdapterRuleState::Kind::Installed},
        {QStringLiteral("instrument"), IsInstrumentAdapter(adapter)},
    };
}

void PrintJson(const PortsReport& report, const CommandMessages& messages) {
    QJsonArray adapters;
    // An unreadable list is treated as empty, so "adapters" is an array in either case. value_or
    // returns a vector of its own, which the loop keeps alive until it ends.
    for (const UsbSerialAdapter& adapter :
         report.Adapters.value_or(std::vector<UsbSerialAdapter>{})) {
        adapters.append(AdapterJson(adapter, report.Rule));
    }
    const QJsonObject rule{
        {QStringLiteral("state"), RuleStateName(report.Rule.Found)},
        {QStringLiteral("path"),
         report.Rule.Path.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(report.Rule.Path)}};
    QJsonObject root{{QStringLiteral("driver_loaded"), report.DriverLoaded},
                     {QStringLiteral("adapters"), adapters},
                     {QStringLiteral("adapter_rule"), rule}};
    // The key is present only on failure, which lets a reader tell an unreadable list from a
    // computer without adapters.
    if (!report.Adapters) {
        root.insert(QStringLiteral("error"), UnreadableListText(report, messages));
    }
    WriteJson(root);
}

}  // namespace

// Gathers everything into one PortsReport first and prints it afterwards, so the text and the JSON
// output rest on the same findings.
int RunPorts(const QStringList& arguments) {
    CommandLine line(Help(), Options());
    Listing listing;
    // A status means that the command is over already, after --help or a usage error for instance;
    // otherwise listing holds the format and the language file used below.
    if (const auto status = OpenListing(
            line, arguments, {{QStringLiteral("text"), QStringLiteral("json")}, 0, {}}, listing)) {
        return *status;
    }
    QStringList ruleFolders = line.Values(QStringLiteral("rules-dir"));
    // Folders given with --rules-dir replace udev's own and are not added to them.
    if (ruleFolders.isEmpty()) {
        ruleFolders = DefaultUdevRuleFolders();
    }
    // Both roots can be moved, so the command can also list the adapters of a device tree kept in
    // another folder.
    const UsbAdapterLayer layer(
        line.Value(QStringLiteral("sysfs")).value_or(QStringLiteral("/sys")),
        line.Value(QStringLiteral("dev")).value_or(QStringLiteral("/dev")));
    PortsReport report;
    report.DriverPresenceFile = layer.GetSystemDir() + QString::fromLatin1(kDriverPresenceFile);
    report.DriverLoaded = layer.DriverPresent();
    report.SysfsRoot = layer.SysfsRoot();
    report.Adapters = ListUsbSerialAdapters(layer);
    // The rule file beside the program is handed over along with the folders to search.
    report.Rule =
        FindAdapterRule(ruleFolders, QDir(QCoreApplication::applicationDirPath())
                                         .filePath(QString::fromLatin1(kAdapterRuleName)));
    const CommandTexts texts(listing.Values.LanguageFile);
    if (listing.Format == QLatin1String("json")) {
        PrintJson(report, texts.Messages());
    } else {
        PrintText(report, texts.Messages());
    }
    // Only an unreadable list counts as failure. No adapter, no driver or no rule still gives 0 as
    // long as the list could be read.
    return report.Adapters ? 0 : 1;
}

}  // namespace quellon::cli
