// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument session on its own, with a front end that records what it is
// shown: the order of a tick's steps, answers that arrive late, stopping a
// read and the reasons of failures, against quellon-sim on a pseudo-terminal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "archive/read_sidecar.h"
#include "device/device_reader.h"
#include "device/image_builder.h"
#include "protocol/qt_serial_port_control.h"
#include "session/instrument_session.h"
#include "sim/demo_memory.h"
#include "support/fake_sysfs.h"
#include "support/qt_warning_log.h"
#include "support/sim_process.h"
#include "support/sim_request_log.h"
#include "usb/adapter_layer.h"

namespace quellon {
namespace {

// Records every call in order, by name.
class RecordingFrontEnd final : public SessionFrontEnd, public ReadProgress {
public:
    std::vector<std::string> Calls;
    ConnectionReport Connection;
    std::optional<ConversationOutcome> Clock;
    std::optional<MemoryRead> Read;
    int LastCoarseProgress = 0;
    std::function<void()> OnReadStarting;
    std::function<void()> OnReadEnded;
    std::function<void()> OnCoarseProgress;

    PcClockCaptions ShowPcClock(const QDateTime&) override {
        Calls.emplace_back("pc clock");
        return {"12:30:45", "07.09.2012"};
    }
    void ShowConnection(const SessionState&, const ConnectionReport& report) override {
        Calls.emplace_back("connection");
        Connection = report;
    }
    void UpdateDataCommands() override { Calls.emplace_back("commands"); }
    void ClockSettingStarted() override { Calls.emplace_back("clock start"); }
    void ClockTimeWritten() override { Calls.emplace_back("clock time"); }
    void ClockSettingEnded(const ConversationOutcome& outcome) override {
        Calls.emplace_back("clock end");
        Clock = outcome;
    }
    void WaitingForInstrument(bool waiting) override {
        if (waiting) {
            Calls.emplace_back("waiting");
        }
    }
    bool ReadStarting() override {
        Calls.emplace_back("read start");
        if (OnReadStarting) {
            OnReadStarting();
        }
        return false;
    }
    ReadProgress& ReadProgressView() override { return *this; }
    void ReadEnded(const MemoryRead& r) override {
        Calls.emplace_back("read end");
        Read = r;
        if (OnReadEnded) {
            OnReadEnded();
        }
    }
    void EndProgram() override { Calls.emplace_back("end"); }

    void FineProgress(int) override {}
    void CoarseProgress(int value) override {
        LastCoarseProgress = value;
        if (OnCoarseProgress) {
            OnCoarseProgress();
        }
    }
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
        session_.reset();
        EXPECT_EQ(qtWarnings_.Warnings(), QStringList());
    }

    // (Re)starts the simulator with memory and a new session on it, on the
    // port the session before gives back.
    void Start(const std::vector<std::uint8_t>& memory, const QStringList& simArguments = {}) {
        StartSimulator(memory, simArguments);
        std::unique_ptr<SerialPortControl> port =
            session_ ? session_->HandBackPort() : std::make_unique<QtSerialPortControl>();
        session_.reset();
        frontEnd_ = RecordingFrontEnd();
        session_ = NewSession(std::move(port));
    }

    std::unique_ptr<InstrumentSession> NewSession(std::unique_ptr<SerialPortControl> port) {
        auto made = std::make_unique<InstrumentSession>(
            SessionServices{
                &adapters_, std::move(port), [] { return QDateTime::currentDateTime(); },
                [this] { return sim_.DevicePath(); }, [this] { return archiveFolder_; }},
            frontEnd_);
        made->SupervisorTimer().stop();
        return made;
    }

    // (Re)starts the simulator alone, on a new pseudo-terminal.
    void StartSimulator(const std::vector<std::uint8_t>& memory, QStringList simArguments = {}) {
        ASSERT_TRUE(dir_.isValid());
        const QString file = dir_.filePath(QStringLiteral("memory.dat"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(memory.data()),
                static_cast<qsizetype>(memory.size()));
        f.close();
        simArguments << file;
        ASSERT_TRUE(sim_.Start(simArguments)) << sim_.Error().toStdString();
    }

    // Runs one tick to its end; false when it did not end in time.
    bool RunTick(int timeoutMs = 60000) {
        QEventLoop loop;
        QObject::connect(session_.get(), &InstrumentSession::TickEnded, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        session_->Tick();
        if (session_->TickRunning()) {
            loop.exec();
        }
        session_->SupervisorTimer().stop();
        return !session_->TickRunning();
    }

    // The registers of the long memory: at the instrument's line speed their
    // read takes more than half a minute.
    static constexpr int kLongMemoryRegisters = 16000;
    QString RequestLog() const { return dir_.filePath(QStringLiteral("requests.log")); }

    // A read of the long memory over a line as slow as the instrument's, left
    // running until it has reported its first registers; the simulator logs the
    // requests in RequestLog().
    void StartLongRead() {
        Start(MemoryOf(kLongMemoryRegisters),
              {"--line-baud", "115200", "--request-log", RequestLog()});
        session_->RequestRead();
        QEventLoop loop;
        frontEnd_.OnCoarseProgress = [&loop] { loop.quit(); };
        QObject::connect(session_.get(), &InstrumentSession::TickEnded, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);  // against a hang only
        session_->Tick();
        loop.exec();
        frontEnd_.OnCoarseProgress = nullptr;
        ASSERT_GT(frontEnd_.LastCoarseProgress, 0);
        ASSERT_TRUE(session_->ReadRunning());
    }

    // A requested read, served by the next tick, gives the memory of registers
    // registers (and the four all-ones before the fifth that ends it).
    void ReadsExactly(const std::vector<std::uint8_t>& memory, int registers) {
        session_->RequestRead();
        ASSERT_TRUE(RunTick());
        ASSERT_TRUE(frontEnd_.Read.has_value());
        ASSERT_TRUE(frontEnd_.Read->Outcome.Ok())
            << static_cast<int>(frontEnd_.Read->Outcome.Failure);
        EXPECT_EQ(frontEnd_.Read->RegistersStored, registers + 4);
        EXPECT_TRUE(SameMemory(*frontEnd_.Read, memory, registers));
    }

    static bool SameMemory(const MemoryRead& read, const std::vector<std::uint8_t>& memory,
                           int registers) {
        return std::equal(memory.begin(), memory.begin() + 4L * registers, read.Image.begin());
    }

    QStringList Archived() const {
        return archiveFolder_ ? QDir(*archiveFolder_).entryList(QDir::Files) : QStringList();
    }

    test::QtWarningLog qtWarnings_;
    QTemporaryDir dir_;
    std::optional<QString> archiveFolder_;  // none: no archive
    test::SimProcess sim_;
    UsbAdapterLayer adapters_{QStringLiteral("/nonexistent")};
    RecordingFrontEnd frontEnd_;
    std::unique_ptr<InstrumentSession> session_;  // last: it goes first, with its port
};

TEST_F(SessionAgainstSimulator, TickWithBothRequestsSetsTheClockBeforeTheReadAndClearsThem) {
    const std::vector<std::uint8_t> memory = MemoryOf(40);
    Start(memory);
    session_->RequestRead();
    session_->RequestSetClock();
    ASSERT_TRUE(RunTick());

    EXPECT_EQ(frontEnd_.Calls,
              (std::vector<std::string>{"pc clock", "connection", "clock start", "clock time",
                                        "clock end", "read start", "read end", "commands"}));
    EXPECT_EQ(frontEnd_.Connection.ComPort, 1);
    EXPECT_EQ(frontEnd_.Connection.DeviceTime.has_value(), true);
    ASSERT_TRUE(frontEnd_.Clock && frontEnd_.Clock->Ok());
    ASSERT_TRUE(frontEnd_.Read && frontEnd_.Read->Outcome.Ok());
    EXPECT_EQ(frontEnd_.Read->RegistersStored, 40 + 4);  // four all-ones before the fifth ends it
    EXPECT_TRUE(SameMemory(*frontEnd_.Read, memory, 40));
    EXPECT_FALSE(session_->State().ReadRequested);
    EXPECT_FALSE(session_->State().SetTimeRequested);
}

struct LateCase {
    const char* Name;
    QStringList SimArguments;
    int Registers;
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
        SCOPED_TRACE(c.Name);
        const std::vector<std::uint8_t> memory = MemoryOf(c.Registers);
        Start(memory, c.SimArguments);
        ASSERT_NO_FATAL_FAILURE(ReadsExactly(memory, c.Registers));
    }
}

// How soon the stop takes effect is measured by bench_stop_read.
TEST_F(SessionAgainstSimulator, StopEndsTheReadShortOfTheMemoryAndReleasesThePort) {
    ASSERT_NO_FATAL_FAILURE(StartLongRead());
    session_->StopRead();
    ASSERT_TRUE(RunTick());  // the running tick, to its end
    ASSERT_TRUE(frontEnd_.Read.has_value());
    EXPECT_EQ(frontEnd_.Read->Outcome.Failure, ConversationFailure::Stopped);
    EXPECT_GT(frontEnd_.Read->RegistersStored, 0);
    EXPECT_LT(test::DataRequestsIn(RequestLog()), kLongMemoryRegisters)
        << "the read went on after the stop";
    EXPECT_FALSE(session_->State().ReadRequested);

    // Free for another program as soon as the tick has ended.
    QtSerialPortControl second;
    EXPECT_TRUE(second.Open(sim_.DevicePath())) << second.LastError().toStdString();
}

TEST_F(SessionAgainstSimulator, ReadWaitingForTheInstrumentCanBeWithdrawn) {
    Start(MemoryOf(10), {"--no-answer", "1"});
    session_->RequestRead();
    ASSERT_TRUE(RunTick());
    EXPECT_EQ(frontEnd_.Calls.back(), "commands");
    EXPECT_NE(std::find(frontEnd_.Calls.begin(), frontEnd_.Calls.end(), "waiting"),
              frontEnd_.Calls.end());
    EXPECT_TRUE(session_->ReadPending());
    session_->StopRead();
    EXPECT_FALSE(session_->ReadPending());
    EXPECT_FALSE(frontEnd_.Read.has_value());
}

// However a read ends, the next tick finds the instrument again and a new read
// gives the exact memory: a stop belongs to the read it was made for.
TEST_F(SessionAgainstSimulator, EveryEndingOfAReadLeavesTheInstrumentReachable) {
    QtSerialPortControl holder;
    constexpr int kRegisters = 300;
    const auto nothing = [] {};
    struct Ending {
        const char* Name;
        QStringList SimArguments;
        int Registers;
        std::function<void()> BeforeTick;            // with the simulator started
        std::function<void()> AtReadStart;           // on the session's thread
        std::function<void()> Afterwards;            // before the next tick
        std::optional<ConversationFailure> Failure;  // nullopt: no read started
    };
    const std::vector<Ending> endings = {
        {"complete", {}, kRegisters, nothing, nothing, nothing, ConversationFailure::None},
        {"stopped",
         {"--line-baud", "115200"},
         1500,
         nothing,
         [this] { QTimer::singleShot(300, session_.get(), [this] { session_->StopRead(); }); },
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
                 session_.get(),
                 [this] {
                     QThread::msleep(500);
                     session_->StopRead();
                 },
                 Qt::QueuedConnection);
         },
         nothing,
         ConversationFailure::None},
        {"failed",
         {},
         kRegisters,
         nothing,
         [this] { sim_.Pause(); },
         [this] { sim_.Resume(); },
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
         [&] { ASSERT_TRUE(holder.Open(sim_.DevicePath())); },
         [&] { holder.Close(); },
         ConversationFailure::PortBusy},
        {"withdrawn while waiting for the instrument",
         {},
         kRegisters,
         [this] { sim_.Stop(); },
         nothing,
         [this] {
             session_->StopRead();
             StartSimulator(MemoryOf(kRegisters));
         },
         std::nullopt},
    };
    for (const Ending& c : endings) {
        SCOPED_TRACE(c.Name);
        const std::vector<std::uint8_t> memory = MemoryOf(c.Registers);
        Start(memory, c.SimArguments);
        c.BeforeTick();
        frontEnd_.OnReadStarting = c.AtReadStart;
        session_->RequestRead();
        ASSERT_TRUE(RunTick());
        if (c.Failure) {
            ASSERT_TRUE(frontEnd_.Read.has_value());
            EXPECT_EQ(frontEnd_.Read->Outcome.Failure, *c.Failure);
        } else {
            EXPECT_FALSE(frontEnd_.Read.has_value());
            EXPECT_TRUE(session_->ReadPending());
        }
        c.Afterwards();

        frontEnd_.OnReadStarting = nullptr;
        frontEnd_.Read.reset();
        ASSERT_TRUE(RunTick());
        EXPECT_EQ(frontEnd_.Connection.ComPort, 1)
            << "clock poll: " << static_cast<int>(frontEnd_.Connection.ClockPoll.Failure)
            << ", open: " << static_cast<int>(frontEnd_.Connection.PortOpen.Failure);
        EXPECT_FALSE(frontEnd_.Read.has_value()) << "an ended or withdrawn read does not come back";

        ASSERT_NO_FATAL_FAILURE(ReadsExactly(memory, c.Registers));
    }
}

struct ReasonCase {
    const char* Name;
    QStringList SimArguments;
    ConversationFailure Expected;
};

TEST_F(SessionAgainstSimulator, FailuresNameTheirReason) {
    const std::vector<ReasonCase> cases = {
        {"silent", {"--no-answer", "1"}, ConversationFailure::NoAnswer},
        {"damaged", {"--bad-crc", "1"}, ConversationFailure::DamagedAnswers},
        {"refused", {"--ack-error", "1"}, ConversationFailure::Refused},
        {"gone", {"--close-after", "1"}, ConversationFailure::AdapterGone},
    };
    for (const ReasonCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Start(MemoryOf(10), c.SimArguments);
        ASSERT_TRUE(RunTick());
        EXPECT_EQ(frontEnd_.Connection.ComPort, 0);
        EXPECT_EQ(frontEnd_.Connection.ClockPoll.Failure, c.Expected);
    }

    // Another program holds the port.
    Start(MemoryOf(10));
    QtSerialPortControl holder;
    ASSERT_TRUE(holder.Open(sim_.DevicePath()));
    ASSERT_TRUE(RunTick());
    EXPECT_EQ(frontEnd_.Connection.PortOpen.Failure, ConversationFailure::PortBusy);
    EXPECT_FALSE(frontEnd_.Connection.PortOpen.PortDetail.isEmpty());
}

// Shutdown waits for the conversation thread's end: that the read was stopped
// rather than waited for shows in the simulator's log. How long it takes is
// measured by bench_stop_read.
TEST_F(SessionAgainstSimulator, ShutdownDuringAReadStopsItAndFreesThePort) {
    ASSERT_NO_FATAL_FAILURE(StartLongRead());

    session_->Shutdown();
    const int requests = test::DataRequestsIn(RequestLog());
    EXPECT_GT(requests, 0);
    EXPECT_LT(requests, kLongMemoryRegisters) << "the read went on to the end of the memory";
    EXPECT_FALSE(frontEnd_.Read.has_value()) << "a shut-down session reports nothing more";
    QtSerialPortControl second;
    EXPECT_TRUE(second.Open(sim_.DevicePath())) << second.LastError().toStdString();
}

// A port passes from one session to the next only through the first one's end,
// even in the middle of a read: closed, back on this thread, and given once.
TEST_F(SessionAgainstSimulator, PortGivenBackByOneSessionServesTheNextWithoutAThreadWarning) {
    ASSERT_NO_FATAL_FAILURE(StartLongRead());

    std::unique_ptr<SerialPortControl> port = session_->HandBackPort();
    ASSERT_NE(port, nullptr);
    EXPECT_FALSE(port->IsOpen());
    EXPECT_EQ(session_->HandBackPort(), nullptr);
    EXPECT_FALSE(session_->TickRunning());

    frontEnd_ = RecordingFrontEnd();
    session_ = NewSession(std::move(port));  // built while the first one still lives
    ASSERT_TRUE(RunTick());
    EXPECT_EQ(frontEnd_.Connection.ComPort, 1);
    EXPECT_TRUE(frontEnd_.Connection.DeviceTime.has_value());
    EXPECT_EQ(qtWarnings_.Warnings(), QStringList());
}

TEST_F(SessionAgainstSimulator, EveryCompleteReadIsArchivedBeforeItIsReportedOnce) {
    archiveFolder_ = dir_.filePath(QStringLiteral("data/quellon-view/reads"));
    const std::vector<std::uint8_t> memory = MemoryOf(40);
    Start(memory);
    // The copy is there when the front end hears of the read.
    QStringList archivedAtReport;
    frontEnd_.OnReadEnded = [&] { archivedAtReport = Archived(); };
    session_->RequestRead();
    ASSERT_TRUE(RunTick());
    ASSERT_TRUE(frontEnd_.Read && frontEnd_.Read->Outcome.Ok());
    ASSERT_TRUE(frontEnd_.Read->Archived.has_value());
    const ArchiveResult first = *frontEnd_.Read->Archived;
    ASSERT_EQ(first.Status, ArchiveStatus::Stored) << EnglishReason(first.Reason).toStdString();
    ASSERT_EQ(archivedAtReport.size(), 1);
    EXPECT_EQ(Archived(), archivedAtReport);
    QFile copy(first.Path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(),
              QByteArray(reinterpret_cast<const char*>(frontEnd_.Read->Image.data()), 65536));

    // The same memory read again adds nothing.
    session_->RequestRead();
    ASSERT_TRUE(RunTick());
    ASSERT_TRUE(frontEnd_.Read && frontEnd_.Read->Archived);
    EXPECT_EQ(frontEnd_.Read->Archived->Status, ArchiveStatus::AlreadyStored);
    EXPECT_EQ(frontEnd_.Read->Archived->Path, first.Path);
    EXPECT_EQ(Archived().size(), 1);

    // Another memory, then the first one again: that is still the first file.
    Start(MemoryOf(52));
    session_->RequestRead();
    ASSERT_TRUE(RunTick());
    ASSERT_TRUE(frontEnd_.Read && frontEnd_.Read->Archived);
    EXPECT_EQ(frontEnd_.Read->Archived->Status, ArchiveStatus::Stored);
    Start(memory);
    session_->RequestRead();
    ASSERT_TRUE(RunTick());
    ASSERT_TRUE(frontEnd_.Read && frontEnd_.Read->Archived);
    EXPECT_EQ(frontEnd_.Read->Archived->Status, ArchiveStatus::AlreadyStored);
    EXPECT_EQ(frontEnd_.Read->Archived->Path, first.Path);
    EXPECT_EQ(Archived().size(), 2);
}

// The USB adapter the instrument answers through is kept beside the read's
// archived copy; a read of a port of no adapter (the simulator's own) and a
// read archived before keep none.
TEST_F(SessionAgainstSimulator, TheAdapterOfAReadIsKeptBesideItsArchivedCopy) {
    archiveFolder_ = dir_.filePath(QStringLiteral("reads"));
    const std::vector<std::uint8_t> memory = MemoryOf(30);
    Start(memory);
    session_->RequestRead();
    ASSERT_TRUE(RunTick());
    ASSERT_TRUE(frontEnd_.Read && frontEnd_.Read->Archived);
    EXPECT_TRUE(frontEnd_.Read->Instrument.IsEmpty());
    const QString plain = frontEnd_.Read->Archived->Path;
    EXPECT_FALSE(QFile::exists(JobDetailsPath(plain)));

    // The simulator's terminal behind an adapter's device file.
    test::FakeSysfs sysfs({.Devices = {{.TtyNumber = 0,
                                        .Product = "Hydrix Handmessgeraet",
                                        .Serial = "FT4XK2",
                                        .DeviceNode = false}}});
    ASSERT_TRUE(sysfs.IsValid());
    adapters_ = UsbAdapterLayer(sysfs.SysfsRoot(), sysfs.DeviceDir());
    const InstrumentDetails adapter{QStringLiteral("FT4XK2"),
                                    QStringLiteral("Hydrix Handmessgeraet")};
    for (const std::vector<std::uint8_t>& read : {MemoryOf(31), memory}) {
        Start(read);
        ASSERT_EQ(::symlink(QFile::encodeName(sim_.DevicePath()).constData(),
                            QFile::encodeName(sysfs.DeviceDir() + "/ttyUSB0").constData()),
                  0);
        session_->RequestRead();
        ASSERT_TRUE(RunTick());
        ASSERT_TRUE(frontEnd_.Read && frontEnd_.Read->Archived);
        EXPECT_EQ(frontEnd_.Read->Instrument, adapter);
        QFile::remove(sysfs.DeviceDir() + "/ttyUSB0");
    }
    ASSERT_EQ(frontEnd_.Read->Archived->Path, plain);
    EXPECT_TRUE(ReadInstrumentDetails(plain).IsEmpty());
    QStringList reads = Archived().filter(QStringLiteral(".dat"));
    reads.removeAll(QFileInfo(plain).fileName());
    ASSERT_EQ(reads.size(), 1);
    EXPECT_EQ(ReadInstrumentDetails(QDir(*archiveFolder_).filePath(reads.front())), adapter);
}

TEST_F(SessionAgainstSimulator, ReadsThatDoNotCompleteAreNotArchived) {
    archiveFolder_ = dir_.filePath(QStringLiteral("reads"));
    // A stopped read.
    Start(MemoryOf(16000), {"--line-baud", "115200"});
    frontEnd_.OnReadStarting = [&] { QTimer::singleShot(300, [&] { session_->StopRead(); }); };
    session_->RequestRead();
    ASSERT_TRUE(RunTick());
    ASSERT_TRUE(frontEnd_.Read.has_value());
    EXPECT_EQ(frontEnd_.Read->Outcome.Failure, ConversationFailure::Stopped);
    EXPECT_FALSE(frontEnd_.Read->Archived.has_value());

    // The simulator vanishes in the middle of the read.
    frontEnd_.OnReadStarting = nullptr;
    Start(MemoryOf(400), {"--close-after", "100"});
    session_->RequestRead();
    ASSERT_TRUE(RunTick());
    ASSERT_TRUE(frontEnd_.Read.has_value());
    EXPECT_EQ(frontEnd_.Read->Outcome.Failure, ConversationFailure::AdapterGone);
    EXPECT_GT(frontEnd_.Read->RegistersStored, 50);
    EXPECT_FALSE(frontEnd_.Read->Archived.has_value());
    EXPECT_TRUE(Archived().isEmpty());
}

TEST_F(SessionAgainstSimulator, AReadStillSucceedsWhenTheArchiveCannotBeWritten) {
    // A file stands where a folder of the archive's path should be.
    QFile blocker(dir_.filePath(QStringLiteral("data")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    archiveFolder_ = dir_.filePath(QStringLiteral("data/reads"));
    const std::vector<std::uint8_t> memory = MemoryOf(40);
    Start(memory);
    session_->RequestRead();
    ASSERT_TRUE(RunTick());
    ASSERT_TRUE(frontEnd_.Read && frontEnd_.Read->Outcome.Ok());
    EXPECT_TRUE(SameMemory(*frontEnd_.Read, memory, 40));
    ASSERT_TRUE(frontEnd_.Read->Archived.has_value());
    EXPECT_EQ(frontEnd_.Read->Archived->Status, ArchiveStatus::Failed);
    EXPECT_TRUE(frontEnd_.Read->Archived->Reason.Failed());
}

// --- Reads that take what the archive holds ------------------------------------

// A series of `records` records of three values at a measuring point; seed
// varies the values and the first moment.
test::BlockSpec Series(const std::string& point, int records, int seed) {
    test::BlockSpec b;
    b.MeasuringPoint = (point + std::string(16, ' ')).substr(0, 16);
    b.PipeDiameter = static_cast<std::uint16_t>(500 + seed);
    b.ValueCount = 3;
    b.ChannelMask = 0x8A;  // flow, Pt100, pressure
    b.SensorCode = 2;
    for (int r = 0; r < records; ++r) {
        b.Records.push_back({test::PackTimeStamp(1 + seed % 28, 1 + r / 1440 % 12, 2026,
                                                 r / 60 % 24, r % 60, seed % 60),
                             {static_cast<float>(seed * 100 + r), static_cast<float>(r % 50) / 3,
                              4.0F + static_cast<float>(seed)}});
    }
    return b;
}

std::vector<std::uint8_t> MemoryOfSeries(const std::vector<test::BlockSpec>& series) {
    test::ImageBuilder builder;
    for (const test::BlockSpec& b : series) {
        builder.Add(b);
    }
    const DeviceImageArray& image = builder.Image();
    return {image.begin(), image.begin() + kSimMemoryBytes};
}

// Registers that hold bytes of a series (header and records).
int RegistersOf(const test::BlockSpec& b) {
    return static_cast<int>((38 + b.Records.size() * (4 + 4 * b.ValueCount) + 3) / 4);
}

struct ArchivedReadCase {
    const char* Name;
    std::vector<std::uint8_t> Memory;  // the memory read second
    bool ArchiveOn;
    QStringList SimArguments;  // of the simulator serving the second memory
    bool Continues;            // the second read takes what the archive holds
    int MostRequested;         // registers the second read may ask for at most
};

TEST_F(SessionAgainstSimulator,
       AReadAfterAnArchivedOneGivesTheFullReadsImageAndReadsOnlyWhatIsNew) {
    const test::BlockSpec a = Series("Pumpe Nord", 200, 1);
    const test::BlockSpec b = Series("Kessel 2", 300, 2);
    const test::BlockSpec c = Series("Ruecklauf", 150, 3);
    const test::BlockSpec d = Series("Vorlauf", 100, 4);
    test::BlockSpec cGrown = Series("Ruecklauf", 210, 3);
    const std::vector<std::uint8_t> first = MemoryOfSeries({a, b, c});
    const int firstRegisters = RegistersOf(a) + RegistersOf(b) + RegistersOf(c);
    // The same points, header and counts, other records.
    test::BlockSpec a2 = Series("Pumpe Nord", 200, 31);
    a2.PipeDiameter = a.PipeDiameter;
    test::BlockSpec b2 = Series("Kessel 2", 300, 32);
    b2.PipeDiameter = b.PipeDiameter;

    const std::vector<ArchivedReadCase> cases{
        {"unchanged", first, true, {}, true, firstRegisters / 20},
        {"one series appended",
         MemoryOfSeries({a, b, c, d}),
         true,
         {},
         true,
         RegistersOf(d) + firstRegisters / 10},
        {"last series grown",
         MemoryOfSeries({a, b, cGrown}),
         true,
         {},
         true,
         RegistersOf(cGrown) + firstRegisters / 10},
        {"cleared, other series", MemoryOfSeries({d, c}), true, {}, false, 16383},
        {"cleared, same points and header, other records",
         MemoryOfSeries({a2, b2}),
         true,
         {},
         false,
         16383},
        {"another instrument", BuildDemoMemory(), true, {}, false, 16383},
        {"archive off", MemoryOfSeries({a, b, c, d}), false, {}, false, 16383},
        // Requests 1 and 2 poll the clock, 3 to 16 read the first block's header and
        // first record; a register of its last record stays unanswered three times.
        {"read error during the check",
         MemoryOfSeries({a, b, c, d}),
         true,
         {"--silent-from", "20", "--silent-count", "3"},
         false,
         16383},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ArchivedReadCase& k = cases[i];
        SCOPED_TRACE(k.Name);
        archiveFolder_ = dir_.filePath(QStringLiteral("reads-%1").arg(i));
        Start(first);
        session_->RequestRead();
        ASSERT_TRUE(RunTick());
        ASSERT_TRUE(frontEnd_.Read && frontEnd_.Read->Outcome.Ok());
        EXPECT_TRUE(frontEnd_.Read->ContinuedFrom.isEmpty());
        ASSERT_EQ(frontEnd_.Read->Archived->Status, ArchiveStatus::Stored);
        const QString archived = frontEnd_.Read->Archived->Path;

        const QString requestLog = dir_.filePath(QStringLiteral("requests-%1.log").arg(i));
        StartSimulator(k.Memory, QStringList(k.SimArguments) << "--request-log" << requestLog);
        if (!k.ArchiveOn) {
            archiveFolder_.reset();
        }
        session_->RequestRead();
        ASSERT_TRUE(RunTick());
        ASSERT_TRUE(frontEnd_.Read && frontEnd_.Read->Outcome.Ok());
        const MemoryRead second = *frontEnd_.Read;
        RecordProperty(std::string("requested: ") + k.Name, second.RegistersRequested);
        EXPECT_EQ(second.ContinuedFrom, k.Continues ? archived : QString());
        EXPECT_EQ(second.RegistersReused > 0, k.Continues);
        EXPECT_LE(second.RegistersRequested, k.MostRequested);
        if (k.SimArguments.isEmpty()) {
            EXPECT_EQ(test::DataRequestsIn(requestLog), second.RegistersRequested);
        }

        session_->RequestFullRead();
        ASSERT_TRUE(RunTick());
        ASSERT_TRUE(frontEnd_.Read && frontEnd_.Read->Outcome.Ok());
        EXPECT_TRUE(frontEnd_.Read->ContinuedFrom.isEmpty());
        EXPECT_EQ(frontEnd_.Read->RegistersReused, 0);
        EXPECT_EQ(frontEnd_.Read->RegistersRequested, frontEnd_.Read->RegistersStored + 1);
        EXPECT_TRUE(second.Image == frontEnd_.Read->Image) << "differs from a full read";
        EXPECT_EQ(second.RegistersStored, frontEnd_.Read->RegistersStored);
        if (!k.Continues) {
            EXPECT_GE(second.RegistersRequested, frontEnd_.Read->RegistersRequested);
        }
    }
}

TEST_F(SessionAgainstSimulator, AStopDuringTheCheckEndsTheReadLikeAnyStop) {
    archiveFolder_ = dir_.filePath(QStringLiteral("reads"));
    const std::vector<std::uint8_t> memory = MemoryOf(16000);
    Start(memory);
    session_->RequestRead();
    ASSERT_TRUE(RunTick());
    ASSERT_TRUE(frontEnd_.Read && frontEnd_.Read->Outcome.Ok());

    // The first register of the check waits for an answer that does not come.
    StartSimulator(memory, {"--silent-from", "3", "--silent-count", "100"});
    frontEnd_.OnReadStarting = [&] { QTimer::singleShot(100, [&] { session_->StopRead(); }); };
    session_->RequestRead();
    ASSERT_TRUE(RunTick());
    ASSERT_TRUE(frontEnd_.Read.has_value());
    EXPECT_EQ(frontEnd_.Read->Outcome.Failure, ConversationFailure::Stopped);
    EXPECT_EQ(frontEnd_.Read->RegistersRequested, 1);

    frontEnd_.OnReadStarting = nullptr;
    StartSimulator(memory);
    ReadsExactly(memory, 16000);
}

}  // namespace
}  // namespace quellon
