// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

#include "cli/command_messages.h"
#include "cli/instrument_port.h"
#include "device/device_reader.h"
#include "session/instrument_session.h"
#include "usb/adapter_layer.h"

namespace quellon::cli {

// The instrument session as the command-line tool runs it: one supervisor tick
// serves the requests made before it, and what the session reports is kept for
// the command to print.
class CommandLineSession final : private SessionFrontEnd {
public:
    // progress: where a read's progress goes (on this thread); messages: the
    // words of what RunTick and PortOrigin say.
    CommandLineSession(const PortSearchOptions& search, ReadProgress& progress,
                       const CommandMessages& messages);

    InstrumentSession& Session() { return session_; }

    // Runs one tick to its end. nullopt when the instrument answered, else why
    // it could not be reached.
    std::optional<QString> RunTick();

    // The port that was used, for messages: "COM<n>" or the device path.
    QString PortName() const;
    // How the port was chosen and which device it is.
    QString PortOrigin() const;

    const std::optional<ConversationOutcome>& ClockOutcome() const { return clockOutcome_; }
    bool ClockTimeWasWritten() const { return timeWritten_; }
    const std::optional<MemoryRead>& Read() const { return read_; }
    const PcClockCaptions& PcClock() const { return pcClock_; }

private:
    PcClockCaptions ShowPcClock(const QDateTime& now) override;
    void ShowConnection(const SessionState& state, const ConnectionReport& report) override;
    void UpdateDataCommands() override {}
    void ClockSettingStarted() override {}
    void ClockTimeWritten() override { timeWritten_ = true; }
    void ClockSettingEnded(const ConversationOutcome& outcome) override { clockOutcome_ = outcome; }
    void WaitingForInstrument(bool) override {}
    bool ReadStarting() override { return false; }
    ReadProgress& ReadProgressView() override { return progress_; }
    void ReadEnded(const MemoryRead& read) override { read_ = read; }
    void EndProgram() override {}

    QString ManualPort() const;
    QString DiscoveryProblemText() const;

    PortSearchOptions search_;
    ReadProgress& progress_;
    const CommandMessages& messages_;
    UsbAdapterLayer adapters_;
    PcClockCaptions pcClock_;
    ConnectionReport connection_;
    std::optional<ConversationOutcome> clockOutcome_;
    bool timeWritten_ = false;
    std::optional<MemoryRead> read_;
    InstrumentSession session_;  // last: it ends its conversation before the adapters go
};

}  // namespace quellon::cli
