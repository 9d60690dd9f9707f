// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/instrument_conversation.h"

#include "device/device_clock.h"
#include "device/device_reader.h"
#include "protocol/serial_port_control.h"
#include "usb/port_names.h"

namespace quellon {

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
                                              ReadProgress& progress,
                                              const std::atomic<bool>& stop) {
    MemoryRead read;
    if (const auto failed = Reopen(portName)) {
        read.Outcome = *failed;
        return read;
    }
    // The read's stop flag is asked by its own transactions only.
    readStop_ = &stop;
    const DeviceReadResult result = ReadDeviceMemory(channel_, read.Image, serviceDump, progress);
    readStop_ = nullptr;
    read.RegistersStored = result.RegistersStored;
    if (result.Failure) {
        read.Outcome = TransactionOutcome(*result.Failure, port_);
    }
    if (read.Outcome.Failure == ConversationFailure::Stopped) {
        ReleasePort();  // a stopped read gives the port back at once
    }
    return read;
}

void InstrumentConversation::ReleasePort() {
    if (port_.IsOpen()) {
        port_.Close();
    }
}

std::optional<ConversationOutcome> InstrumentConversation::Reopen(const QString& portName) {
    ReleasePort();
    if (!port_.Open(portName) || !port_.IsOpen()) {
        return OpenFailureOutcome(port_);
    }
    channel_.NewConnection();
    return std::nullopt;
}

}  // namespace quellon
