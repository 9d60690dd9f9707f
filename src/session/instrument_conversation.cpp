// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/instrument_conversation.h"

#include <memory>
#include <span>

#include "archive/archive_index.h"
#include "device/continued_read.h"
#include "device/device_clock.h"
#include "device/device_reader.h"
#include "files/data_file.h"
#include "protocol/serial_port_control.h"
#include "session/session_log.h"
#include "settings/ansi_text.h"
#include "usb/adapter_listing.h"
#include "usb/adapter_log.h"
#include "usb/port_names.h"

namespace quellon {

namespace {

// The newest archived read in folder that starts as the memory does; the
// search keeps its image and path.
class ArchiveSearch {
public:
    explicit ArchiveSearch(QString folder) : folder_(std::move(folder)) {}

    const DeviceImageArray* operator()(const MemoryStart& start) {
        const ArchiveIndex index(folder_);
        for (const QString& archived : ListArchivedFiles(folder_)) {
            // The index passes over reads that start otherwise without loading them.
            if (const std::optional<ArchivedFileFacts> facts = index.IndexedFactsOf(archived);
                facts && !start.MayMatch(std::span(
                             reinterpret_cast<const std::uint8_t*>(facts->Head.constData()),
                             static_cast<std::size_t>(facts->Head.size())))) {
                continue;
            }
            const DataFileLoad load = LoadDataFile(archived);
            if (!load.Bytes) {
                qCDebug(SessionLog, "archived read %s not readable; passed over",
                        qUtf8Printable(archived));
                continue;
            }
            std::copy(load.Bytes->begin(), load.Bytes->end(), image_->begin());
            if (start.Matches(*image_)) {
                path_ = archived;
                qCDebug(SessionLog, "the memory starts as the archived read %s",
                        qUtf8Printable(path_));
                return image_.get();
            }
        }
        return nullptr;
    }
    const QString& Path() const { return path_; }

private:
    QString folder_;
    std::unique_ptr<DeviceImageArray> image_ = std::make_unique<DeviceImageArray>();
    QString path_;
};

// The USB adapter of the port as it names itself; empty for a port of none.
InstrumentDetails InstrumentOfPort(const UsbAdapterLayer& adapters, const QString& portName) {
    const std::optional<UsbSerialAdapter> adapter = AdapterOfPort(adapters, portName);
    if (!adapter) {
        qCDebug(SessionLog, "%s belongs to no USB adapter", qUtf8Printable(portName));
        return {};
    }
    InstrumentDetails instrument{
        adapter->SerialNumber.value_or(QString()),
        adapter->Description ? AnsiToUnicode(*adapter->Description) : QString()};
    qCDebug(SessionLog, "read through the USB adapter \"%s\", serial number \"%s\"",
            qUtf8Printable(instrument.AdapterDescription),
            qUtf8Printable(instrument.AdapterSerial));
    return instrument;
}

}  // namespace

InstrumentConversation::InstrumentConversation(SerialPortControl& port, UsbAdapterLayer& adapters,
                                               const std::atomic<bool>& endAll)
    : port_(port), adapters_(adapters), channel_(port, [this, &endAll] {
          return endAll.load() || (readStop_ != nullptr && readStop_->load());
      }) {}

ConnectionReport InstrumentConversation::LookForInstrument(const QString& manualPort,
                                                           std::int16_t previousPort,
                                                           std::int32_t libraryVersion,
                                                           std::int32_t driverVersion) {
    ConnectionReport report;
    report.ManualPort = manualPort;
    report.LibraryVersion = libraryVersion;
    report.DriverVersion = driverVersion;
    if (manualPort.isEmpty()) {
        report.Discovery = DiscoverInstrumentAdapter(adapters_, previousPort, report.LibraryVersion,
                                                     report.DriverVersion);
        report.ComPort = report.Discovery.ComPort;
        qCDebug(AdapterLog, "adapter search: COM%d", int{report.ComPort});
    } else {
        report.ComPort = 1;  // reachable, by the device path instead of a number
    }
    if (report.ComPort <= 0) {
        return report;
    }

    const QString portName = manualPort.isEmpty() ? ComPortName(report.ComPort) : manualPort;
    if (const auto failed = Reopen(portName)) {
        report.ComPort = 0;
        report.PortOpen = *failed;
        return report;
    }
    TransactionResult poll = channel_.PollRegister(kInstrumentPrefix, kClockTimeRegister);
    if (poll.Ok()) {
        report.DeviceTime = poll.Value();
        poll = channel_.PollRegister(kInstrumentPrefix, kClockDateRegister);
        if (poll.Ok()) {
            report.DeviceDate = poll.Value();
        }
    }
    if (!poll.Ok()) {
        report.ComPort = 0;
        report.ClockPoll = TransactionOutcome(poll.Failure(), port_);
    }
    ReleasePort();
    return report;
}

ConversationOutcome InstrumentConversation::SetClock(const QString& portName,
                                                     std::uint32_t timeValue,
                                                     std::uint32_t dateValue,
                                                     const std::function<void()>& timeWritten) {
    if (const auto failed = Reopen(portName)) {
        return *failed;
    }
    if (const auto failed = WriteDeviceClock(channel_, timeValue, dateValue, timeWritten)) {
        return TransactionOutcome(*failed, port_);
    }
    ReleasePort();
    return {};
}

MemoryRead InstrumentConversation::ReadMemory(const QString& portName, bool serviceDump,
                                              const std::optional<QString>& earlierReads,
                                              ReadProgress& progress,
                                              const std::atomic<bool>& stop) {
    MemoryRead read;
    if (const auto failed = Reopen(portName)) {
        read.Outcome = *failed;
        return read;
    }
    // The read's stop flag is asked by its own transactions only.
    readStop_ = &stop;
    DeviceReadResult result;
    if (earlierReads) {
        qCDebug(SessionLog, "read, continuing the newest matching read archived in %s",
                qUtf8Printable(*earlierReads));
        ArchiveSearch search(*earlierReads);
        result = ReadDeviceMemoryContinuing(
            channel_, read.Image, [&search](const MemoryStart& start) { return search(start); },
            serviceDump, progress);
        if (result.RegistersReused > 0) {
            read.ContinuedFrom = search.Path();
        }
    } else {
        qCDebug(SessionLog, "full read");
        result = ReadDeviceMemory(channel_, read.Image, serviceDump, progress);
    }
    readStop_ = nullptr;
    read.RegistersStored = result.RegistersStored;
    read.RegistersRequested = result.RegistersRequested;
    read.RegistersReused = result.RegistersReused;
    LogReadEnd(result);
    if (result.Failure) {
        read.Outcome = TransactionOutcome(*result.Failure, port_);
    }
    if (read.Outcome.Failure == ConversationFailure::Stopped) {
        ReleasePort();  // a stopped read gives the port back at once
    }
    if (read.Outcome.Ok()) {
        read.Instrument = InstrumentOfPort(adapters_, portName);
    }
    return read;
}

void InstrumentConversation::LogReadEnd(const DeviceReadResult& result) {
    if (!result.Course.empty()) {
        qCDebug(SessionLog, "%s", result.Course.c_str());
    }
    if (result.Failure) {
        qCDebug(SessionLog, "read broke off at register %d",
                kFirstDataRegister + result.RegistersStored);
    } else if (result.RegistersStored < kDataRegisterCount) {
        qCDebug(SessionLog, "end mark: register %d is the fifth all-ones register in a row",
                kFirstDataRegister + result.RegistersStored);
    } else {
        qCDebug(SessionLog, "no end mark: the whole memory read");
    }
    qCDebug(SessionLog, "%d registers requested, %d taken from the archived read",
            result.RegistersRequested, result.RegistersReused);
}

void InstrumentConversation::ReleasePort() {
    if (port_.IsOpen()) {
        port_.Close();
        qCDebug(AdapterLog, "port closed");
    }
}

std::optional<ConversationOutcome> InstrumentConversation::Reopen(const QString& portName) {
    ReleasePort();
    if (!port_.Open(portName) || !port_.IsOpen()) {
        qCDebug(AdapterLog, "cannot open %s: %s", qUtf8Printable(portName),
                qUtf8Printable(port_.LastError()));
        return OpenFailureOutcome(port_);
    }
    qCDebug(AdapterLog, "port %s open", qUtf8Printable(portName));
    channel_.NewConnection();
    return std::nullopt;
}

}  // namespace quellon
