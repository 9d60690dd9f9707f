// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCoreApplication>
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
        ASSERT_TRUE(sim.Start(simArguments)) << sim.Error().toStdString();
        ASSERT_TRUE(port.SetSettings(QStringLiteral("115200,n,8,1")));
        ASSERT_TRUE(port.Open(sim.DevicePath())) << port.LastError().toStdString();
    }

    test::SimProcess sim;
    QtSerialPortControl port;
    int stopChecks = 0;
    InstrumentChannel channel{port, [this] {
                                  ++stopChecks;
                                  return false;
                              }};
    const std::vector<std::uint8_t> demo = BuildDemoMemory();
};

TEST_F(SerialAgainstSimulator, ReadsTheDemoMemoryRegisterByRegister) {
    Connect();
    EXPECT_FALSE(port.LowLatency()) << "a pseudo-terminal has no low-latency setting";
    for (int reg = kFirstDataRegister; reg < kFirstDataRegister + 300; ++reg) {
        const std::uint32_t value =
            channel.ReadRegister(kInstrumentPrefix, static_cast<std::uint16_t>(reg));
        ASSERT_TRUE(channel.TransferOk) << "register " << reg;
        ASSERT_EQ(value, DemoRegister(demo, reg)) << "register " << reg;
    }
    // Past the stored series the memory reads as all ones, outside it as 0.
    EXPECT_EQ(channel.ReadRegister(kInstrumentPrefix, 16398), 0xFFFFFFFFu);
    EXPECT_TRUE(channel.TransferOk);
    EXPECT_EQ(channel.ReadRegister(kInstrumentPrefix, 16399), 0u);
    EXPECT_TRUE(channel.TransferOk);
    EXPECT_GT(stopChecks, 0);
}

TEST_F(SerialAgainstSimulator, FaultsOnTheLineAreRetriedAndNeverShiftValues) {
    Connect({QStringLiteral("--bad-crc"), QStringLiteral("3"), QStringLiteral("--no-answer"),
             QStringLiteral("5"), QStringLiteral("--ack-error"), QStringLiteral("7")});
    int retried = 0;
    for (int reg = kFirstDataRegister; reg < kFirstDataRegister + 40; ++reg) {
        const std::uint32_t value =
            channel.ReadRegister(kInstrumentPrefix, static_cast<std::uint16_t>(reg));
        ASSERT_TRUE(channel.TransferOk) << "register " << reg;
        ASSERT_EQ(value, DemoRegister(demo, reg)) << "register " << reg;
        retried += channel.NoAnswerCount + channel.CrcErrorCount + channel.AckErrorCount;
    }
    EXPECT_GT(retried, 10);
}

TEST_F(SerialAgainstSimulator, ClockCanBeSetAndKeepsRunning) {
    Connect();
    const std::uint32_t time = 12 * 65536 + 30 * 256 + 45;
    channel.WriteRegister(kInstrumentPrefix, kClockTimeRegister, time);
    ASSERT_TRUE(channel.TransferOk);
    channel.WriteRegister(kInstrumentPrefix, kClockDateRegister, 7 * 65536 + 9 * 256 + 12);
    ASSERT_TRUE(channel.TransferOk);

    const std::uint32_t readTime = channel.PollRegister(kInstrumentPrefix, kClockTimeRegister);
    ASSERT_TRUE(channel.TransferOk);
    EXPECT_EQ(readTime >> 8, time >> 8);
    EXPECT_GE(readTime & 0xFF, 45u);
    EXPECT_LE(readTime & 0xFF, 59u);
    EXPECT_EQ(channel.PollRegister(kInstrumentPrefix, kClockDateRegister),
              7u * 65536 + 9 * 256 + 12);
    EXPECT_TRUE(channel.TransferOk);

    // An impossible time is refused with "A" "K" and changes nothing.
    channel.WriteRegister(kInstrumentPrefix, kClockTimeRegister, 25 * 65536);
    EXPECT_FALSE(channel.TransferOk);
    EXPECT_EQ(channel.AckErrorCount, kAckErrorLimit);
    EXPECT_EQ(channel.PollRegister(kInstrumentPrefix, kClockTimeRegister) >> 8, time >> 8);
}

TEST_F(SerialAgainstSimulator, KilledSimulatorFailsTheNextTransactionAtOnce) {
    Connect();
    channel.ReadRegister(kInstrumentPrefix, 16);
    ASSERT_TRUE(channel.TransferOk);

    sim.Kill();
    channel.ReadRegister(kInstrumentPrefix, 17);
    EXPECT_FALSE(channel.TransferOk);
    EXPECT_TRUE(channel.SerialFault);
    EXPECT_EQ(channel.NoAnswerCount + channel.CrcErrorCount + channel.AckErrorCount, 0)
        << "no retries after the port is gone";
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(port.LastError().contains(QStringLiteral("gone")))
        << port.LastError().toStdString();
}

TEST_F(SerialAgainstSimulator, LineClosedBySimulatorEndsTheTransactionAsFailed) {
    Connect({QStringLiteral("--close-after"), QStringLiteral("3")});
    for (int reg = 16; reg < 19; ++reg) {
        channel.ReadRegister(kInstrumentPrefix, static_cast<std::uint16_t>(reg));
        ASSERT_TRUE(channel.TransferOk) << "register " << reg;
    }
    channel.ReadRegister(kInstrumentPrefix, 19);
    EXPECT_FALSE(channel.TransferOk);
    EXPECT_TRUE(channel.SerialFault);
    EXPECT_EQ(channel.NoAnswerCount, 0) << "the hang-up ends the wait, not the timeout";
    ASSERT_TRUE(sim.WaitForExit(5000));
    EXPECT_EQ(sim.ExitCode(), 0);
}

TEST_F(SerialAgainstSimulator, StaleBytesOnTheLineDoNotShiftTheNextAnswer) {
    Connect();
    // The simulator ignores garbage it cannot frame; an answer nobody waited
    // for is already in our input queue when the next request goes out.
    const std::uint8_t foreign[] = {0x30, 0x31, 0x50, 0x4C, 0x00, 0x10, 0,
                                    0,    0,    0,    0x61, 0x21, 0x0D};
    ASSERT_TRUE(port.Write(foreign, 13));
    for (int i = 0; i < 50 && port.InCount().value_or(0) < 13; ++i) {
        ASSERT_TRUE(port.WaitForInput(20));
    }
    ASSERT_EQ(port.InCount(), 13);
    EXPECT_EQ(channel.ReadRegister(kInstrumentPrefix, 17), DemoRegister(demo, 17));
    EXPECT_TRUE(channel.TransferOk);
}

TEST_F(SerialAgainstSimulator, SecondOpenOfTheSamePortReportsItBusy) {
    Connect();
    QtSerialPortControl second;
    EXPECT_FALSE(second.Open(sim.DevicePath()));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_TRUE(second.LastError().contains(QStringLiteral("busy")))
        << second.LastError().toStdString();
    // The first user is not disturbed.
    channel.ReadRegister(kInstrumentPrefix, 16);
    EXPECT_TRUE(channel.TransferOk);
}

TEST_F(SerialAgainstSimulator, PortCanBeClosedAndOpenedAgainBetweenConversations) {
    Connect();
    port.Close();
    channel.ReadRegister(kInstrumentPrefix, 16);
    EXPECT_FALSE(channel.TransferOk);
    ASSERT_TRUE(port.Open(sim.DevicePath())) << port.LastError().toStdString();
    EXPECT_EQ(channel.ReadRegister(kInstrumentPrefix, 16), DemoRegister(demo, 16));
    EXPECT_TRUE(channel.TransferOk);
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
