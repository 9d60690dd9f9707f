// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "protocol/instrument_channel.h"
#include "protocol/qt_serial_port_control.h"
#include "support/sim_process.h"

namespace quellon {
namespace {

struct SimRun {
    int ExitCode;
    QString Out;
    QString Err;
};

SimRun RunSim(const QStringList& args) {
    QProcess process;
    process.start(test::SimProcess::Program(), args);
    EXPECT_TRUE(process.waitForFinished(10000));
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

TEST(SimProgram, HelpExplainsTheOptions) {
    const SimRun run = RunSim({QStringLiteral("--help")});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Out.contains(QStringLiteral("--line-baud")));
    EXPECT_TRUE(run.Out.contains(QStringLiteral("no answer")));
}

TEST(SimProgram, UnusableArgumentsEndWithAMessage) {
    const SimRun badOption = RunSim({QStringLiteral("--bad-crc"), QStringLiteral("zero")});
    EXPECT_EQ(badOption.ExitCode, 2);
    EXPECT_TRUE(badOption.Err.contains(QStringLiteral("--bad-crc")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1000, '\x11'));
    file.close();
    const SimRun shortFile = RunSim({path});
    EXPECT_EQ(shortFile.ExitCode, 1);
    EXPECT_TRUE(shortFile.Out.isEmpty()) << "no device path for a refused memory";
    EXPECT_TRUE(shortFile.Err.contains(QStringLiteral("65536"))) << shortFile.Err.toStdString();
}

TEST(SimProgram, ServesADataFileAndEndsCleanlyOnSigterm) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image.bin"));
    QByteArray image(65536, '\0');
    for (int i = 0; i < image.size(); ++i) {
        image[i] = static_cast<char>((i * 13) ^ (i >> 8));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(image);
    file.close();

    test::SimProcess sim;
    ASSERT_TRUE(sim.Start({path})) << sim.Error().toStdString();
    QtSerialPortControl port;
    ASSERT_TRUE(port.Open(sim.DevicePath())) << port.LastError().toStdString();
    InstrumentChannel channel(port, {});
    auto byte = [&](int at) { return std::uint32_t{static_cast<std::uint8_t>(image[at])}; };
    for (const int j : {0, 1, 4095, 16382}) {
        const std::uint32_t expected =
            byte(4 * j) | byte(4 * j + 1) << 8 | byte(4 * j + 2) << 16 | byte(4 * j + 3) << 24;
        const TransactionResult result =
            channel.ReadRegister(kInstrumentPrefix, static_cast<std::uint16_t>(16 + j));
        ASSERT_TRUE(result.Ok()) << "register " << 16 + j;
        EXPECT_EQ(result.Value(), expected) << "register " << 16 + j;
    }
    port.Close();

    sim.Stop();
    EXPECT_FALSE(sim.IsRunning());
    EXPECT_EQ(sim.ExitCode(), 0);
}

}  // namespace
}  // namespace quellon
