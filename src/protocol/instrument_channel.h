// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "protocol/answer_echo.h"
#include "protocol/frame_crc.h"
#include "protocol/transaction_result.h"

namespace quellon {

class SerialPortControl;

// The prefix "01" that starts every request of this program.
inline constexpr std::uint16_t kInstrumentPrefix = 0x3031;

// Every request and every answer is exactly this long.
inline constexpr int kFrameLength = 13;

// Registers of the instrument: the clock and the first data register.
inline constexpr std::uint16_t kClockTimeRegister = 5;
inline constexpr std::uint16_t kClockDateRegister = 6;
inline constexpr std::uint16_t kFirstDataRegister = 16;

// Waits per attempt, and the limits per kind of failed attempt.
inline constexpr int kReadTimeoutMs = 200;
inline constexpr int kPollTimeoutMs = 100;
inline constexpr int kWriteTimeoutMs = 200;
inline constexpr std::uint8_t kNoAnswerLimit = 3;
inline constexpr std::uint8_t kCrcErrorLimit = 5;
inline constexpr std::uint8_t kAckErrorLimit = 5;

// After a transaction whose earlier attempt went unanswered, input is drained
// until the line has been quiet this long: the unanswered request's late answer
// or the retry's own answer would otherwise be taken for the next register.
// About two answer times plus an adapter's latency timer.
inline constexpr int kQuietAfterRetryMs = 20;

// How a wait for one answer ended.
enum class WaitEnd {
    AnswerIn,    // 13 bytes taken
    TooFew,      // fewer than 13 had arrived when the time ran out; they stay queued
    PortFailed,  // the port failed while counting or reading
    Stopped,     // the stop check ended the wait
};

struct AnswerWait {
    WaitEnd End = WaitEnd::TooFew;
    FrameBuffer Answer{};  // answer bytes 0..12 at indexes 0..12 when End is AnswerIn
};

// The instrument protocol's channel: one instance carries all traffic, so
// transactions never overlap. Each transaction gives its outcome as its result.
// The waits block the calling thread (the session's conversation thread); the
// stop check, asked between short slices, lets a waiting transaction be given up.
class InstrumentChannel {
public:
    using StopCheck = std::function<bool()>;
    // The monotonic clock that times the waits; tests may drive their own.
    using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

    explicit InstrumentChannel(SerialPortControl& port, StopCheck stopRequested = {},
                               MonotonicClock clock = &std::chrono::steady_clock::now);

    // Forgets what the answers of the previous connection looked like; called
    // whenever the port has been opened anew.
    void NewConnection() { echo_.NewConnection(); }

    // Drops stale input, then hands request bytes 0..12 (indexes 1..13) to the
    // port; false when the port failed.
    bool SendFrame(const FrameBuffer& request);
    // Waits until 13 bytes are in (and takes exactly those) or the time is up.
    AnswerWait WaitForAnswer(int timeoutMs);

    TransactionResult ReadRegister(std::uint16_t prefix, std::uint16_t reg);  // 200 ms per attempt
    TransactionResult PollRegister(std::uint16_t prefix, std::uint16_t reg);  // 100 ms per attempt
    TransactionResult WriteRegister(std::uint16_t prefix, std::uint16_t reg, std::uint32_t value);

    // Longest single blocking wait inside WaitForAnswer; the stop check is asked
    // between slices.
    static constexpr int kWaitSliceMs = 5;

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    TransactionResult Transact(std::uint8_t command, std::uint16_t prefix, std::uint16_t reg,
                               std::uint32_t value, int timeoutMs);
    // One attempt: the request sent and its answer judged; counts only the
    // stale answers it dropped.
    TransactionResult Attempt(const FrameBuffer& request, std::uint16_t prefix, std::uint16_t reg,
                              int timeoutMs);
    AnswerWait WaitForAnswerUntil(TimePoint deadline);
    void DrainUntilQuiet();
    static void LogRequest(const FrameBuffer& request);
    static void LogAnswer(const FrameBuffer& answer, std::chrono::nanoseconds took);
    bool StopRequested() const;

    SerialPortControl& port_;
    StopCheck stopRequested_;
    MonotonicClock clock_;
    AnswerEcho echo_;
};

}  // namespace quellon
