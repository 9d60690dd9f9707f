// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/instrument_session.h"

#include <string>
#include <type_traits>
#include <utility>

#include "device/device_clock.h"
#include "device/device_reader.h"
#include "protocol/serial_port_control.h"

namespace quellon {

namespace {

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
    void ServiceText(std::string_view text) override {
        show_([piece = std::string(text)](ReadProgress& p) { p.ServiceText(piece); });
    }

private:
    Show show_;
};

}  // namespace

InstrumentSession::InstrumentSession(SessionServices services, SessionFrontEnd& frontEnd,
                                     QObject* parent)
    : QObject(parent), services_(std::move(services)), frontEnd_(frontEnd) {
    supervisorTimer_.setObjectName(QStringLiteral("Timer1"));
    supervisorTimer_.setInterval(kSupervisorIntervalMs);
    connect(&supervisorTimer_, &QTimer::timeout, this, &InstrumentSession::Tick);

    // The line settings are given while the port is still on this thread.
    services_.SerialPort->SetSettings(QString::fromLatin1(kLineSettings));
    conversation_ = std::make_unique<InstrumentConversation>(*services_.SerialPort,
                                                             *services_.Adapters, endAll_);
    thread_.setObjectName(QStringLiteral("instrument conversation"));
    worker_ = std::make_unique<QObject>();
    worker_->moveToThread(&thread_);
    services_.SerialPort->MoveToThread(&thread_);
    thread_.start();
}

InstrumentSession::~InstrumentSession() {
    Shutdown();
}

template <typename Job, typename Then>
void InstrumentSession::Converse(Job job, Then then) {
    QMetaObject::invokeMethod(
        worker_.get(),
        [this, job = std::move(job), then = std::move(then)]() mutable {
            auto result = job(*conversation_);
            QMetaObject::invokeMethod(
                this,
                [this, result = std::move(result), then = std::move(then)]() mutable {
                    if (!shutDown_) {
                        then(result);
                    }
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

QString InstrumentSession::InstrumentPortName() const {
    return manualPort_.isEmpty() ? QStringLiteral("COM%1").arg(state_.ComPortNumber) : manualPort_;
}

void InstrumentSession::RequestRead() {
    state_.ReadRequested = true;
}

void InstrumentSession::StopRead() {
    if (readRunning_) {
        readStop_ = true;
    } else if (state_.ReadRequested) {
        state_.ReadRequested = false;
        frontEnd_.WaitingForInstrument(false);
    }
}

// --- The tick -------------------------------------------------------------------

void InstrumentSession::Tick() {
    if (tickRunning_ || shutDown_) {
        return;
    }
    tickRunning_ = true;
    supervisorTimer_.stop();
    pcClock_ = frontEnd_.ShowPcClock(services_.Clock());
    if (state_.ExitRequested) {
        EndProgram();
        return;
    }
    LookForInstrument();
}

void InstrumentSession::LookForInstrument() {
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
    frontEnd_.ClockSettingStarted();
    const std::uint32_t time = TimeValueFromCaption(pcClock_.Time);
    const std::uint32_t date = DateValueFromCaption(pcClock_.Date);
    Converse(
        [this, port = InstrumentPortName(), time, date](InstrumentConversation& c) {
            return c.SetClock(port, time, date, [this] {
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (!shutDown_) {
                            frontEnd_.ClockTimeWritten();
                        }
                    },
                    Qt::QueuedConnection);
            });
        },
        [this](const ConversationOutcome& outcome) {
            frontEnd_.ClockSettingEnded(outcome);
            state_.SetTimeRequested = false;
            ServeReadRequest();
        });
}

void InstrumentSession::ServeReadRequest() {
    if (state_.ReadRequested) {
        ReadDeviceData();
    } else {
        EndTick();
    }
}

void InstrumentSession::ReadDeviceData() {
    frontEnd_.WaitingForInstrument(false);
    const bool serviceDump = frontEnd_.ReadStarting();
    readRunning_ = true;
    readStop_ = false;
    Converse(
        [this, port = InstrumentPortName(), serviceDump](InstrumentConversation& c) {
            ForwardedReadProgress progress([this](std::function<void(ReadProgress&)> show) {
                QMetaObject::invokeMethod(
                    this,
                    [this, show = std::move(show)] {
                        if (!shutDown_) {
                            show(frontEnd_.ReadProgressView());
                        }
                    },
                    Qt::QueuedConnection);
            });
            return c.ReadMemory(port, serviceDump, progress, readStop_);
        },
        [this](MemoryRead& read) {
            readRunning_ = false;
            state_.ReadRequested = false;
            KeepInArchive(read);
            frontEnd_.ReadEnded(read);
            EndTick();
        });
}

void InstrumentSession::KeepInArchive(MemoryRead& read) {
    if (!read.Outcome.Ok()) {
        return;
    }
    if (const std::optional<QString> folder = services_.ArchiveFolder()) {
        read.Archived = ArchiveRead(*folder, read.Image, services_.Clock());
    }
}

void InstrumentSession::EndTick() {
    frontEnd_.WaitingForInstrument(state_.ReadRequested);
    frontEnd_.EnableDataCommands();
    tickRunning_ = false;
    if (!shutDown_) {
        supervisorTimer_.start();
    }
    emit TickEnded();
}

void InstrumentSession::EndProgram() {
    Shutdown();
    tickRunning_ = false;
    frontEnd_.EndProgram();
    emit TickEnded();
}

// --- Shutdown -------------------------------------------------------------------

void InstrumentSession::Shutdown() {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    endAll_ = true;
    supervisorTimer_.stop();
    // Queued behind the running job, which the stop flag ends within a wait
    // slice; the port goes back to this thread with the thread's end.
    QThread* home = thread();
    QMetaObject::invokeMethod(
        worker_.get(),
        [this, home] {
            conversation_->ReleasePort();
            services_.SerialPort->MoveToThread(home);
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    thread_.wait();
    worker_.reset();
    readRunning_ = false;
    tickRunning_ = false;  // its remaining steps are dropped
}

}  // namespace quellon
