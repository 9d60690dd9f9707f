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
//
// The port: the session takes it when it is built and gives it back only at
// its end (HandBackPort), closed and on the session's thread, so no two
// sessions can ever use one port; a port not handed back goes with the session.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include "protocol/serial_port_control.h"
#include "session/instrument_conversation.h"
#include "session/session_front_end.h"
#include "session/session_state.h"

namespace quellon {

class UsbAdapterLayer;

struct SessionServices {
    // Searched on the conversation thread; the owner keeps it alive and leaves
    // it alone while the session lives (its folders, fixed when it is built,
    // may be read from any thread).
    UsbAdapterLayer* Adapters = nullptr;
    // The session's own until it hands it back.
    std::unique_ptr<SerialPortControl> SerialPort;
    // These three are called on the session's thread.
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };
    // The device named in the settings (used instead of the adapter search), read
    // at every tick; empty when none is named.
    std::function<QString()> ManualPort = [] { return QString(); };
    // The folder every complete read is also kept in, read at the end of every
    // read; nullopt keeps no copy.
    std::function<std::optional<QString>()> ArchiveFolder = [] { return std::optional<QString>(); };
    // Whether a read may take what the archive's newest matching read holds and
    // read only the rest (the settings may turn it off); read at every read.
    std::function<bool()> IncrementalReads = [] { return true; };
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
    // A read of the whole memory, whatever the archive holds.
    void RequestFullRead();
    void RequestExit() { state_.ExitRequested = true; }
    // Stops a running read, or withdraws a read still waiting for the instrument.
    void StopRead();

    bool TickRunning() const { return step_ != TickStep::Idle && step_ != TickStep::ShutDown; }
    bool ReadRunning() const { return step_ == TickStep::Reading; }
    bool ReadPending() const { return ReadRunning() || state_.ReadRequested; }
    bool ClockSettingRunning() const { return step_ == TickStep::SettingClock; }

    // Keeps a requested read from starting while the front end works with the
    // data held (a file dialog, a save, a load); the read starts at the first
    // tick after the last hold has ended. A read already running goes on.
    class ReadHold {
    public:
        explicit ReadHold(int& holds) : holds_(&holds) { ++*holds_; }
        ~ReadHold() {
            if (holds_ != nullptr) {
                --*holds_;
            }
        }
        ReadHold(ReadHold&& other) noexcept : holds_(std::exchange(other.holds_, nullptr)) {}
        ReadHold(const ReadHold&) = delete;
        ReadHold& operator=(const ReadHold&) = delete;
        ReadHold& operator=(ReadHold&&) = delete;

    private:
        int* holds_;
    };
    [[nodiscard]] ReadHold HoldReads() { return ReadHold(readHolds_); }
    bool ReadsHeld() const { return readHolds_ > 0; }

    // Ends every conversation: stops a running read, closes the port and ends
    // the conversation thread; the port comes back to this thread. Returns
    // within a few wait slices. No tick runs afterwards.
    void Shutdown();
    // Shuts down and gives the port back for another session; nullptr once
    // given back.
    [[nodiscard]] std::unique_ptr<SerialPortControl> HandBackPort();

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
    // Where the tick is, one step after the other.
    enum class TickStep {
        Idle,                  // between ticks
        LookingForInstrument,  // the PC clock shown, then the search, open and clock poll
        SettingClock,          // the instrument's clock is written
        EndingClockSetting,    // the clock setting's result is reported
        StartingRead,          // the front end prepares for a read
        Reading,               // the read runs: a stop request goes to it
        EndingRead,            // the read's result is kept and reported
        ShutDown,              // the session has ended: no tick runs again
    };

    void EnterStep(TickStep step);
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
    // with its result.
    template <typename Job, typename Then>
    void Converse(Job job, Then then);
    // Called on the conversation thread: runs call on this thread, unless the
    // session has shut down by then.
    template <typename Call>
    void PostHome(Call call);

    // On the session's thread: touched by its methods only.
    SessionServices services_;  // but for SerialPort, which port_ holds
    SessionFrontEnd& frontEnd_;
    SessionState state_;
    QTimer supervisorTimer_;
    TickStep step_ = TickStep::Idle;
    int readHolds_ = 0;        // ReadHold objects alive
    PcClockCaptions pcClock_;  // as shown by the running tick
    QString manualPort_;       // as read by the running tick

    // Shared by both threads.
    std::atomic<bool> endAll_{false};  // raised once, by the shutdown
    // Raised by a stop request for the running read; lowered when a read
    // starts, so a stop never reaches any later conversation.
    std::atomic<bool> readStop_{false};

    // On the conversation thread while it runs: touched by jobs only, by the
    // constructor before it starts and by Shutdown after it has ended. The
    // port and the conversation with it live as long as the session has
    // not handed the port back.
    std::unique_ptr<SerialPortControl> port_;
    std::unique_ptr<InstrumentConversation> conversation_;
    QThread thread_;                   // the conversation thread; this object is the session's
    std::unique_ptr<QObject> worker_;  // the target of the jobs
};

}  // namespace quellon
