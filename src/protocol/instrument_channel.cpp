// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/instrument_channel.h"

#include <algorithm>
#include <utility>

#include "protocol/protocol_log.h"
#include "protocol/serial_port_control.h"

namespace quellon {

namespace {

constexpr std::uint8_t kReadCommand = 'P';
constexpr std::uint8_t kWriteCommand = 'p';
constexpr std::uint8_t kSecondCommandLetter = 'L';
constexpr std::uint8_t kAckErrorFirst = 'A';
constexpr std::uint8_t kAckErrorSecond = 'K';

FrameBuffer RequestFrame(std::uint8_t command, std::uint16_t prefix, std::uint16_t reg,
                         std::uint32_t value) {
    const auto highPart = static_cast<std::uint16_t>(value / 65536);
    const auto lowPart = static_cast<std::uint16_t>(value - highPart * 65536u);
    FrameBuffer request{};
    request[1] = HighByte(prefix);
    request[2] = LowByte(prefix);
    request[3] = command;
    request[4] = kSecondCommandLetter;
    request[5] = HighByte(reg);
    request[6] = LowByte(reg);
    request[7] = HighByte(highPart);
    request[8] = LowByte(highPart);
    request[9] = HighByte(lowPart);
    request[10] = LowByte(lowPart);
    AppendCrc(request);
    return request;
}

const char* FailureName(TransactionFailure failure) {
    switch (failure) {
        case TransactionFailure::NoAnswer:
            return "no answer";
        case TransactionFailure::CrcError:
            return "damaged answers";
        case TransactionFailure::AckError:
            return "acknowledge errors";
        case TransactionFailure::PortFailed:
            return "the port failed";
        case TransactionFailure::Stopped:
            return "stopped";
    }
    return "";
}

std::uint32_t AnswerValue(const FrameBuffer& answer) {
    return (std::uint32_t{answer[6]} << 24) | (std::uint32_t{answer[7]} << 16) |
           (std::uint32_t{answer[8]} << 8) | std::uint32_t{answer[9]};
}

}  // namespace

InstrumentChannel::InstrumentChannel(SerialPortControl& port, StopCheck stopRequested,
                                     MonotonicClock clock)
    : port_(port), stopRequested_(std::move(stopRequested)), clock_(std::move(clock)) {}

bool InstrumentChannel::SendFrame(const FrameBuffer& request) {
    // Whatever is still waiting (a late answer, line noise) would otherwise be
    // taken as the answer to this request and shift every later one.
    return port_.DiscardInput() && port_.Write(&request[1], kFrameLength);
}

AnswerWait InstrumentChannel::WaitForAnswer(int timeoutMs) {
    return WaitForAnswerUntil(clock_() + std::chrono::milliseconds(timeoutMs));
}

AnswerWait InstrumentChannel::WaitForAnswerUntil(TimePoint deadline) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;

    for (;;) {
        if (StopRequested()) {
            return {WaitEnd::Stopped};
        }
        const auto now = clock_();
        if (now > deadline) {
            break;
        }
        const std::optional<int> waiting = port_.InCount();
        if (!waiting) {
            return {WaitEnd::PortFailed};
        }
        if (*waiting >= kFrameLength) {
            break;
        }
        // Sleep until more input arrives, at most one slice, and never much past
        // the timeout (+1 so that the time is surely over at the next check).
        const auto left = duration_cast<milliseconds>(deadline - now).count() + 1;
        const int slice = static_cast<int>(std::min<long long>(kWaitSliceMs, left));
        if (!port_.WaitForInput(slice)) {
            return {WaitEnd::PortFailed};
        }
    }

    const std::optional<int> waiting = port_.InCount();
    if (!waiting) {
        return {WaitEnd::PortFailed};
    }
    if (*waiting < kFrameLength) {
        return {WaitEnd::TooFew};
    }
    AnswerWait taken{WaitEnd::AnswerIn};
    if (!port_.Read(taken.Answer.data(), kFrameLength)) {
        return {WaitEnd::PortFailed};
    }
    return taken;
}

TransactionResult InstrumentChannel::ReadRegister(std::uint16_t prefix, std::uint16_t reg) {
    return Transact(kReadCommand, prefix, reg, 0, kReadTimeoutMs);
}

TransactionResult InstrumentChannel::PollRegister(std::uint16_t prefix, std::uint16_t reg) {
    return Transact(kReadCommand, prefix, reg, 0, kPollTimeoutMs);
}

TransactionResult InstrumentChannel::WriteRegister(std::uint16_t prefix, std::uint16_t reg,
                                                   std::uint32_t value) {
    return Transact(kWriteCommand, prefix, reg, value, kWriteTimeoutMs);
}

TransactionResult InstrumentChannel::Transact(std::uint8_t command, std::uint16_t prefix,
                                              std::uint16_t reg, std::uint32_t value,
                                              int timeoutMs) {
    const FrameBuffer request = RequestFrame(command, prefix, reg, value);
    AttemptCounts counts;
    for (;;) {
        if (StopRequested()) {
            return TransactionResult::Failed(TransactionFailure::Stopped, counts);
        }
        const TransactionResult attempt = Attempt(request, prefix, reg, timeoutMs);
        counts.StaleAnswers += attempt.Attempts().StaleAnswers;
        if (attempt.Ok()) {
            if (counts.NoAnswer > 0) {
                qCDebug(ProtocolLog, "register %u: draining the line after a retry", unsigned{reg});
                DrainUntilQuiet();
            }
            return TransactionResult::Answered(attempt.Value(), counts);
        }
        // Each kind of failed attempt is retried until its own limit.
        const TransactionFailure failure = attempt.Failure();
        const bool retry =
            (failure == TransactionFailure::NoAnswer && ++counts.NoAnswer < kNoAnswerLimit) ||
            (failure == TransactionFailure::CrcError && ++counts.CrcError < kCrcErrorLimit) ||
            (failure == TransactionFailure::AckError && ++counts.AckError < kAckErrorLimit);
        if (!retry) {
            qCDebug(ProtocolLog, "register %u: failed (%s) after %d attempts", unsigned{reg},
                    FailureName(failure), counts.Failed());
            return TransactionResult::Failed(failure, counts);
        }
        qCDebug(ProtocolLog, "register %u: retry %d after %s", unsigned{reg}, counts.Failed(),
                FailureName(failure));
    }
}

TransactionResult InstrumentChannel::Attempt(const FrameBuffer& request, std::uint16_t prefix,
                                             std::uint16_t reg, int timeoutMs) {
    if (!SendFrame(request)) {
        LogRegister(reg, "the port failed while sending");
        return TransactionResult::Failed(TransactionFailure::PortFailed);
    }
    echo_.Sent(prefix, reg);
    const TimePoint sent = clock_();
    if (ProtocolLog().isDebugEnabled()) {
        LogRequest(request);
    }
    // Answers to earlier requests are dropped within this attempt's time.
    const TimePoint deadline = sent + std::chrono::milliseconds(timeoutMs);
    AttemptCounts dropped;
    for (;;) {
        const AnswerWait wait = WaitForAnswerUntil(deadline);
        const auto failed = [&dropped](TransactionFailure failure) {
            return TransactionResult::Failed(failure, dropped);
        };
        switch (wait.End) {
            case WaitEnd::Stopped:
                LogRegister(reg, "stopped while waiting");
                return failed(TransactionFailure::Stopped);
            case WaitEnd::PortFailed:
                LogRegister(reg, "the port failed while waiting");
                return failed(TransactionFailure::PortFailed);
            case WaitEnd::TooFew:
                LogNoAnswer(reg, timeoutMs);
                return failed(TransactionFailure::NoAnswer);
            case WaitEnd::AnswerIn:
                break;
        }
        if (ProtocolLog().isDebugEnabled()) {
            LogAnswer(wait.Answer, clock_() - sent);
        }
        if (CheckAnswerCrc(wait.Answer) != 0) {
            LogRegister(reg, "CRC error in the answer");
            echo_.Damaged(prefix, reg);
            return failed(TransactionFailure::CrcError);
        }
        if (!echo_.Belongs(wait.Answer, prefix, reg)) {
            LogRegister(reg, "stale answer dropped (another request's)");
            ++dropped.StaleAnswers;  // another request's answer: ours may still come
            continue;
        }
        if (wait.Answer[2] == kAckErrorFirst && wait.Answer[3] == kAckErrorSecond) {
            LogRegister(reg, "acknowledge error");
            return failed(TransactionFailure::AckError);
        }
        return TransactionResult::Answered(AnswerValue(wait.Answer), dropped);
    }
}

void InstrumentChannel::LogRequest(const FrameBuffer& request) {
    qCDebug(ProtocolLog, "request  %s", HexBytes(&request[1], kFrameLength).c_str());
}

void InstrumentChannel::LogAnswer(const FrameBuffer& answer, std::chrono::nanoseconds took) {
    const double ms = std::chrono::duration<double, std::milli>(took).count();
    qCDebug(ProtocolLog, "answer   %s  after %.3f ms",
            HexBytes(answer.data(), kFrameLength).c_str(), ms);
}

void InstrumentChannel::DrainUntilQuiet() {
    // The answer taken may be the late one of an unanswered attempt; the answers
    // of the attempts after it are still on their way. Bounded, so a chattering
    // line cannot hold the transaction.
    const auto quiet = std::chrono::milliseconds(kQuietAfterRetryMs);
    const TimePoint giveUp = clock_() + 10 * quiet;
    TimePoint quietUntil = clock_() + quiet;
    for (;;) {
        const TimePoint now = clock_();
        if (now >= quietUntil || now >= giveUp || StopRequested()) {
            return;
        }
        const std::optional<int> waiting = port_.InCount();
        if (!waiting) {
            return;  // the next request finds the port gone and says so
        }
        if (*waiting > 0) {
            qCDebug(ProtocolLog, "%d late bytes dropped", *waiting);
            port_.DiscardInput();
            quietUntil = clock_() + quiet;
            continue;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(quietUntil - now).count() + 1;
        if (!port_.WaitForInput(
                static_cast<int>(std::min<long long>(InstrumentChannel::kWaitSliceMs, left)))) {
            return;
        }
    }
}

bool InstrumentChannel::StopRequested() const {
    return stopRequested_ && stopRequested_();
}

}  // namespace quellon
