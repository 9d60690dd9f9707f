// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

#include "archive/read_archive.h"
#include "archive/read_sidecar.h"
#include "device/device_image.h"
#include "protocol/instrument_channel.h"
#include "session/adapter_discovery.h"
#include "session/conversation_outcome.h"

namespace quellon {

class ReadProgress;
struct DeviceReadResult;
class SerialPortControl;
class UsbAdapterLayer;

// What one tick learnt about the adapter, the port and the instrument's clock.
struct ConnectionReport {
    AdapterDiscovery Discovery;  // the adapter search; not run for a port from the settings
    QString ManualPort;          // the device named in the settings, or empty
    std::int16_t ComPort = 0;    // after the search, the open and the clock poll
    std::int32_t LibraryVersion = 0;
    std::int32_t DriverVersion = 0;
    ConversationOutcome PortOpen;   // why the port could not be opened
    ConversationOutcome ClockPoll;  // why the instrument did not answer its clock poll
    std::optional<std::uint32_t> DeviceTime;
    std::optional<std::uint32_t> DeviceDate;
};

struct MemoryRead {
    ConversationOutcome Outcome;
    int RegistersStored = 0;
    // Registers asked of the instrument, and registers taken from the archived
    // read ContinuedFrom (empty for a full read).
    int RegistersRequested = 0;
    int RegistersReused = 0;
    QString ContinuedFrom;
    // The memory read: registers read so far, 255 beyond. Only a complete read
    // (outcome Ok) is meant to replace the data held.
    DeviceImageArray Image{};
    // The USB adapter the instrument was read through, as it names itself;
    // empty for a port of no USB adapter. Known for a complete read only.
    InstrumentDetails Instrument;
    // The copy in the archive, kept by the session for a complete read while
    // the archive is on, with the instrument beside it.
    std::optional<ArchiveResult> Archived;
};

// The conversation with the instrument: the port, the adapter layer and the
// protocol channel, used from the session's conversation thread only. Every
// operation blocks until it is done or endAll is raised; a read also ends when
// its own stop flag is raised.
class InstrumentConversation {
public:
    InstrumentConversation(SerialPortControl& port, UsbAdapterLayer& adapters,
                           const std::atomic<bool>& endAll);

    // Finds the adapter (unless manualPort names the device), opens the port
    // and polls the instrument's clock; the port is closed again afterwards.
    ConnectionReport LookForInstrument(const QString& manualPort, std::int16_t previousPort,
                                       std::int32_t libraryVersion, std::int32_t driverVersion);
    // Writes the time, then the date. timeWritten runs in between. The port is
    // closed after success and left open after a failure.
    ConversationOutcome SetClock(const QString& portName, std::uint32_t timeValue,
                                 std::uint32_t dateValue, const std::function<void()>& timeWritten);
    // Reads the data memory until it is complete, fails or stop is raised. The
    // port is left open, unless the read was stopped. With earlierReads (the
    // archive's folder) the read takes what the newest matching archived read
    // holds and reads only the rest; without it, it reads everything.
    MemoryRead ReadMemory(const QString& portName, bool serviceDump,
                          const std::optional<QString>& earlierReads, ReadProgress& progress,
                          const std::atomic<bool>& stop);
    void ReleasePort();

private:
    void LogReadEnd(const DeviceReadResult& result);
    // Closes the port if open and opens portName anew.
    std::optional<ConversationOutcome> Reopen(const QString& portName);

    SerialPortControl& port_;
    UsbAdapterLayer& adapters_;
    const std::atomic<bool>* readStop_ = nullptr;  // the running read's, else none
    InstrumentChannel channel_;
};

}  // namespace quellon
