// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/instrument_session.h"

#include <string>
#include <type_traits>
#include <utility>

#include "archive/read_sidecar.h"
#include "device/device_clock.h"
#include "device/device_reader.h"
#include "protocol/serial_port_control.h"
#include "session/session_log.h"
#include "usb/port_names.h"

namespace quellon {

namespace {

// Runs the supervisor's tick as a chain of handlers: a step hands a job to the conversation thread
// through Converse, and the job's queued result starts the next step, from search to clock setting
// to read to EndTick. The step in step_ blocks a second tick and, once it is ShutDown, makes late
// results fall away. Jobs get copies of the values they need, so the session's plain members stay
// on its own thread; the two threads share just the atomic stop flags.
constexpr auto kLineSettings = "115200,n,8,1";

// The read's progress, reported on the conversation thread and shown on the
// session's thread in the order it was reported.
class ForwardedReadProgress final : public ReadProgress {
public:
    using Show = std::function<void(std::function<void(ReadProgress&)>)>;
    explicit ForwardedReadProgress(Show show) : show_(std::move(show)) {}

    void FineProgress(int value) override {
        show_([value](ReadProgress& p) { p.FineProgress(value); });
    }
    void CoarseProgress(int value) override {
        show_([value](ReadProgress& p) { p.CoarseProgress(value); });
    }
    // The text is copied into the queued call because the view's characters may be gone by the
    // time it is shown.
    void ServiceText(std::string_view text) override {
        show_([piece = std::string(text)](ReadProgress& p) { p.ServiceText(piece); });
    }

private:
    Show show_;
};

}  // namespace

// port_ takes the port out of services_, so services_ must stay declared before it. The port and
// Adapters must not be null: both are dereferenced here.
InstrumentSession::InstrumentSession(SessionServices services, SessionFrontEnd& frontEnd,
                                     QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      frontEnd_(frontEnd),
      port_(std::move(services_.SerialPort)) {
    supervisorTimer_.setObjectName(QStringLiteral("Timer1"));
    supervisorTimer_.setInterval(kSupervisorIntervalMs);
    connect(&supervisorTimer_, &QTimer::timeout, this, &InstrumentSession::Tick);

    // The line settings are given while the port is still on this thread.
    port_->SetSettings(QString::fromLatin1(kLineSettings));
    conversation_ = std::make_unique<InstrumentConversation>(*port_, *services_.Adapters, endAll_);
    thread_.setObjectName(QStringLiteral("instrument conversation"));
    // Created without a parent, because Qt refuses to move a QObject that has one to another
    // thread.
    worker_ = std::make_unique<QObject>();
    worker_->moveToThread(&thread_);
    port_->MoveToThread(&thread_);
    thread_.start();
}

InstrumentSession::~InstrumentSession() {
    Shutdown();
}

// The job runs while the result capture is initialised, so on the conversation thread and before
// PostHome queues anything. Then receives that stored result as an lvalue, which lets a handler
// take it by non-const reference and add to it.
template <typename Job, typename Then>
void InstrumentSession::Converse(Job job, Then then) {
    if (step_ == TickStep::ShutDown) {
        return;  // the conversation thread has ended
    }
    QMetaObject::invokeMethod(
        worker_.get(),
        [this, job = std::move(job), then = std::move(then)]() mutable {
            PostHome(
                [result = job(*conversation_), then = std::move(then)]() mutable { then(result); });
        },
        Qt::QueuedConnection);
}

// The step is checked on delivery, not when posting: step_ is not atomic and may be read only on
// the session's thread. Calls arrive in posting order, so a job's progress is shown before its
// result is handled.
template <typename Call>
void InstrumentSession::PostHome(Call call) {
    QMetaObject::invokeMethod(
        this,
        [this, call = std::move(call)]() mutable {
            if (step_ != TickStep::ShutDown) {
                call();
            }
        },
        Qt::QueuedConnection);
}

QString InstrumentSession::InstrumentPortName() const {
    return manualPort_.isEmpty() ? ComPortName(state_.ComPortNumber) : manualPort_;
}

// Leaves FullReadRequested as it is, so a plain request made after a full one still ends in a full
// read.
void InstrumentSession::RequestRead() {
    state_.ReadRequested = true;
}

void InstrumentSession::RequestFullRead() {
    state_.ReadRequested = true;
    state_.FullReadRequested = true;
}

// A running read keeps its request flags until its result arrives; a waiting one is withdrawn at
// once. With neither, nothing happens.
void InstrumentSession::StopRead() {
    if (ReadRunning()) {
        readStop_ = true;
    } else if (state_.ReadRequested) {
        state_.ReadRequested = false;
        state_.FullReadRequested = false;
        frontEnd_.WaitingForInstrument(false);
    }
}

void InstrumentSession::EnterStep(TickStep step) {
    // A message shown by a step may have seen the session shut down; it stays so.
    if (step_ != TickStep::ShutDown) {
        step_ = step;
    }
}

// --- The tick -------------------------------------------------------------------

void InstrumentSession::Tick() {
    if (step_ != TickStep::Idle) {
        return;
    }
    // Set before the front end is called, so a Tick that arrives while it handles events returns
    // at once.
    step_ = TickStep::LookingForInstrument;
    supervisorTimer_.stop();
    pcClock_ = frontEnd_.ShowPcClock(services_.Clock());
    if (state_.ExitRequested) {
        EndProgram();
        return;
    }
    LookForInstrument();
}

void InstrumentSession::LookForInstrument() {
    // Kept for the whole tick, so that a clock setting or read uses the device this search was
    // given, even if the settings change meanwhile.
    manualPort_ = services_.ManualPort();
    Converse(
        [manualPort = manualPort_, previous = state_.ComPortNumber, library = state_.LibraryVersion,
         driver = state_.DriverVersion](InstrumentConversation& c) {
            return c.LookForInstrument(manualPort, previous, library, driver);
        },
        [this](const ConnectionReport& report) {
            TakeConnection(report);
            frontEnd_.ShowConnection(state_, report);
            ServeRequests();
        });
}

void InstrumentSession::TakeConnection(const ConnectionReport& report) {
    state_.ComPortNumber = report.ComPort;
    state_.LibraryVersion = report.LibraryVersion;
    state_.DriverVersion = report.DriverVersion;
}

// The clock comes before the read, and its handler goes on to the read request, so one tick can
// serve both. Without an instrument the requests stay set for a later tick.
void InstrumentSession::ServeRequests() {
    if (state_.ComPortNumber == 0) {
        EndTick();
    } else if (state_.SetTimeRequested) {
        SetDeviceClock();
    } else {
        ServeReadRequest();
    }
}

void InstrumentSession::SetDeviceClock() {
    EnterStep(TickStep::SettingClock);
    frontEnd_.ClockSettingStarted();
    const std::uint32_t time = TimeValueFromCaption(pcClock_.Time);
    const std::uint32_t date = DateValueFromCaption(pcClock_.Date);
    Converse(
        [this, port = InstrumentPortName(), time, date](InstrumentConversation& c) {
            // Posted from within the job, so the front end hears of the written time before the
            // outcome.
            return c.SetClock(port, time, date,
                              [this] { PostHome([this] { frontEnd_.ClockTimeWritten(); }); });
        },
        [this](const ConversationOutcome& outcome) {
            EnterStep(TickStep::EndingClockSetting);
            frontEnd_.ClockSettingEnded(outcome);
            // Cleared whatever the outcome, so a failed setting is not repeated by the next tick.
            state_.SetTimeRequested = false;
            ServeReadRequest();
        });
}

// A held read keeps its request: the tick ends, and later ticks ask again until readHolds_ is 0.
void InstrumentSession::ServeReadRequest() {
    if (state_.ReadRequested && readHolds_ == 0) {
        ReadDeviceData();
    } else {
        EndTick();
    }
}

void InstrumentSession::ReadDeviceData() {
    EnterStep(TickStep::StartingRead);
    frontEnd_.WaitingForInstrument(false);
    const bool serviceDump = frontEnd_.ReadStarting();
    EnterStep(TickStep::Reading);
    // Lowered before the job is queued, so a stop requested from then on is still seen by this
    // read.
    readStop_ = false;
    // Earlier reads are looked for in the archive, unless it is off or a full
    // read is asked for.
    std::optional<QString> earlierReads;
    // Left empty, earlierReads makes no earlier read available to the job; ArchiveFolder may also
    // return nullopt itself.
    if (!state_.FullReadRequested && services_.IncrementalReads()) {
        earlierReads = services_.ArchiveFolder();
    }
    Converse(
        [this, port = InstrumentPortName(), serviceDump,
         earlierReads = std::move(earlierReads)](InstrumentConversation& c) {
            ForwardedReadProgress progress([this](std::function<void(ReadProgress&)> show) {
                // The view is fetched when the call is delivered, so the front end is touched only
                // on its own thread.
                PostHome([this, show = std::move(show)] { show(frontEnd_.ReadProgressView()); });
            });
            return c.ReadMemory(port, serviceDump, earlierReads, progress, readStop_);
        },
        [this](MemoryRead& read) {
            EnterStep(TickStep::EndingRead);
            // Success, failure and a stop all clear the request, so the next tick does not start
            // the read again.
            state_.ReadRequested = false;
            state_.FullReadRequested = false;
            KeepInArchive(read);
            frontEnd_.ReadEnded(read);
            EndTick();
        });
}

// Leaves Archived unset when the read failed or no folder is named. It must run before ReadEnded,
// which reports the copy. The folder is asked for again here, so it can differ from the one
// searched at the read's start.
void InstrumentSession::KeepInArchive(MemoryRead& read) {
    if (!read.Outcome.Ok()) {
        return;
    }
    const std::optional<QString> folder = services_.ArchiveFolder();
    if (!folder) {
        return;
    }
    read.Archived = ArchiveRead(*folder, read.Image, services_.Clock());
    // A read archived before keeps what was noted with it then.
    if (read.Archived->Status == ArchiveStatus::Stored && !read.Instrument.IsEmpty()) {
        const FileWriteResult written =
            WriteInstrumentDetails(read.Archived->Path, read.Instrument);
        // A failure here is only logged; the archived image and the read's outcome stand.
        if (!written.Ok) {
            qCDebug(SessionLog, "the instrument was not kept beside %s: %s",
                    qUtf8Printable(read.Archived->Path),
                    qUtf8Printable(EnglishReason(written.Reason)));
        }
    }
}

void InstrumentSession::EndTick() {
    // A read held back by the front end waits for it, not for the instrument.
    frontEnd_.WaitingForInstrument(state_.ReadRequested && state_.ComPortNumber == 0);
    frontEnd_.UpdateDataCommands();
    EnterStep(TickStep::Idle);
    // The front end calls above may have shut the session down; the timer must then stay off.
    if (step_ == TickStep::Idle) {
        supervisorTimer_.start();
    }
    emit TickEnded();
}

void InstrumentSession::EndProgram() {
    Shutdown();
    frontEnd_.EndProgram();
    emit TickEnded();
}

// --- Shutdown -------------------------------------------------------------------

void InstrumentSession::Shutdown() {
    // Makes repeated calls harmless: EndProgram, HandBackPort and the destructor can each arrive
    // here.
    if (step_ == TickStep::ShutDown) {
        return;
    }
    step_ = TickStep::ShutDown;  // a running tick's remaining steps are dropped
    endAll_ = true;
    supervisorTimer_.stop();
    // Queued behind the running job, which the stop flag ends within a wait
    // slice; the port goes back to this thread with the thread's end.
    QThread* home = thread();
    QMetaObject::invokeMethod(
        worker_.get(),
        [this, home] {
            conversation_->ReleasePort();
            port_->MoveToThread(home);
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // Blocks until the port is back. Results queued meanwhile are dropped by PostHome.
    thread_.wait();
    // Deleted only after the thread has ended, when no job can still be using them.
    worker_.reset();
    conversation_.reset();
}

// The conversation built on the port is gone before the port is moved out. A second call skips the
// shutdown and returns the emptied pointer.
std::unique_ptr<SerialPortControl> InstrumentSession::HandBackPort() {
    Shutdown();
    return std::move(port_);
}

}  // namespace quellon
