// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/frame_builders.h"
#include "protocol/instrument_channel.h"
#include "protocol/scripted_serial_port.h"

namespace quellon {
namespace {

using test::AckErrorFrame;
using test::AnswerFrame;
using test::ScriptedReply;
using test::ScriptedSerialPort;
using test::WithBadCrc;
using Bytes = std::vector<std::uint8_t>;

// A channel on a scripted port, timed by the port's own clock.
struct ChannelOnScript {
    explicit ChannelOnScript(std::vector<ScriptedReply> script, bool open = true)
        : Port(std::move(script), open),
          Channel(
              Port, [this] { return ++StopChecks > StopAfterChecks; },
              [this] { return Port.Now(); }) {}
    ScriptedSerialPort Port;
    int StopChecks = 0;
    int StopAfterChecks = 1 << 30;  // the stop check answers true after this many calls
    InstrumentChannel Channel;
};

ScriptedReply Reply(Bytes bytes, int afterMs = 0) {
    return {std::move(bytes), afterMs, false};
}
ScriptedReply Silence() {
    return {};
}
ScriptedReply Unplug() {
    return {{}, 0, true};
}

std::vector<ScriptedReply> Repeat(const ScriptedReply& reply, int times) {
    std::vector<ScriptedReply> replies(static_cast<std::size_t>(times), reply);
    return replies;
}

std::vector<ScriptedReply> Concat(std::initializer_list<std::vector<ScriptedReply>> parts) {
    std::vector<ScriptedReply> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// --- Waiting for one answer -------------------------------------------------

TEST(WaitForAnswer, ExactlyThirteenBytesAreTakenAndTheirCrcFieldNoted) {
    const Bytes answer = AnswerFrame(0x01020304);
    ChannelOnScript s({Reply(answer, 3)});
    s.Channel.SendFrame({});

    const AnswerWait wait = s.Channel.WaitForAnswer(200);
    EXPECT_EQ(wait.End, WaitEnd::AnswerIn);
    EXPECT_EQ(Bytes(wait.Answer.begin(), wait.Answer.begin() + 13), answer);
    EXPECT_EQ(s.Port.Waiting(), 0u);
    // Returned when the answer was in, not at the timeout.
    EXPECT_LT(s.Port.Elapsed().count(), 10);
}

TEST(WaitForAnswer, TwelveBytesAreNoAnswerAndStayQueued) {
    Bytes partial = AnswerFrame(7);
    partial.pop_back();
    ChannelOnScript s({Reply(partial)});
    s.Channel.SendFrame({});

    EXPECT_EQ(s.Channel.WaitForAnswer(50).End, WaitEnd::TooFew);
    EXPECT_EQ(s.Port.Waiting(), 12u);
    // Waited the whole time, pumping events between short slices.
    EXPECT_GE(s.Port.Elapsed().count(), 50);
    EXPECT_LE(s.Port.Elapsed().count(), 50 + InstrumentChannel::kWaitSliceMs);
    EXPECT_GE(s.StopChecks, 50 / InstrumentChannel::kWaitSliceMs);
}

TEST(WaitForAnswer, MoreThanThirteenBytesLeaveTheRestQueued) {
    Bytes twoAnswers = AnswerFrame(1);
    const Bytes second = AnswerFrame(2);
    twoAnswers.insert(twoAnswers.end(), second.begin(), second.begin() + 7);
    ChannelOnScript s({Reply(twoAnswers)});
    s.Channel.SendFrame({});

    const AnswerWait wait = s.Channel.WaitForAnswer(200);
    EXPECT_EQ(wait.End, WaitEnd::AnswerIn);
    EXPECT_EQ(wait.Answer[9], 1);
    EXPECT_EQ(s.Port.Waiting(), 7u);
}

TEST(WaitForAnswer, AnswerCompletingJustAsTheTimeRunsOutIsAccepted) {
    ChannelOnScript s({Reply(AnswerFrame(9), 100)});
    s.Channel.SendFrame({});
    EXPECT_EQ(s.Channel.WaitForAnswer(100).End, WaitEnd::AnswerIn);
}

TEST(WaitForAnswer, PortErrorEndsTheWaitAsAPortFailure) {
    ChannelOnScript s({Unplug()});
    s.Channel.SendFrame({});
    EXPECT_EQ(s.Channel.WaitForAnswer(100).End, WaitEnd::PortFailed);
}

TEST(SendFrame, StaleInputIsDroppedBeforeTheRequest) {
    ChannelOnScript s({Reply(AnswerFrame(5))});
    s.Port.QueueNow(AnswerFrame(4));
    s.Channel.SendFrame({});
    const AnswerWait wait = s.Channel.WaitForAnswer(200);
    ASSERT_EQ(wait.End, WaitEnd::AnswerIn);
    EXPECT_EQ(wait.Answer[9], 5);
}

TEST(SendFrame, WriteFailureOnAClosedPortIsReportedAndReturns) {
    ChannelOnScript s({}, false);
    EXPECT_FALSE(s.Channel.SendFrame({}));
    EXPECT_EQ(s.Port.Written.size(), 1u);
}

// --- Request frames ------------------------------------------------------------

struct RequestCase {
    const char* Name;
    char Kind;  // 'R'ead, 'P'oll, 'W'rite
    std::uint16_t Reg;
    std::uint32_t Value;
    Bytes Wire;
};

class RequestFrame : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestFrame, EachAttemptSendsTheCompleteRequest) {
    const RequestCase& c = GetParam();
    ChannelOnScript s({Silence(), Reply(AnswerFrame(0))});
    if (c.Kind == 'W') {
        s.Channel.WriteRegister(kInstrumentPrefix, c.Reg, c.Value);
    } else if (c.Kind == 'P') {
        s.Channel.PollRegister(kInstrumentPrefix, c.Reg);
    } else {
        s.Channel.ReadRegister(kInstrumentPrefix, c.Reg);
    }
    ASSERT_EQ(s.Port.Written.size(), 2u);
    EXPECT_EQ(s.Port.Written[0], c.Wire);
    EXPECT_EQ(s.Port.Written[1], c.Wire);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RequestFrame,
                         ::testing::Values(RequestCase{"ReadRegister5",
                                                       'R',
                                                       5,
                                                       0,
                                                       {0x30, 0x31, 0x50, 0x4C, 0x00, 0x05, 0, 0, 0,
                                                        0, 0xE7, 0x3A, 0x0D}},
                                           RequestCase{"PollRegister16",
                                                       'P',
                                                       16,
                                                       0,
                                                       {0x30, 0x31, 0x50, 0x4C, 0x00, 0x10, 0, 0, 0,
                                                        0, 0x61, 0x21, 0x0D}},
                                           RequestCase{"WriteTime123045",
                                                       'W',
                                                       5,
                                                       12 * 65536 + 30 * 256 + 45,
                                                       {0x30, 0x31, 0x70, 0x4C, 0x00, 0x05, 0x00,
                                                        0x0C, 0x1E, 0x2D, 0x23, 0xEB, 0x0D}}),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(RequestFrame, WriteSendsAllFourValueBytesMostSignificantFirst) {
    ChannelOnScript s({Reply(AnswerFrame(0xFEDCBA98, 'p'))});
    EXPECT_EQ(s.Channel.WriteRegister(kInstrumentPrefix, 0x1234, 0xFEDCBA98).Value(), 0xFEDCBA98u);
    const Bytes& sent = s.Port.Written.at(0);
    EXPECT_EQ(Bytes(sent.begin() + 4, sent.begin() + 10),
              (Bytes{0x12, 0x34, 0xFE, 0xDC, 0xBA, 0x98}));
}

// --- Transactions --------------------------------------------------------------

struct TransactionCase {
    const char* Name;
    char Kind;  // 'R'ead, 'P'oll, 'W'rite
    std::vector<ScriptedReply> Script;
    std::uint32_t Value;
    bool Ok;
    std::size_t Sends;
    int NoAnswer, CrcErrors, AckErrors;
    bool PortOpen = true;
    Bytes StaleBefore = {};
};

class Transaction : public ::testing::TestWithParam<TransactionCase> {};

TEST_P(Transaction, ValueResultAndAttemptsFollowTheScript) {
    const TransactionCase& c = GetParam();
    ChannelOnScript s(c.Script, c.PortOpen);
    s.Port.QueueNow(c.StaleBefore);

    const auto transact = [&] {
        switch (c.Kind) {
            case 'P':
                return s.Channel.PollRegister(kInstrumentPrefix, 5);
            case 'W':
                return s.Channel.WriteRegister(kInstrumentPrefix, 5, 0x000C1E2D);
            default:
                return s.Channel.ReadRegister(kInstrumentPrefix, 16);
        }
    };
    const TransactionResult result = transact();

    EXPECT_EQ(result.Ok() ? result.Value() : 0, c.Value);
    EXPECT_EQ(result.Ok(), c.Ok);
    EXPECT_EQ(s.Port.Written.size(), c.Sends);
    EXPECT_EQ(result.Attempts().NoAnswer, c.NoAnswer);
    EXPECT_EQ(result.Attempts().CrcError, c.CrcErrors);
    EXPECT_EQ(result.Attempts().AckError, c.AckErrors);
    if (!result.Ok()) {
        // The kind whose limit was reached names the failure; none did when the port failed.
        const AttemptCounts& attempts = result.Attempts();
        const TransactionFailure expected =
            attempts.NoAnswer == kNoAnswerLimit   ? TransactionFailure::NoAnswer
            : attempts.CrcError == kCrcErrorLimit ? TransactionFailure::CrcError
            : attempts.AckError == kAckErrorLimit ? TransactionFailure::AckError
                                                  : TransactionFailure::PortFailed;
        EXPECT_EQ(result.Failure(), expected);
    }
    if (!c.PortOpen) {
        EXPECT_EQ(s.Port.WaitCalls, 0) << "a failed send must not be followed by a wait";
    }
}

const Bytes kGood = AnswerFrame(0x12345678);

INSTANTIATE_TEST_SUITE_P(
    Script, Transaction,
    ::testing::Values(
        TransactionCase{"FirstAnswer", 'R', {Reply(kGood)}, 0x12345678, true, 1, 0, 0, 0},
        TransactionCase{
            "AllOnes", 'R', {Reply(AnswerFrame(0xFFFFFFFF))}, 0xFFFFFFFF, true, 1, 0, 0, 0},
        TransactionCase{"Zero", 'R', {Reply(AnswerFrame(0))}, 0, true, 1, 0, 0, 0},
        TransactionCase{"TwoSilencesThenAnswer", 'R',
                        Concat({Repeat(Silence(), 2), {Reply(kGood)}}), 0x12345678, true, 3, 2, 0,
                        0},
        TransactionCase{"ThreeSilencesFail", 'R', Repeat(Silence(), 3), 0, false, 3, 3, 0, 0},
        TransactionCase{"FourBadCrcThenAnswer", 'R',
                        Concat({Repeat(Reply(WithBadCrc(kGood)), 4), {Reply(kGood)}}), 0x12345678,
                        true, 5, 0, 4, 0},
        TransactionCase{"FiveBadCrcFail", 'R', Repeat(Reply(WithBadCrc(kGood)), 5), 0, false, 5, 0,
                        5, 0},
        TransactionCase{"FiveAckErrorsFail", 'R', Repeat(Reply(AckErrorFrame()), 5), 0, false, 5, 0,
                        0, 5},
        TransactionCase{"FiveAckErrorsFailAWriteToo", 'W', Repeat(Reply(AckErrorFrame()), 5), 0,
                        false, 5, 0, 0, 5},
        // "A" "K" with a damaged CRC is a CRC error: the fifth "A" "K" here
        // would otherwise end the transaction before the good answer.
        TransactionCase{"AckErrorWithBadCrcCountsAsCrcError", 'R',
                        Concat({Repeat(Reply(AckErrorFrame()), 4),
                                {Reply(WithBadCrc(AckErrorFrame())), Reply(kGood)}}),
                        0x12345678, true, 6, 0, 1, 4},
        TransactionCase{"MixedTwoFourFourThenEleventhAnswers", 'R',
                        Concat({Repeat(Silence(), 2),
                                Repeat(Reply(WithBadCrc(kGood)), 4),
                                Repeat(Reply(AckErrorFrame()), 4),
                                {Reply(kGood)}}),
                        0x12345678, true, 11, 2, 4, 4},
        TransactionCase{"MixedTwoFourFourThenEleventhSilentFails", 'R',
                        Concat({Repeat(Reply(AckErrorFrame()), 4),
                                Repeat(Silence(), 2),
                                Repeat(Reply(WithBadCrc(kGood)), 4),
                                {Silence(), Reply(kGood)}}),
                        0, false, 11, 3, 4, 4},
        TransactionCase{
            "ClosedPortOneSendNoWait", 'R', {Reply(kGood)}, 0, false, 1, 0, 0, 0, false},
        TransactionCase{
            "UnpluggedDuringWaitFailsAtOnce", 'R', {Unplug(), Reply(kGood)}, 0, false, 1, 0, 0, 0},
        TransactionCase{"StaleAnswerBeforeRequestIsIgnored",
                        'R',
                        {Reply(kGood)},
                        0x12345678,
                        true,
                        1,
                        0,
                        0,
                        0,
                        true,
                        AnswerFrame(0x0BAD0BAD)},
        TransactionCase{"PartialAnswerIsDroppedBeforeTheRetry",
                        'R',
                        {Reply(Bytes(kGood.begin(), kGood.begin() + 12)), Reply(kGood)},
                        0x12345678,
                        true,
                        2,
                        1,
                        0,
                        0},
        // An answer after 150 ms misses the poll's first wait and is taken
        // during the second; a read waits long enough for it.
        TransactionCase{"PollWaitsOnlyAHundredMilliseconds",
                        'P',
                        {Reply(kGood, 150), Silence(), Silence()},
                        0x12345678,
                        true,
                        2,
                        1,
                        0,
                        0},
        TransactionCase{"ReadWaitsTwoHundredMilliseconds",
                        'R',
                        {Reply(kGood, 150)},
                        0x12345678,
                        true,
                        1,
                        0,
                        0,
                        0},
        TransactionCase{"WriteWaitsTwoHundredMilliseconds",
                        'W',
                        {Reply(kGood, 190)},
                        0x12345678,
                        true,
                        1,
                        0,
                        0,
                        0}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(Transaction, SilentInstrumentCostsThreeFullWaits) {
    ChannelOnScript read(Repeat(Silence(), 3));
    read.Channel.ReadRegister(kInstrumentPrefix, 16);
    EXPECT_GE(read.Port.Elapsed().count(), 3 * 200);
    EXPECT_LE(read.Port.Elapsed().count(), 3 * (200 + InstrumentChannel::kWaitSliceMs));

    ChannelOnScript poll(Repeat(Silence(), 3));
    poll.Channel.PollRegister(kInstrumentPrefix, 5);
    EXPECT_GE(poll.Port.Elapsed().count(), 3 * 100);
    EXPECT_LE(poll.Port.Elapsed().count(), 3 * (100 + InstrumentChannel::kWaitSliceMs));
}

}  // namespace
}  // namespace quellon

namespace quellon {
namespace {

// --- Answers that belong to another request -----------------------------------

Bytes Answer(std::uint16_t reg, std::uint32_t value) {
    return AnswerFrame(value, 'P', 'L', reg);
}

Bytes Joined(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct SequenceCase {
    const char* Name;
    std::vector<ScriptedReply> Script;  // for the requests of registers 16, 17, 18
};

// Each case reads registers 16..18 (values 0x1600.., 0x1700.., 0x1800..) and
// must get each register's own value or a failure, never a neighbour's.
TEST(AnswerMatching, NoRegisterIsGivenAnotherRequestsAnswer) {
    const std::vector<SequenceCase> cases = {
        // The first attempt's answer comes 5 ms after its wait, just after the
        // retry went out; the retry's own answer follows 3 ms later.
        {"late answer, retried, echoing",
         {Reply(Answer(16, 0x16000001), 205), Reply(Answer(16, 0x16000001), 8),
          Reply(Answer(17, 0x17000001), 1), Reply(Answer(18, 0x18000001), 1)}},
        // The same from an instrument that does not echo: only the quiet period
        // after the retry keeps the second answer away from register 17.
        {"late answer, retried, no echo",
         {Reply(Answer(0, 0x16000001), 205), Reply(Answer(0, 0x16000001), 8),
          Reply(Answer(0, 0x17000001), 1), Reply(Answer(0, 0x18000001), 1)}},
        // An answer to register 16 that reaches the line only after the request
        // for register 17 went out, right before 17's own answer.
        {"stale answer within the next wait",
         {Reply(Answer(16, 0x16000001), 1),
          Reply(Joined(Answer(16, 0x16000001), Answer(17, 0x17000001)), 1),
          Reply(Answer(18, 0x18000001), 1)}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ChannelOnScript s(c.Script);
        for (std::uint16_t reg = 16; reg <= 18; ++reg) {
            const TransactionResult result = s.Channel.ReadRegister(kInstrumentPrefix, reg);
            ASSERT_TRUE(result.Ok()) << "register " << reg;
            EXPECT_EQ(result.Value() >> 24, static_cast<std::uint32_t>(reg - 16 + 0x16))
                << "register " << reg;
        }
    }
}

struct ReconnectCase {
    const char* Name;
    int StopAfterChecks;                // while register 16 is read
    std::vector<ScriptedReply> Script;  // for the requests of registers 16, 17, 18
};

// Register 16 is read, its request's answer is still on the way when the port
// is opened anew, and it arrives as the new connection's first answer: it must
// neither be taken for register 17 nor make the connection count as one whose
// instrument does not echo (which would take every later answer unchecked).
TEST(AnswerMatching, AnAnswerOwedFromBeforeAReconnectIsNotTheFirstAnswerOfTheNewConnection) {
    const std::vector<ReconnectCase> cases = {
        // A stop while waiting; the answer comes 30 ms after the request.
        {"stopped while its answer was on the way",
         2,
         {Reply(Answer(16, 0x16000001), 30), Reply(Answer(17, 0x17000001), 40),
          Reply(Answer(18, 0x18000001), 1)}},
        // The first attempt's answer is late and taken by the retry; the
        // retry's own answer comes after the quiet period.
        {"retried, the retry's answer after the quiet period",
         1 << 30,
         {Reply(Answer(16, 0x16000001), 205), Reply(Answer(16, 0x16000001), 40),
          Reply(Answer(17, 0x17000001), 30), Reply(Answer(18, 0x18000001), 1)}},
    };
    for (const ReconnectCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ChannelOnScript s(c.Script);
        s.StopAfterChecks = c.StopAfterChecks;
        s.Channel.ReadRegister(kInstrumentPrefix, 16);
        s.StopAfterChecks = 1 << 30;
        s.Port.Close();
        ASSERT_TRUE(s.Port.Open(QStringLiteral("again")));
        s.Channel.NewConnection();

        for (std::uint16_t reg = 17; reg <= 18; ++reg) {
            const TransactionResult result = s.Channel.ReadRegister(kInstrumentPrefix, reg);
            ASSERT_TRUE(result.Ok()) << "register " << reg;
            EXPECT_EQ(result.Value() >> 24, static_cast<std::uint32_t>(reg - 16 + 0x16))
                << "register " << reg;
        }
    }
}

TEST(AnswerMatching, StaleAnswersAreDroppedOnlyOnceTheInstrumentHasEchoed) {
    // An instrument whose answers carry another register is read as before.
    ChannelOnScript silent({Reply(Answer(99, 7), 1)});
    const TransactionResult fromSilent = silent.Channel.ReadRegister(kInstrumentPrefix, 16);
    ASSERT_TRUE(fromSilent.Ok());
    EXPECT_EQ(fromSilent.Value(), 7u);

    // Once answers echo, a foreign one is dropped and its time counts against
    // the attempt: with nothing else coming, the attempt times out.
    ChannelOnScript echoing(
        {Reply(Answer(16, 1), 1), Reply(Answer(99, 7), 1), Silence(), Silence()});
    echoing.Channel.ReadRegister(kInstrumentPrefix, 16);
    const TransactionResult foreign = echoing.Channel.ReadRegister(kInstrumentPrefix, 17);
    ASSERT_FALSE(foreign.Ok());
    EXPECT_EQ(foreign.Failure(), TransactionFailure::NoAnswer);
    EXPECT_EQ(foreign.Attempts().NoAnswer, kNoAnswerLimit);
    EXPECT_EQ(foreign.Attempts().StaleAnswers, 1);

    // A new connection may be another instrument: it is judged afresh.
    ChannelOnScript reconnected({Reply(Answer(16, 1), 1), Reply(Answer(99, 7), 1)});
    reconnected.Channel.ReadRegister(kInstrumentPrefix, 16);
    reconnected.Channel.NewConnection();
    const TransactionResult afterReconnect =
        reconnected.Channel.ReadRegister(kInstrumentPrefix, 17);
    ASSERT_TRUE(afterReconnect.Ok());
    EXPECT_EQ(afterReconnect.Value(), 7u);
}

TEST(Stop, AWaitingTransactionEndsAtTheNextSliceWithoutRetrying) {
    ChannelOnScript s(Repeat(Silence(), 3));
    s.StopAfterChecks = 4;
    const TransactionResult stopped = s.Channel.ReadRegister(kInstrumentPrefix, 16);
    ASSERT_FALSE(stopped.Ok());
    EXPECT_EQ(stopped.Failure(), TransactionFailure::Stopped);
    EXPECT_EQ(s.Port.Written.size(), 1u);
    EXPECT_LE(s.Port.Elapsed().count(), 5 * InstrumentChannel::kWaitSliceMs);

    // The next transaction is not stopped by the last one's stop alone.
    s.StopAfterChecks = 1 << 30;
    const TransactionResult next = s.Channel.ReadRegister(kInstrumentPrefix, 16);
    EXPECT_TRUE(next.Ok() || next.Failure() != TransactionFailure::Stopped);
}

}  // namespace
}  // namespace quellon
