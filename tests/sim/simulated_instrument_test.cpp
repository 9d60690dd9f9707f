// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/simulated_instrument.h"

namespace quellon {
namespace {

using namespace std::chrono_literals;
using std::chrono::local_days;
using std::chrono::September;

using Body = std::array<std::uint8_t, 10>;

constexpr SimClock::Steady kT0{std::chrono::hours{5}};

SimFrame Request(char c1, char c2, std::uint16_t reg, std::uint32_t value = 0) {
    return MakeFrame({0x30, 0x31, static_cast<std::uint8_t>(c1), static_cast<std::uint8_t>(c2),
                      static_cast<std::uint8_t>(reg >> 8), static_cast<std::uint8_t>(reg),
                      static_cast<std::uint8_t>(value >> 24),
                      static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                      static_cast<std::uint8_t>(value)});
}

std::uint32_t ValueOf(const SimFrame& answer) {
    return std::uint32_t{answer[6]} << 24 | std::uint32_t{answer[7]} << 16 |
           std::uint32_t{answer[8]} << 8 | answer[9];
}

bool IsAckError(const SimFrame& answer) {
    return answer[2] == 'A' && answer[3] == 'K';
}

// An instrument whose memory holds byte i % 251 at position i and whose clock
// shows 07.09.2012 12:30:45 at kT0.
class SimulatedInstrumentTest : public ::testing::Test {
protected:
    static std::vector<std::uint8_t> Memory() {
        std::vector<std::uint8_t> memory(65536);
        for (std::size_t i = 0; i < memory.size(); ++i) {
            memory[i] = static_cast<std::uint8_t>(i % 251);
        }
        return memory;
    }

    SimFrame Ask(const SimFrame& request, SimClock::Steady at = kT0) {
        const SimReply reply = instrument_.Handle(request, at);
        EXPECT_TRUE(reply.Answer.has_value());
        EXPECT_FALSE(reply.CloseLine);
        return reply.Answer.value_or(SimFrame{});
    }

    SimulatedInstrument instrument_{
        Memory(), SimClock(local_days{2012y / September / 7} + 12h + 30min + 45s, kT0), {}};
};

TEST(SimFrames, AnswerFrameOfTheWorkedExample) {
    const SimFrame frame = MakeFrame({0x30, 0x31, 0x50, 0x4C, 0x00, 0x05, 0, 0, 0, 0});
    EXPECT_EQ(frame, (SimFrame{0x30, 0x31, 0x50, 0x4C, 0x00, 0x05, 0, 0, 0, 0, 0xE7, 0x3A, 0x0D}));
    EXPECT_TRUE(IsIntactRequest(frame));
    SimFrame noReturn = frame;
    noReturn[12] = 0x0A;
    EXPECT_FALSE(IsIntactRequest(noReturn));
}

TEST(SimFrames, LineTimeOfRequestAndAnswer) {
    EXPECT_EQ(LineTimeOfTransaction(115200).count(), 26LL * 10 * 1'000'000'000 / 115200);
    EXPECT_EQ(LineTimeOfTransaction(9600), std::chrono::nanoseconds{27'083'333});
    EXPECT_EQ(LineTimeOfTransaction(0).count(), 0);
}

TEST_F(SimulatedInstrumentTest, DataRegistersServeTheMemoryLeastSignificantByteFirst) {
    for (const int reg : {16, 17, 1000, 16398}) {
        const auto at = static_cast<std::uint32_t>(4 * (reg - 16));
        const std::uint32_t expected =
            (at % 251) | ((at + 1) % 251) << 8 | ((at + 2) % 251) << 16 | ((at + 3) % 251) << 24;
        const SimFrame answer = Ask(Request('P', 'L', static_cast<std::uint16_t>(reg)));
        EXPECT_EQ(ValueOf(answer), expected) << "register " << reg;
        // Prefix, command and register are echoed; the answer is intact.
        EXPECT_EQ(answer[2], 'P');
        EXPECT_EQ(answer[4] * 256 + answer[5], reg);
        EXPECT_TRUE(IsIntactRequest(answer));
    }
}

TEST_F(SimulatedInstrumentTest, OtherRegistersReadAsZero) {
    for (const int reg : {0, 4, 7, 15, 16399, 65535}) {
        EXPECT_EQ(ValueOf(Ask(Request('P', 'L', static_cast<std::uint16_t>(reg)))), 0u)
            << "register " << reg;
    }
}

TEST_F(SimulatedInstrumentTest, ClockRunsFromItsStart) {
    EXPECT_EQ(ValueOf(Ask(Request('P', 'L', 5))), 0x000C1E2Du);
    EXPECT_EQ(ValueOf(Ask(Request('P', 'L', 6))), 0x0007090Cu);
    EXPECT_EQ(ValueOf(Ask(Request('P', 'L', 5), kT0 + 90s + 500ms)), 12u * 65536 + 32 * 256 + 15);
}

TEST_F(SimulatedInstrumentTest, WrittenClockKeepsRunningFromTheWrittenValue) {
    const SimFrame written = Ask(Request('p', 'L', 5, 23 * 65536 + 59 * 256 + 58), kT0 + 10s);
    EXPECT_FALSE(IsAckError(written));
    EXPECT_EQ(ValueOf(written), 23u * 65536 + 59 * 256 + 58);
    // Two seconds later the day has changed.
    EXPECT_EQ(ValueOf(Ask(Request('P', 'L', 5), kT0 + 12s)), 0u);
    EXPECT_EQ(ValueOf(Ask(Request('P', 'L', 6), kT0 + 12s)), 8u * 65536 + 9 * 256 + 12);

    EXPECT_EQ(ValueOf(Ask(Request('p', 'L', 6, 29 * 65536 + 2 * 256 + 24), kT0 + 20s)),
              29u * 65536 + 2 * 256 + 24);
    EXPECT_EQ(ValueOf(Ask(Request('P', 'L', 5), kT0 + 20s)), 8u);  // 00:00:08, time kept
}

TEST_F(SimulatedInstrumentTest, RefusedRequestsGetTheAcknowledgeError) {
    const std::vector<std::pair<std::string, SimFrame>> refused{
        {"hour 24", Request('p', 'L', 5, 24 * 65536)},
        {"minute 60", Request('p', 'L', 5, 60 * 256)},
        {"high byte set", Request('p', 'L', 5, 0x01000000)},
        {"31 February", Request('p', 'L', 6, 31 * 65536 + 2 * 256 + 12)},
        {"month 13", Request('p', 'L', 6, 1 * 65536 + 13 * 256 + 12)},
        {"day 0", Request('p', 'L', 6, 0 * 65536 + 1 * 256 + 12)},
        {"write data", Request('p', 'L', 16, 0x12345678)},
        {"unknown command", Request('X', 'L', 16)},
        {"unknown second letter", Request('P', 'X', 16)},
    };
    for (const auto& [name, request] : refused) {
        const SimFrame answer = Ask(request);
        EXPECT_TRUE(IsAckError(answer)) << name;
        EXPECT_TRUE(IsIntactRequest(answer)) << name;
    }
    // Nothing was changed by them.
    EXPECT_EQ(ValueOf(Ask(Request('P', 'L', 5))), 0x000C1E2Du);
    EXPECT_EQ(ValueOf(Ask(Request('P', 'L', 6))), 0x0007090Cu);
    EXPECT_EQ(instrument_.RegisterValue(16, kT0), 0x03020100u);
}

struct FaultCase {
    const char* Name;
    FaultPlan Plan;
    // Per request 1..6: 'a' answer, 's' silent, 'c' bad CRC, 'k' "A" "K",
    // 'K' "A" "K" with a bad CRC, 'l' late, 'x' line closed.
    std::string Expected;
};

class FaultSchedule : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultSchedule, EveryNthRequest) {
    const FaultCase& c = GetParam();
    SimulatedInstrument instrument(std::vector<std::uint8_t>(65536, 0x5A),
                                   SimClock(local_days{2012y / September / 7}, kT0), c.Plan);
    std::string seen;
    for (int i = 0; i < 6; ++i) {
        const SimReply reply = instrument.Handle(Request('P', 'L', 16), kT0);
        if (reply.CloseLine) {
            seen += reply.Answer ? '?' : 'x';
        } else if (!reply.Answer) {
            seen += 's';
        } else if (reply.ExtraDelay.count() > 0) {
            seen += reply.ExtraDelay == c.Plan.LateDelay ? 'l' : '?';
        } else if (IsAckError(*reply.Answer)) {
            seen += IsIntactRequest(*reply.Answer) ? 'k' : 'K';
        } else {
            seen +=
                IsIntactRequest(*reply.Answer) && ValueOf(*reply.Answer) == 0x5A5A5A5A ? 'a' : 'c';
        }
    }
    EXPECT_EQ(seen, c.Expected);
    EXPECT_EQ(instrument.RequestCount(), 6u);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, FaultSchedule,
    ::testing::Values(FaultCase{"None", {}, "aaaaaa"},
                      FaultCase{"NoAnswerEvery2", {.NoAnswerEvery = 2}, "asasas"},
                      FaultCase{"BadCrcEvery3", {.BadCrcEvery = 3}, "aacaac"},
                      FaultCase{"AckErrorEvery4", {.AckErrorEvery = 4}, "aaakaa"},
                      FaultCase{"LateEvery5", {.LateEvery = 5, .LateDelay = 250ms}, "aaaala"},
                      FaultCase{"CloseAfter4", {.CloseAfter = 4}, "aaaaxx"},
                      FaultCase{"SilentFrom2For3", {.SilentFrom = 2, .SilentCount = 3}, "asssaa"},
                      FaultCase{"SilenceWinsOverOthers",
                                {.NoAnswerEvery = 2, .BadCrcEvery = 2, .AckErrorEvery = 2},
                                "asasas"},
                      FaultCase{
                          "AckErrorWithBadCrc", {.BadCrcEvery = 2, .AckErrorEvery = 3}, "ackcaK"}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace quellon
