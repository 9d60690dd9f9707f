// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The instrument session: the one owner of the serial port, the adapter search,
// the supervisor's tick, the memory read, the clock setting and the request
// flags. Front ends (the window, the command-line tool) forward requests and
// draw what the session reports through SessionFrontEnd.
//
// Threads: the session object lives in its front end's thread and keeps the
// tick's order there, as a short state machine whose steps wait for nothing.
// Everything that waits on the instrument (search, open, clock poll, clock
// setting, read) runs as one job at a time on a conversation thread that owns
// the port; its result comes back as a queued call that continues the tick.
// So the front end's event loop never waits on the instrument and never runs a
// nested loop for it, a stop request reaches a running read within one wait
// slice, and ticks still never overlap: the supervisor timer is off from a
// tick's start until its last step, after any message of the tick has been
// answered.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include "session/instrument_conversation.h"
#include "session/session_front_end.h"
#include "session/session_state.h"

namespace quellon {

class SerialPortControl;
class UsbAdapterLayer;

struct SessionServices {
    UsbAdapterLayer* Adapters = nullptr;
    SerialPortControl* SerialPort = nullptr;  // handed to the conversation thread
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };
    // The device named in the settings (used instead of the adapter search), read
    // at every tick; empty when none is named.
    std::function<QString()> ManualPort = [] { return QString(); };
    // The folder every complete read is also kept in, read at the end of every
    // read; nullopt keeps no copy.
    std::function<std::optional<QString>()> ArchiveFolder = [] { return std::optional<QString>(); };
};

class InstrumentSession : public QObject {
    Q_OBJECT
public:
    static constexpr int kSupervisorIntervalMs = 900;

    InstrumentSession(SessionServices services, SessionFrontEnd& frontEnd,
                      QObject* parent = nullptr);
    ~InstrumentSession() override;

    InstrumentSession(const InstrumentSession&) = delete;
    InstrumentSession& operator=(const InstrumentSession&) = delete;

    const SessionState& State() const { return state_; }
    QTimer& SupervisorTimer() { return supervisorTimer_; }

    // Requests, served by a later tick that finds the instrument.
    void RequestSetClock() { state_.SetTimeRequested = true; }
    void RequestRead();
    void RequestExit() { state_.ExitRequested = true; }
    // Stops a running read, or withdraws a read still waiting for the instrument.
    void StopRead();

    bool TickRunning() const { return tickRunning_; }
    bool ReadRunning() const { return readRunning_; }
    bool ReadPending() const { return readRunning_ || state_.ReadRequested; }

    // Ends every conversation: stops a running read, releases the port and ends
    // the conversation thread. Returns within a few wait slices.
    void Shutdown();

    // Holds the supervisor back while a file is written or read; the timer runs
    // again afterwards only if it ran before.
    class TickPause {
    public:
        explicit TickPause(QTimer& timer) : timer_(timer), wasActive_(timer.isActive()) {
            timer_.stop();
        }
        ~TickPause() {
            if (wasActive_) {
                timer_.start();
            }
        }
        TickPause(const TickPause&) = delete;
        TickPause& operator=(const TickPause&) = delete;

    private:
        QTimer& timer_;
        bool wasActive_;
    };
    [[nodiscard]] TickPause PauseTicks() { return TickPause(supervisorTimer_); }

    // The supervisor timer's tick; public so that tests and the command-line tool run one.
    void Tick();

signals:
    void TickEnded();

private:
    // The tick's steps, in their order.
    void LookForInstrument();
    void TakeConnection(const ConnectionReport& report);
    void ServeRequests();
    void SetDeviceClock();
    void ServeReadRequest();
    void ReadDeviceData();
    // Before a complete read is reported: its copy in the archive.
    void KeepInArchive(MemoryRead& read);
    void EndTick();
    void EndProgram();

    QString InstrumentPortName() const;
    // Runs job on the conversation thread and then, back on this thread, then
    // with its result (not after a shutdown).
    template <typename Job, typename Then>
    void Converse(Job job, Then then);

    SessionServices services_;
    SessionFrontEnd& frontEnd_;
    SessionState state_;
    QTimer supervisorTimer_;
    PcClockCaptions pcClock_;  // as shown by the running tick
    QString manualPort_;       // as read by the running tick
    bool tickRunning_ = false;
    bool readRunning_ = false;
    bool shutDown_ = false;

    std::atomic<bool> endAll_{false};  // raised once, by the shutdown
    // Raised by a stop request for the running read; lowered when a read
    // starts, so a stop never reaches any later conversation.
    std::atomic<bool> readStop_{false};
    std::unique_ptr<InstrumentConversation> conversation_;  // used on thread_ only
    QThread thread_;
    std::unique_ptr<QObject> worker_;  // lives on thread_: the target of the jobs
};

}  // namespace quellon
