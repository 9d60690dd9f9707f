#include "cli/instrument_port.h"

#include <string>

#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "usb/adapter_layer.h"
#include "usb/instrument_adapter.h"
#include "usb/port_names.h"

namespace quellon::cli {

namespace {

QString InstrumentDescriptions() {
    QStringList quoted;
    for (const std::string_view description : kInstrumentAdapterDescriptions) {
        quoted << u'"' + QString::fromLatin1(description.data(), description.size()) + u'"';
    }
    return quoted.join(QStringLiteral(" or "));
}

// The first adapter with the instrument's description, opened by that
// description, and its COM port: the supervisor's discovery.
PortSearchResult DiscoverAdapter(const PortSearchOptions& options) {
    UsbAdapterLayer usb(options.sysfsRoot, options.deviceDir);
    if (!usb.DriverPresent()) {
        return {std::nullopt,
                QStringLiteral("The FTDI USB-serial driver is not loaded (%1 does not exist), so "
                               "the instrument's adapter cannot be found. Plug the adapter in, "
                               "or name the port with --port.")
                    .arg(usb.GetSystemDir() + QString::fromLatin1(kDriverPresenceFile))};
    }
    const std::int32_t count = usb.GetFTDeviceCount();
    if (count == 0) {
        return {std::nullopt, QStringLiteral("No USB-serial adapter is attached; plug in the "
                                             "instrument's adapter or name the port with --port.")};
    }
    for (std::int32_t n = 0; n < count; ++n) {
        const std::string description = usb.GetFTDeviceDescription(n);
        if (!IsInstrumentAdapterDescription(description)) {
            continue;
        }
        const QString shown = AnsiToUnicode(description);
        if (!usb.Open_USB_Device_By_Description(description)) {
            return {std::nullopt,
                    QStringLiteral("The instrument's adapter \"%1\" cannot be opened (status %2); "
                                   "is it bound to the ftdi_sio driver?")
                        .arg(shown)
                        .arg(usb.FTStatus())};
        }
        const std::int32_t number = usb.GetComPort();
        usb.CloseFTDevice();
        if (number <= 0 || number > 32767) {
            return {std::nullopt,
                    QStringLiteral("The instrument's adapter \"%1\" has no serial device in %2.")
                        .arg(shown, options.deviceDir)};
        }
        const QString name = QStringLiteral("COM%1").arg(number);
        return {InstrumentPort{name, QStringLiteral("adapter \"%1\" on %2")
                                         .arg(shown, ResolvePortName(name, usb.DeviceDir()))},
                {}};
    }
    return {std::nullopt, QStringLiteral("None of the attached USB-serial adapters is the "
                                         "instrument's (description %1); see 'quellon ports'.")
                              .arg(InstrumentDescriptions())};
}

}  // namespace

PortSearchResult FindInstrumentPort(const PortSearchOptions& options) {
    if (!options.port.isEmpty()) {
        return {InstrumentPort{options.port, QStringLiteral("--port")}, {}};
    }
    if (!options.settingsFile.isEmpty()) {
        const std::optional<std::string> configured =
            ReadIniStringQuietly(options.settingsFile, "SYSTEM", "port");
        if (configured) {
            return {InstrumentPort{AnsiToUnicode(*configured),
                                   QStringLiteral("\"port\" in %1").arg(options.settingsFile)},
                    {}};
        }
    }
    return DiscoverAdapter(options);
}

OptionTaken TakePortSearchOption(const QStringList& arguments, qsizetype& i,
                                 PortSearchOptions& options) {
    QString name = arguments[i];
    std::optional<QString> value;
    if (const qsizetype eq = name.indexOf(u'='); name.startsWith(QLatin1String("--")) && eq > 0) {
        value = name.mid(eq + 1);
        name = name.left(eq);
    }
    QString* target = nullptr;
    if (name == QLatin1String("--port")) {
        target = &options.port;
    } else if (name == QLatin1String("--sysfs")) {
        target = &options.sysfsRoot;
    } else if (name == QLatin1String("--dev")) {
        target = &options.deviceDir;
    } else {
        return OptionTaken::No;
    }
    if (!value) {
        if (i + 1 >= arguments.size()) {
            return OptionTaken::MissingValue;
        }
        value = arguments[++i];
    }
    if (value->isEmpty()) {
        return OptionTaken::MissingValue;
    }
    *target = *value;
    return OptionTaken::Yes;
}

std::optional<QString> OpenInstrumentPort(QtSerialPortControl& control,
                                          const InstrumentPort& port) {
    if (!control.SetSettings(QStringLiteral("115200,n,8,1"))) {
        return control.LastError();
    }
    if (!control.Open(port.name)) {
        return control.LastError();
    }
    return std::nullopt;
}

QString TransactionFailure(const InstrumentChannel& channel, const SerialPortControl& control) {
    if (channel.SerialFault) {
        return control.LastError();
    }
    if (channel.NoAnswerCount >= kNoAnswerLimit) {
        return QStringLiteral("no answer after %1 tries").arg(channel.NoAnswerCount);
    }
    if (channel.CrcErrorCount >= kCrcErrorLimit) {
        return QStringLiteral("%1 damaged answers").arg(channel.CrcErrorCount);
    }
    if (channel.AckErrorCount >= kAckErrorLimit) {
        return QStringLiteral("refused %1 times with an acknowledge error")
            .arg(channel.AckErrorCount);
    }
    return QStringLiteral("no valid answer");
}

}  // namespace quellon::cli
