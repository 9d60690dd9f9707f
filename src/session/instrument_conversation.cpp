// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/instrument_conversation.h"

#include "device/device_clock.h"
#include "device/device_reader.h"
#include "protocol/serial_port_control.h"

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
    report.manualPort = manualPort;
    report.libraryVersion = libraryVersion;
    report.driverVersion = driverVersion;
    if (manualPort.isEmpty()) {
        report.discovery = DiscoverInstrumentAdapter(adapters_, previousPort, report.libraryVersion,
                                                     report.driverVersion);
        report.comPort = report.discovery.comPort;
    } else {
        report.comPort = 1;  // reachable, by the device path instead of a number
    }
    if (report.comPort <= 0) {
        return report;
    }

    const QString portName =
        manualPort.isEmpty() ? QStringLiteral("COM%1").arg(report.comPort) : manualPort;
    if (const auto failed = Reopen(portName)) {
        report.comPort = 0;
        report.portOpen = *failed;
        return report;
    }
    const std::uint32_t time = channel_.PollRegister(kInstrumentPrefix, kClockTimeRegister);
    if (channel_.TransferOk) {
        report.deviceTime = time;
        const std::uint32_t date = channel_.PollRegister(kInstrumentPrefix, kClockDateRegister);
        if (channel_.TransferOk) {
            report.deviceDate = date;
        }
    }
    if (!channel_.TransferOk) {
        report.comPort = 0;
        report.clockPoll = TransactionOutcome(channel_, port_);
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
    if (WriteDeviceClock(channel_, timeValue, dateValue, timeWritten) != ClockWriteResult::Ok) {
        return TransactionOutcome(channel_, port_);
    }
    ReleasePort();
    return {};
}

MemoryRead InstrumentConversation::ReadMemory(const QString& portName, bool serviceDump,
                                              ReadProgress& progress,
                                              const std::atomic<bool>& stop) {
    MemoryRead read;
    if (const auto failed = Reopen(portName)) {
        read.outcome = *failed;
        return read;
    }
    // The read's stop flag is asked by its own transactions only.
    readStop_ = &stop;
    const DeviceReadResult result = ReadDeviceMemory(channel_, read.image, serviceDump, progress);
    readStop_ = nullptr;
    read.registersStored = result.registersStored;
    if (!result.complete) {
        read.outcome = TransactionOutcome(channel_, port_);
    }
    if (read.outcome.failure == ConversationFailure::Stopped) {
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
