// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "protocol/instrument_channel.h"
#include "protocol/qt_serial_port_control.h"
#include "support/quellon_run.h"
#include "support/sim_process.h"

namespace quellon {
namespace {

using test::RunQuellonInEnglish;

// quellon set-clock against the simulator, whose clock the test reads and
// writes through the protocol between the runs.
class SetClockCommandTest : public ::testing::Test {
protected:
    void StartSim(const QStringList& arguments = {}) {
        ASSERT_TRUE(sim_.Start(arguments)) << sim_.Error().toStdString();
    }

    // A conversation with the simulator; the port is closed again at the end
    // so that the command can open it.
    template <typename Talk>
    void WithInstrument(Talk talk) {
        QtSerialPortControl port;
        ASSERT_TRUE(port.SetSettings(QStringLiteral("115200,n,8,1")));
        ASSERT_TRUE(port.Open(sim_.DevicePath())) << port.LastError().toStdString();
        InstrumentChannel channel(port, {});
        talk(channel);
        port.Close();
    }

    // The instrument's clock as a local date and time.
    std::optional<QDateTime> InstrumentClock() {
        std::optional<QDateTime> clock;
        WithInstrument([&](InstrumentChannel& channel) {
            const TransactionResult timePoll =
                channel.PollRegister(kInstrumentPrefix, kClockTimeRegister);
            ASSERT_TRUE(timePoll.Ok());
            const TransactionResult datePoll =
                channel.PollRegister(kInstrumentPrefix, kClockDateRegister);
            ASSERT_TRUE(datePoll.Ok());
            const std::uint32_t time = timePoll.Value();
            const std::uint32_t date = datePoll.Value();
            clock =
                QDateTime(QDate(2000 + static_cast<int>(date & 0xFF),
                                static_cast<int>((date >> 8) & 0xFF), static_cast<int>(date >> 16)),
                          QTime(static_cast<int>(time >> 16), static_cast<int>((time >> 8) & 0xFF),
                                static_cast<int>(time & 0xFF)));
        });
        return clock;
    }

    test::SimProcess sim_;
};

TEST_F(SetClockCommandTest, InstrumentClockFollowsThePcClock) {
    StartSim();
    // A clock far from the PC's first, so that only the command can bring it back.
    WithInstrument([](InstrumentChannel& channel) {
        ASSERT_TRUE(
            channel.WriteRegister(kInstrumentPrefix, kClockTimeRegister, 1 * 65536 + 2 * 256 + 3)
                .Ok());
        ASSERT_TRUE(
            channel.WriteRegister(kInstrumentPrefix, kClockDateRegister, 4 * 65536 + 5 * 256 + 6)
                .Ok());
    });
    const std::optional<QDateTime> before = InstrumentClock();
    ASSERT_TRUE(before && before->date() == QDate(2006, 5, 4));

    const test::QuellonRun run = RunQuellonInEnglish({"set-clock", "--port", sim_.DevicePath()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains("set the instrument's clock on")) << run.Out.toStdString();

    const std::optional<QDateTime> after = InstrumentClock();
    ASSERT_TRUE(after && after->isValid());
    const qint64 off = after->secsTo(QDateTime::currentDateTime());
    EXPECT_LE(std::llabs(off), 2) << after->toString(Qt::ISODate).toStdString();
}

struct RefusalCase {
    const char* Name;
    QStringList SimArguments;
    const char* Says;  // what the message must tell
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.Name;
}

class SetClockRefused : public SetClockCommandTest,
                        public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SetClockRefused, MessageTellsWhatWasNotSet) {
    StartSim(GetParam().SimArguments);
    const test::QuellonRun run = RunQuellonInEnglish({"set-clock", "--port", sim_.DevicePath()});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains(GetParam().Says)) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Instruments, SetClockRefused,
                         ::testing::Values(
                             // The clock poll is answered, then the line closes at the time.
                             RefusalCase{
                                 "TimeNotTaken", {"--close-after", "2"}, "did not take the time"},
                             // The time is taken, then the line closes at the date.
                             RefusalCase{"DateNotTaken", {"--close-after", "3"}, "took the time"},
                             // Every request is answered "A" "K": the instrument is not counted as
                             // connected, so no clock is written.
                             RefusalCase{"Refused", {"--ack-error", "1"}, "refuses the request"},
                             RefusalCase{"Silent", {"--no-answer", "1"}, "does not answer"}),
                         [](const auto& param) { return std::string(param.param.Name); });

class NoInstrument : public ::testing::TestWithParam<const char*> {};

TEST_P(NoInstrument, PortThatDoesNotExistIsNamed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString port = dir.filePath(QStringLiteral("ttyGone"));
    const QString out = dir.filePath(QStringLiteral("read.bin"));
    QStringList arguments{QString::fromLatin1(GetParam()), QStringLiteral("--port"), port};
    if (arguments.first() == QLatin1String("read")) {
        arguments << QStringLiteral("-o") << out;
    }
    const test::QuellonRun run = RunQuellonInEnglish(arguments);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains(port.toLocal8Bit())) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains("does not exist")) << run.Err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

INSTANTIATE_TEST_SUITE_P(Commands, NoInstrument, ::testing::Values("read", "set-clock"));

}  // namespace
}  // namespace quellon
