// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

namespace quellon {

class SerialPortControl;

using FrameBuffer = std::array<std::uint8_t, 16>;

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

inline constexpr std::uint8_t HighByte(std::uint16_t v) {
    return static_cast<std::uint8_t>(v / 256);
}
inline constexpr std::uint8_t LowByte(std::uint16_t v) {
    return static_cast<std::uint8_t>(v % 256);
}

// CRC-16 (polynomial 0x8005, no reflection, initial 0, no final XOR) in the
// augmented form over buffer[1..n]; stores the augmentation at n+1, n+2.
// Only the low 16 bits of the result are meaningful. n must be 0..13 so that
// the augmentation fits the buffer; any other n touches nothing and gives -1.
std::int32_t Crc16(FrameBuffer& buffer, int n, std::uint16_t augmentation);

// After a transaction whose earlier attempt went unanswered, input is drained
// until the line has been quiet this long: the unanswered request's late answer
// or the retry's own answer would otherwise be taken for the next register.
// About two answer times plus an adapter's latency timer.
inline constexpr int kQuietAfterRetryMs = 20;

// The frame buffers, the success flag and the retry counters of the instrument
// protocol: one instance carries all traffic, so transactions never overlap.
// The waits block the calling thread (the session's conversation thread); the
// stop check, asked between short slices, lets a waiting transaction be given up.
class InstrumentChannel {
public:
    using StopCheck = std::function<bool()>;
    // The monotonic clock that times the waits; tests may drive their own.
    using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

    explicit InstrumentChannel(SerialPortControl& port, StopCheck stopRequested = {},
                               MonotonicClock clock = &std::chrono::steady_clock::now);

    // Frames (Send: indexes 1..13 are the 13 request bytes; Receive: 0..12).
    FrameBuffer SendBuffer{};
    FrameBuffer ReceiveBuffer{};
    std::int32_t LastCrc = 0;
    bool SerialFault = false;

    // Transactions.
    bool TransferOk = false;
    bool Cancelled = false;  // the stop check ended the last transaction
    std::uint8_t NoAnswerCount = 0;
    std::uint8_t CrcErrorCount = 0;
    std::uint8_t AckErrorCount = 0;
    int StaleAnswerCount = 0;  // answers dropped because they echoed another request

    // Forgets what the answers of the previous connection looked like; called
    // whenever the port has been opened anew.
    void NewConnection() { echo_ = Echo::Unknown; }

    void AppendCrc();
    // Drops stale input, then hands SendBuffer[1..13] to the port.
    void SendFrame();
    // 0: 13 bytes taken into ReceiveBuffer; 1: fewer than 13 arrived in time.
    int WaitForAnswer(int timeoutMs);
    // Whether ReceiveBuffer holds the answer to a request for prefix and reg. The
    // instrument echoes both in answer bytes 0..1 and 4..5; once a connection's
    // answers have shown that, an answer with another echo is a stale one. An
    // instrument that does not echo has every answer taken.
    bool AnswerBelongsTo(std::uint16_t prefix, std::uint16_t reg);
    std::uint16_t CheckAnswerCrc();

    std::uint32_t ReadRegister(std::uint16_t prefix, std::uint16_t reg);  // 200 ms per attempt
    std::uint32_t PollRegister(std::uint16_t prefix, std::uint16_t reg);  // 100 ms per attempt
    std::uint32_t WriteRegister(std::uint16_t prefix, std::uint16_t reg, std::uint32_t value);

    SerialPortControl& Port() { return port_; }

    // Longest single blocking wait inside WaitForAnswer; the stop check is asked
    // between slices.
    static constexpr int kWaitSliceMs = 5;

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    enum class Echo { Unknown, Echoes, Silent };

    std::uint32_t Transact(std::uint8_t command, std::uint16_t prefix, std::uint16_t reg,
                           std::uint32_t value, int timeoutMs);
    int WaitForAnswerUntil(TimePoint deadline);
    void DrainUntilQuiet();
    bool StopRequested();

    SerialPortControl& port_;
    StopCheck stopRequested_;
    MonotonicClock clock_;
    Echo echo_ = Echo::Unknown;
};

}  // namespace quellon
