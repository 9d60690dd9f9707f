// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>

#include "protocol/instrument_channel.h"
#include "protocol/qt_serial_port_control.h"
#include "sim/demo_memory.h"
#include "support/sim_process.h"

namespace quellon {
namespace {

std::uint32_t DemoRegister(const std::vector<std::uint8_t>& memory, int reg) {
    const std::size_t at = 4u * static_cast<std::size_t>(reg - kFirstDataRegister);
    return std::uint32_t{memory[at]} | std::uint32_t{memory[at + 1]} << 8 |
           std::uint32_t{memory[at + 2]} << 16 | std::uint32_t{memory[at + 3]} << 24;
}

// The real serial code against quellon-sim on a real pseudo-terminal.
class SerialAgainstSimulator : public ::testing::Test {
protected:
    void Connect(const QStringList& simArguments = {}) {
        ASSERT_TRUE(sim_.Start(simArguments)) << sim_.Error().toStdString();
        ASSERT_TRUE(port_.SetSettings(QStringLiteral("115200,n,8,1")));
        ASSERT_TRUE(port_.Open(sim_.DevicePath())) << port_.LastError().toStdString();
    }

    test::SimProcess sim_;
    QtSerialPortControl port_;
    int stopChecks_ = 0;
    InstrumentChannel channel_{port_, [this] {
                                   ++stopChecks_;
                                   return false;
                               }};
    const std::vector<std::uint8_t> demo_ = BuildDemoMemory();
};

TEST_F(SerialAgainstSimulator, ReadsTheDemoMemoryRegisterByRegister) {
    Connect();
    EXPECT_FALSE(port_.LowLatency()) << "a pseudo-terminal has no low-latency setting";
    for (int reg = kFirstDataRegister; reg < kFirstDataRegister + 300; ++reg) {
        const TransactionResult result =
            channel_.ReadRegister(kInstrumentPrefix, static_cast<std::uint16_t>(reg));
        ASSERT_TRUE(result.Ok()) << "register " << reg;
        ASSERT_EQ(result.Value(), DemoRegister(demo_, reg)) << "register " << reg;
    }
    // Past the stored series the memory reads as all ones, outside it as 0.
    const TransactionResult lastRegister = channel_.ReadRegister(kInstrumentPrefix, 16398);
    ASSERT_TRUE(lastRegister.Ok());
    EXPECT_EQ(lastRegister.Value(), 0xFFFFFFFFu);
    const TransactionResult beyond = channel_.ReadRegister(kInstrumentPrefix, 16399);
    ASSERT_TRUE(beyond.Ok());
    EXPECT_EQ(beyond.Value(), 0u);
    EXPECT_GT(stopChecks_, 0);
}

TEST_F(SerialAgainstSimulator, FaultsOnTheLineAreRetriedAndNeverShiftValues) {
    Connect({QStringLiteral("--bad-crc"), QStringLiteral("3"), QStringLiteral("--no-answer"),
             QStringLiteral("5"), QStringLiteral("--ack-error"), QStringLiteral("7")});
    int retried = 0;
    for (int reg = kFirstDataRegister; reg < kFirstDataRegister + 40; ++reg) {
        const TransactionResult result =
            channel_.ReadRegister(kInstrumentPrefix, static_cast<std::uint16_t>(reg));
        ASSERT_TRUE(result.Ok()) << "register " << reg;
        ASSERT_EQ(result.Value(), DemoRegister(demo_, reg)) << "register " << reg;
        retried += result.Attempts().Failed();
    }
    EXPECT_GT(retried, 10);
}

TEST_F(SerialAgainstSimulator, ClockCanBeSetAndKeepsRunning) {
    Connect();
    const std::uint32_t time = 12 * 65536 + 30 * 256 + 45;
    ASSERT_TRUE(channel_.WriteRegister(kInstrumentPrefix, kClockTimeRegister, time).Ok());
    ASSERT_TRUE(
        channel_.WriteRegister(kInstrumentPrefix, kClockDateRegister, 7 * 65536 + 9 * 256 + 12)
            .Ok());

    const TransactionResult readTime = channel_.PollRegister(kInstrumentPrefix, kClockTimeRegister);
    ASSERT_TRUE(readTime.Ok());
    EXPECT_EQ(readTime.Value() >> 8, time >> 8);
    EXPECT_GE(readTime.Value() & 0xFF, 45u);
    EXPECT_LE(readTime.Value() & 0xFF, 59u);
    const TransactionResult readDate = channel_.PollRegister(kInstrumentPrefix, kClockDateRegister);
    ASSERT_TRUE(readDate.Ok());
    EXPECT_EQ(readDate.Value(), 7u * 65536 + 9 * 256 + 12);

    // An impossible time is refused with "A" "K" and changes nothing.
    const TransactionResult refused =
        channel_.WriteRegister(kInstrumentPrefix, kClockTimeRegister, 25 * 65536);
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Failure(), TransactionFailure::AckError);
    EXPECT_EQ(refused.Attempts().AckError, kAckErrorLimit);
    EXPECT_EQ(channel_.PollRegister(kInstrumentPrefix, kClockTimeRegister).Value() >> 8, time >> 8);
}

TEST_F(SerialAgainstSimulator, KilledSimulatorFailsTheNextTransactionAtOnce) {
    Connect();
    ASSERT_TRUE(channel_.ReadRegister(kInstrumentPrefix, 16).Ok());

    sim_.Kill();
    const TransactionResult result = channel_.ReadRegister(kInstrumentPrefix, 17);
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.Failure(), TransactionFailure::PortFailed);
    EXPECT_EQ(result.Attempts().Failed(), 0) << "no retries after the port is gone";
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_TRUE(port_.LastError().contains(QStringLiteral("gone")))
        << port_.LastError().toStdString();
}

TEST_F(SerialAgainstSimulator, LineClosedBySimulatorEndsTheTransactionAsFailed) {
    Connect({QStringLiteral("--close-after"), QStringLiteral("3")});
    for (int reg = 16; reg < 19; ++reg) {
        ASSERT_TRUE(channel_.ReadRegister(kInstrumentPrefix, static_cast<std::uint16_t>(reg)).Ok())
            << "register " << reg;
    }
    const TransactionResult result = channel_.ReadRegister(kInstrumentPrefix, 19);
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.Failure(), TransactionFailure::PortFailed);
    EXPECT_EQ(result.Attempts().NoAnswer, 0) << "the hang-up ends the wait, not the timeout";
    ASSERT_TRUE(sim_.WaitForExit(5000));
    EXPECT_EQ(sim_.ExitCode(), 0);
}

TEST_F(SerialAgainstSimulator, StaleBytesOnTheLineDoNotShiftTheNextAnswer) {
    Connect();
    // The simulator ignores garbage it cannot frame; an answer nobody waited
    // for is already in our input queue when the next request goes out.
    const std::uint8_t foreign[] = {0x30, 0x31, 0x50, 0x4C, 0x00, 0x10, 0,
                                    0,    0,    0,    0x61, 0x21, 0x0D};
    ASSERT_TRUE(port_.Write(foreign, 13));
    const QDeadlineTimer hangGuard(30000);
    while (port_.InCount().value_or(0) < 13 && !hangGuard.hasExpired()) {
        ASSERT_TRUE(port_.WaitForInput(20));
    }
    ASSERT_EQ(port_.InCount(), 13);
    const TransactionResult result = channel_.ReadRegister(kInstrumentPrefix, 17);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.Value(), DemoRegister(demo_, 17));
}

TEST_F(SerialAgainstSimulator, SecondOpenOfTheSamePortReportsItBusy) {
    Connect();
    QtSerialPortControl second;
    EXPECT_FALSE(second.Open(sim_.DevicePath()));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_TRUE(second.LastError().contains(QStringLiteral("busy")))
        << second.LastError().toStdString();
    // The first user is not disturbed.
    EXPECT_TRUE(channel_.ReadRegister(kInstrumentPrefix, 16).Ok());
}

TEST_F(SerialAgainstSimulator, PortCanBeClosedAndOpenedAgainBetweenConversations) {
    Connect();
    port_.Close();
    EXPECT_FALSE(channel_.ReadRegister(kInstrumentPrefix, 16).Ok());
    ASSERT_TRUE(port_.Open(sim_.DevicePath())) << port_.LastError().toStdString();
    const TransactionResult result = channel_.ReadRegister(kInstrumentPrefix, 16);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.Value(), DemoRegister(demo_, 16));
}

TEST(QtSerialPortControlErrors, ClosedPortReportsInsteadOfThrowing) {
    QtSerialPortControl port;
    const std::uint8_t byte = 0;
    std::uint8_t into = 0;
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.Write(&byte, 1));
    EXPECT_FALSE(port.InCount());
    EXPECT_FALSE(port.Read(&into, 1));
    EXPECT_FALSE(port.WaitForInput(1));
    EXPECT_TRUE(port.DiscardInput());
    EXPECT_TRUE(port.LastError().contains(QStringLiteral("not open")));
}

TEST(QtSerialPortControlErrors, MissingDeviceAndBadNamesAreNamed) {
    QTemporaryDir devices;
    ASSERT_TRUE(devices.isValid());
    QtSerialPortControl port(devices.path());
    EXPECT_FALSE(port.Open(QStringLiteral("COM3")));
    EXPECT_TRUE(port.LastError().contains(devices.path() + QStringLiteral("/ttyUSB2")))
        << port.LastError().toStdString();
    EXPECT_TRUE(port.LastError().contains(QStringLiteral("does not exist")));

    EXPECT_FALSE(port.Open(QStringLiteral("COM0")));
    EXPECT_TRUE(port.LastError().contains(QStringLiteral("not a serial port name")));

    EXPECT_FALSE(port.SetSettings(QStringLiteral("115200,n,9,1")));
    EXPECT_FALSE(port.LastError().isEmpty());
}

TEST(QtSerialPortControlErrors, FileThatIsNoTerminalIsRefused) {
    QTemporaryDir devices;
    ASSERT_TRUE(devices.isValid());
    QFile plain(devices.filePath(QStringLiteral("ttyUSB0")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    QtSerialPortControl port(devices.path());
    EXPECT_FALSE(port.Open(QStringLiteral("COM1")));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.LastError().isEmpty());
}

}  // namespace
}  // namespace quellon
