// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument session on its own, with a front end that records what it is
// shown: the order of a tick's steps, answers that arrive late, stopping a
// read and the reasons of failures, against quellon-sim on a pseudo-terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "device/device_reader.h"
#include "protocol/qt_serial_port_control.h"
#include "session/instrument_session.h"
#include "sim/demo_memory.h"
#include "support/qt_warning_log.h"
#include "support/sim_process.h"
#include "usb/adapter_layer.h"

namespace quellon {
namespace {

// Records every call in order, by name.
class RecordingFrontEnd final : public SessionFrontEnd, public ReadProgress {
public:
    std::vector<std::string> calls;
    ConnectionReport connection;
    std::optional<ConversationOutcome> clock;
    std::optional<MemoryRead> read;
    int coarseProgress = 0;
    std::function<void()> onReadStarting;
    std::function<void()> onReadEnded;

    PcClockCaptions ShowPcClock(const QDateTime&) override {
        calls.emplace_back("pc clock");
        return {"12:30:45", "07.09.2012"};
    }
    void ShowConnection(const SessionState&, const ConnectionReport& report) override {
        calls.emplace_back("connection");
        connection = report;
    }
    void EnableDataCommands() override { calls.emplace_back("enable"); }
    void DisableDataCommands() override { calls.emplace_back("disable"); }
    void ClockSettingStarted() override { calls.emplace_back("clock start"); }
    void ClockTimeWritten() override { calls.emplace_back("clock time"); }
    void ClockSettingEnded(const ConversationOutcome& outcome) override {
        calls.emplace_back("clock end");
        clock = outcome;
    }
    void WaitingForInstrument(bool waiting) override {
        if (waiting) {
            calls.emplace_back("waiting");
        }
    }
    bool ReadStarting() override {
        calls.emplace_back("read start");
        if (onReadStarting) {
            onReadStarting();
        }
        return false;
    }
    ReadProgress& ReadProgressView() override { return *this; }
    void ReadEnded(const MemoryRead& r) override {
        calls.emplace_back("read end");
        read = r;
        if (onReadEnded) {
            onReadEnded();
        }
    }
    void EndProgram() override { calls.emplace_back("end"); }

    void FineProgress(int) override {}
    void CoarseProgress(int value) override { coarseProgress = value; }
    void ServiceText(std::string_view) override {}
};

// A memory whose end mark comes after `registers` registers of varied values.
std::vector<std::uint8_t> MemoryOf(int registers) {
    std::vector<std::uint8_t> memory(kSimMemoryBytes, 0xFF);
    for (int i = 0; i < 4 * registers; ++i) {
        memory[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 37 + i / 7) % 251);
    }
    return memory;
}

class SessionAgainstSimulator : public ::testing::Test {
protected:
    // Whatever a test does, Qt has nothing to warn about (a port used from a
    // thread that does not own it, above all).
    void TearDown() override {
        session.reset();
        EXPECT_EQ(qtWarnings.Warnings(), QStringList());
    }

    // (Re)starts the simulator with memory and a new session on it, on the
    // port the session before gives back.
    void Start(const std::vector<std::uint8_t>& memory, const QStringList& simArguments = {}) {
        StartSimulator(memory, simArguments);
        std::unique_ptr<SerialPortControl> port =
            session ? session->HandBackPort() : std::make_unique<QtSerialPortControl>();
        session.reset();
        frontEnd = RecordingFrontEnd();
        session = NewSession(std::move(port));
    }

    std::unique_ptr<InstrumentSession> NewSession(std::unique_ptr<SerialPortControl> port) {
        auto made = std::make_unique<InstrumentSession>(
            SessionServices{&adapters, std::move(port), [] { return QDateTime::currentDateTime(); },
                            [this] { return sim.DevicePath(); }, [this] { return archiveFolder; }},
            frontEnd);
        made->SupervisorTimer().stop();
        return made;
    }

    // (Re)starts the simulator alone, on a new pseudo-terminal.
    void StartSimulator(const std::vector<std::uint8_t>& memory, QStringList simArguments = {}) {
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("memory.dat"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(memory.data()),
                static_cast<qsizetype>(memory.size()));
        f.close();
        simArguments << file;
        ASSERT_TRUE(sim.Start(simArguments)) << sim.Error().toStdString();
    }

    // Runs one tick to its end; false when it did not end in time.
    bool RunTick(int timeoutMs = 60000) {
        QEventLoop loop;
        QObject::connect(session.get(), &InstrumentSession::TickEnded, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        session->Tick();
        if (session->TickRunning()) {
            loop.exec();
        }
        session->SupervisorTimer().stop();
        return !session->TickRunning();
    }

    // A read of a long memory over a line as slow as the instrument's, left
    // running for a while.
    void StartLongRead() {
        Start(MemoryOf(16000), {"--line-baud", "115200"});
        session->RequestRead();
        session->Tick();
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_TRUE(session->ReadRunning());
    }

    // A requested read, served by the next tick, gives the memory of registers
    // registers (and the four all-ones before the fifth that ends it).
    void ReadsExactly(const std::vector<std::uint8_t>& memory, int registers) {
        session->RequestRead();
        ASSERT_TRUE(RunTick());
        ASSERT_TRUE(frontEnd.read.has_value());
        ASSERT_TRUE(frontEnd.read->Outcome.Ok())
            << static_cast<int>(frontEnd.read->Outcome.Failure);
        EXPECT_EQ(frontEnd.read->RegistersStored, registers + 4);
        EXPECT_TRUE(SameMemory(*frontEnd.read, memory, registers));
    }

    static bool SameMemory(const MemoryRead& read, const std::vector<std::uint8_t>& memory,
                           int registers) {
        return std::equal(memory.begin(), memory.begin() + 4 * registers, read.Image.begin());
    }

    QStringList Archived() const {
        return archiveFolder ? QDir(*archiveFolder).entryList(QDir::Files) : QStringList();
    }

    test::QtWarningLog qtWarnings;
    QTemporaryDir dir;
    std::optional<QString> archiveFolder;  // none: no archive
    test::SimProcess sim;
    UsbAdapterLayer adapters{QStringLiteral("/nonexistent")};
    RecordingFrontEnd frontEnd;
    std::unique_ptr<InstrumentSession> session;  // last: it goes first, with its port
};

TEST_F(SessionAgainstSimulator, TickWithBothRequestsSetsTheClockBeforeTheReadAndClearsThem) {
    const std::vector<std::uint8_t> memory = MemoryOf(40);
    Start(memory);
    session->RequestRead();
    session->RequestSetClock();
    ASSERT_TRUE(RunTick());

    EXPECT_EQ(frontEnd.calls,
              (std::vector<std::string>{"pc clock", "connection", "clock start", "clock time",
                                        "clock end", "read start", "read end", "enable"}));
    EXPECT_EQ(frontEnd.connection.ComPort, 1);
    EXPECT_EQ(frontEnd.connection.DeviceTime.has_value(), true);
    ASSERT_TRUE(frontEnd.clock && frontEnd.clock->Ok());
    ASSERT_TRUE(frontEnd.read && frontEnd.read->Outcome.Ok());
    EXPECT_EQ(frontEnd.read->RegistersStored, 40 + 4);  // four all-ones before the fifth ends it
    EXPECT_TRUE(SameMemory(*frontEnd.read, memory, 40));
    EXPECT_FALSE(session->State().ReadRequested);
    EXPECT_FALSE(session->State().SetTimeRequested);
}

struct LateCase {
    const char* name;
    QStringList simArguments;
    int registers;
};

// Late answers make transactions retry; whatever the line brings, a read gives
// the exact memory, never a register shifted onto its neighbour.
TEST_F(SessionAgainstSimulator, LateAnswersNeverShiftARegister) {
    const std::vector<LateCase> cases = {
        {"every 1000th late by 205 ms", {"--late", "1000", "--late-ms", "205"}, 3200},
        {"every 7th late by 250 ms", {"--late", "7", "--late-ms", "250"}, 120},
        {"late, silent and damaged",
         {"--late", "7", "--late-ms", "250", "--no-answer", "11", "--bad-crc", "13"},
         120},
    };
    for (const LateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> memory = MemoryOf(c.registers);
        Start(memory, c.simArguments);
        ASSERT_NO_FATAL_FAILURE(ReadsExactly(memory, c.registers));
    }
}

TEST_F(SessionAgainstSimulator, StoppedReadEndsAtOnceAndReleasesThePort) {
    Start(MemoryOf(16000), {"--line-baud", "115200"});
    session->RequestRead();
    QElapsedTimer sinceStop;
    frontEnd.onReadStarting = [&] {
        QTimer::singleShot(300, [&] {
            session->StopRead();
            sinceStop.start();
        });
    };
    ASSERT_TRUE(RunTick());
    const qint64 stoppedAfter = sinceStop.elapsed();
    EXPECT_LT(stoppedAfter, 300);
    ASSERT_TRUE(frontEnd.read.has_value());
    EXPECT_EQ(frontEnd.read->Outcome.Failure, ConversationFailure::Stopped);
    EXPECT_GT(frontEnd.read->RegistersStored, 0);
    EXPECT_FALSE(session->State().ReadRequested);

    // Free for another program at once.
    QtSerialPortControl second;
    EXPECT_TRUE(second.Open(sim.DevicePath())) << second.LastError().toStdString();
}

TEST_F(SessionAgainstSimulator, ReadWaitingForTheInstrumentCanBeWithdrawn) {
    Start(MemoryOf(10), {"--no-answer", "1"});
    session->RequestRead();
    ASSERT_TRUE(RunTick());
    EXPECT_EQ(frontEnd.calls.back(), "enable");
    EXPECT_NE(std::find(frontEnd.calls.begin(), frontEnd.calls.end(), "waiting"),
              frontEnd.calls.end());
    EXPECT_TRUE(session->ReadPending());
    session->StopRead();
    EXPECT_FALSE(session->ReadPending());
    EXPECT_FALSE(frontEnd.read.has_value());
}

// However a read ends, the next tick finds the instrument again and a new read
// gives the exact memory: a stop belongs to the read it was made for.
TEST_F(SessionAgainstSimulator, EveryEndingOfAReadLeavesTheInstrumentReachable) {
    QtSerialPortControl holder;
    constexpr int kRegisters = 300;
    const auto nothing = [] {};
    struct Ending {
        const char* name;
        QStringList simArguments;
        int registers;
        std::function<void()> beforeTick;            // with the simulator started
        std::function<void()> atReadStart;           // on the session's thread
        std::function<void()> afterwards;            // before the next tick
        std::optional<ConversationFailure> failure;  // nullopt: no read started
    };
    const std::vector<Ending> endings = {
        {"complete", {}, kRegisters, nothing, nothing, nothing, ConversationFailure::None},
        {"stopped",
         {"--line-baud", "115200"},
         1500,
         nothing,
         [this] { QTimer::singleShot(300, session.get(), [this] { session->StopRead(); }); },
         nothing,
         ConversationFailure::Stopped},
        // The stop lands after the last answer, before the result reaches the
        // session: the read is complete, and the stop must not outlive it.
        {"stopped after its last answer",
         {},
         10,
         nothing,
         [this] {
             QMetaObject::invokeMethod(
                 session.get(),
                 [this] {
                     QThread::msleep(500);
                     session->StopRead();
                 },
                 Qt::QueuedConnection);
         },
         nothing,
         ConversationFailure::None},
        {"failed",
         {},
         kRegisters,
         nothing,
         [this] { sim.Pause(); },
         [this] { sim.Resume(); },
         ConversationFailure::NoAnswer},
        {"adapter gone",
         {"--close-after", "40"},
         kRegisters,
         nothing,
         nothing,
         [this] { StartSimulator(MemoryOf(kRegisters)); },
         ConversationFailure::AdapterGone},
        {"port busy",
         {},
         kRegisters,
         nothing,
         [&] { ASSERT_TRUE(holder.Open(sim.DevicePath())); },
         [&] { holder.Close(); },
         ConversationFailure::PortBusy},
        {"withdrawn while waiting for the instrument",
         {},
         kRegisters,
         [this] { sim.Stop(); },
         nothing,
         [this] {
             session->StopRead();
             StartSimulator(MemoryOf(kRegisters));
         },
         std::nullopt},
    };
    for (const Ending& c : endings) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> memory = MemoryOf(c.registers);
        Start(memory, c.simArguments);
        c.beforeTick();
        frontEnd.onReadStarting = c.atReadStart;
        session->RequestRead();
        ASSERT_TRUE(RunTick());
        if (c.failure) {
            ASSERT_TRUE(frontEnd.read.has_value());
            EXPECT_EQ(frontEnd.read->Outcome.Failure, *c.failure);
        } else {
            EXPECT_FALSE(frontEnd.read.has_value());
            EXPECT_TRUE(session->ReadPending());
        }
        c.afterwards();

        frontEnd.onReadStarting = nullptr;
        frontEnd.read.reset();
        ASSERT_TRUE(RunTick());
        EXPECT_EQ(frontEnd.connection.ComPort, 1)
            << "clock poll: " << static_cast<int>(frontEnd.connection.ClockPoll.Failure)
            << ", open: " << static_cast<int>(frontEnd.connection.PortOpen.Failure);
        EXPECT_FALSE(frontEnd.read.has_value()) << "an ended or withdrawn read does not come back";

        ASSERT_NO_FATAL_FAILURE(ReadsExactly(memory, c.registers));
    }
}

struct ReasonCase {
    const char* name;
    QStringList simArguments;
    ConversationFailure expected;
};

TEST_F(SessionAgainstSimulator, FailuresNameTheirReason) {
    const std::vector<ReasonCase> cases = {
        {"silent", {"--no-answer", "1"}, ConversationFailure::NoAnswer},
        {"damaged", {"--bad-crc", "1"}, ConversationFailure::DamagedAnswers},
        {"refused", {"--ack-error", "1"}, ConversationFailure::Refused},
        {"gone", {"--close-after", "1"}, ConversationFailure::AdapterGone},
    };
    for (const ReasonCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start(MemoryOf(10), c.simArguments);
        ASSERT_TRUE(RunTick());
        EXPECT_EQ(frontEnd.connection.ComPort, 0);
        EXPECT_EQ(frontEnd.connection.ClockPoll.Failure, c.expected);
    }

    // Another program holds the port.
    Start(MemoryOf(10));
    QtSerialPortControl holder;
    ASSERT_TRUE(holder.Open(sim.DevicePath()));
    ASSERT_TRUE(RunTick());
    EXPECT_EQ(frontEnd.connection.PortOpen.Failure, ConversationFailure::PortBusy);
    EXPECT_FALSE(frontEnd.connection.PortOpen.PortDetail.isEmpty());
}

TEST_F(SessionAgainstSimulator, ShutdownDuringAReadReturnsQuicklyAndFreesThePort) {
    ASSERT_NO_FATAL_FAILURE(StartLongRead());

    QElapsedTimer clock;
    clock.start();
    session->Shutdown();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(frontEnd.read.has_value()) << "a shut-down session reports nothing more";
    QtSerialPortControl second;
    EXPECT_TRUE(second.Open(sim.DevicePath())) << second.LastError().toStdString();
}

// A port passes from one session to the next only through the first one's end,
// even in the middle of a read: closed, back on this thread, and given once.
TEST_F(SessionAgainstSimulator, PortGivenBackByOneSessionServesTheNextWithoutAThreadWarning) {
    ASSERT_NO_FATAL_FAILURE(StartLongRead());

    std::unique_ptr<SerialPortControl> port = session->HandBackPort();
    ASSERT_NE(port, nullptr);
    EXPECT_FALSE(port->IsOpen());
    EXPECT_EQ(session->HandBackPort(), nullptr);
    EXPECT_FALSE(session->TickRunning());

    frontEnd = RecordingFrontEnd();
    session = NewSession(std::move(port));  // built while the first one still lives
    ASSERT_TRUE(RunTick());
    EXPECT_EQ(frontEnd.connection.ComPort, 1);
    EXPECT_TRUE(frontEnd.connection.DeviceTime.has_value());
    EXPECT_EQ(qtWarnings.Warnings(), QStringList());
}

TEST_F(SessionAgainstSimulator, EveryCompleteReadIsArchivedBeforeItIsReportedOnce) {
    archiveFolder = dir.filePath(QStringLiteral("data/quellon-view/reads"));
    const std::vector<std::uint8_t> memory = MemoryOf(40);
    Start(memory);
    // The copy is there when the front end hears of the read.
    QStringList archivedAtReport;
    frontEnd.onReadEnded = [&] { archivedAtReport = Archived(); };
    session->RequestRead();
    ASSERT_TRUE(RunTick());
    ASSERT_TRUE(frontEnd.read && frontEnd.read->Outcome.Ok());
    ASSERT_TRUE(frontEnd.read->Archived.has_value());
    const ArchiveResult first = *frontEnd.read->Archived;
    ASSERT_EQ(first.Status, ArchiveStatus::Stored) << EnglishReason(first.Reason).toStdString();
    ASSERT_EQ(archivedAtReport.size(), 1);
    EXPECT_EQ(Archived(), archivedAtReport);
    QFile copy(first.Path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(),
              QByteArray(reinterpret_cast<const char*>(frontEnd.read->Image.data()), 65536));

    // The same memory read again adds nothing.
    session->RequestRead();
    ASSERT_TRUE(RunTick());
    ASSERT_TRUE(frontEnd.read && frontEnd.read->Archived);
    EXPECT_EQ(frontEnd.read->Archived->Status, ArchiveStatus::AlreadyStored);
    EXPECT_EQ(frontEnd.read->Archived->Path, first.Path);
    EXPECT_EQ(Archived().size(), 1);
}

TEST_F(SessionAgainstSimulator, ReadsThatDoNotCompleteAreNotArchived) {
    archiveFolder = dir.filePath(QStringLiteral("reads"));
    // A stopped read.
    Start(MemoryOf(16000), {"--line-baud", "115200"});
    frontEnd.onReadStarting = [&] { QTimer::singleShot(300, [&] { session->StopRead(); }); };
    session->RequestRead();
    ASSERT_TRUE(RunTick());
    ASSERT_TRUE(frontEnd.read.has_value());
    EXPECT_EQ(frontEnd.read->Outcome.Failure, ConversationFailure::Stopped);
    EXPECT_FALSE(frontEnd.read->Archived.has_value());

    // The simulator vanishes in the middle of the read.
    frontEnd.onReadStarting = nullptr;
    Start(MemoryOf(400), {"--close-after", "100"});
    session->RequestRead();
    ASSERT_TRUE(RunTick());
    ASSERT_TRUE(frontEnd.read.has_value());
    EXPECT_EQ(frontEnd.read->Outcome.Failure, ConversationFailure::AdapterGone);
    EXPECT_GT(frontEnd.read->RegistersStored, 50);
    EXPECT_FALSE(frontEnd.read->Archived.has_value());
    EXPECT_TRUE(Archived().isEmpty());
}

TEST_F(SessionAgainstSimulator, AReadStillSucceedsWhenTheArchiveCannotBeWritten) {
    // A file stands where a folder of the archive's path should be.
    QFile blocker(dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    archiveFolder = dir.filePath(QStringLiteral("data/reads"));
    const std::vector<std::uint8_t> memory = MemoryOf(40);
    Start(memory);
    session->RequestRead();
    ASSERT_TRUE(RunTick());
    ASSERT_TRUE(frontEnd.read && frontEnd.read->Outcome.Ok());
    EXPECT_TRUE(SameMemory(*frontEnd.read, memory, 40));
    ASSERT_TRUE(frontEnd.read->Archived.has_value());
    EXPECT_EQ(frontEnd.read->Archived->Status, ArchiveStatus::Failed);
    EXPECT_TRUE(frontEnd.read->Archived->Reason.Failed());
}

}  // namespace
}  // namespace quellon
