// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/instrument_channel.h"

#include <algorithm>
#include <utility>

#include "protocol/serial_port_control.h"

namespace quellon {

namespace {

constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kReadCommand = 'P';
constexpr std::uint8_t kWriteCommand = 'p';
constexpr std::uint8_t kSecondCommandLetter = 'L';
constexpr std::uint8_t kAckErrorFirst = 'A';
constexpr std::uint8_t kAckErrorSecond = 'K';

}  // namespace

InstrumentChannel::InstrumentChannel(SerialPortControl& port, StopCheck stopRequested,
                                     MonotonicClock clock)
    : port_(port), stopRequested_(std::move(stopRequested)), clock_(std::move(clock)) {}

void InstrumentChannel::AppendCrc() {
    LastCrc = Crc16(SendBuffer, 10, 0) & 0xFFFF;
    const auto crc = static_cast<std::uint16_t>(LastCrc);
    SendBuffer[11] = HighByte(crc);
    SendBuffer[12] = LowByte(crc);
    SendBuffer[13] = kCarriageReturn;
}

void InstrumentChannel::SendFrame() {
    // Whatever is still waiting (a late answer, line noise) would otherwise be
    // taken as the answer to this request and shift every later one.
    if (!port_.DiscardInput() || !port_.Write(&SendBuffer[1], kFrameLength)) {
        SerialFault = true;
    }
}

int InstrumentChannel::WaitForAnswer(int timeoutMs) {
    return WaitForAnswerUntil(clock_() + std::chrono::milliseconds(timeoutMs));
}

int InstrumentChannel::WaitForAnswerUntil(TimePoint deadline) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;

    for (;;) {
        if (StopRequested()) {
            return 1;
        }
        const auto now = clock_();
        if (now > deadline) {
            break;
        }
        const std::optional<int> waiting = port_.InCount();
        if (!waiting) {
            SerialFault = true;
            return 1;
        }
        if (*waiting >= kFrameLength) {
            break;
        }
        // Sleep until more input arrives, at most one slice, and never much past
        // the timeout (+1 so that the time is surely over at the next check).
        const auto left = duration_cast<milliseconds>(deadline - now).count() + 1;
        const int slice = static_cast<int>(std::min<long long>(kWaitSliceMs, left));
        if (!port_.WaitForInput(slice)) {
            SerialFault = true;
            return 1;
        }
    }

    const std::optional<int> waiting = port_.InCount();
    if (!waiting) {
        SerialFault = true;
        return 1;
    }
    if (*waiting < kFrameLength) {
        return 1;
    }
    if (!port_.Read(ReceiveBuffer.data(), kFrameLength)) {
        SerialFault = true;
        return 1;
    }
    LastCrc = ReceiveBuffer[10] * 256 + ReceiveBuffer[11];
    return 0;
}

bool InstrumentChannel::AnswerBelongsTo(std::uint16_t prefix, std::uint16_t reg) {
    const bool echoed = ReceiveBuffer[0] == HighByte(prefix) &&
                        ReceiveBuffer[1] == LowByte(prefix) && ReceiveBuffer[4] == HighByte(reg) &&
                        ReceiveBuffer[5] == LowByte(reg);
    if (echo_ == Echo::Unknown) {
        echo_ = echoed ? Echo::Echoes : Echo::Silent;
    }
    return echoed || echo_ == Echo::Silent;
}

std::uint16_t InstrumentChannel::CheckAnswerCrc() {
    std::copy_n(ReceiveBuffer.begin(), 10, SendBuffer.begin() + 1);
    LastCrc = Crc16(SendBuffer, 10, static_cast<std::uint16_t>(LastCrc & 0xFFFF));
    return static_cast<std::uint16_t>(LastCrc & 0xFFFF);
}

std::uint32_t InstrumentChannel::ReadRegister(std::uint16_t prefix, std::uint16_t reg) {
    return Transact(kReadCommand, prefix, reg, 0, kReadTimeoutMs);
}

std::uint32_t InstrumentChannel::PollRegister(std::uint16_t prefix, std::uint16_t reg) {
    return Transact(kReadCommand, prefix, reg, 0, kPollTimeoutMs);
}

std::uint32_t InstrumentChannel::WriteRegister(std::uint16_t prefix, std::uint16_t reg,
                                               std::uint32_t value) {
    return Transact(kWriteCommand, prefix, reg, value, kWriteTimeoutMs);
}

std::uint32_t InstrumentChannel::Transact(std::uint8_t command, std::uint16_t prefix,
                                          std::uint16_t reg, std::uint32_t value, int timeoutMs) {
    TransferOk = false;
    Cancelled = false;
    NoAnswerCount = 0;
    CrcErrorCount = 0;
    AckErrorCount = 0;
    SerialFault = false;

    const auto highPart = static_cast<std::uint16_t>(value / 65536);
    const auto lowPart = static_cast<std::uint16_t>(value - highPart * 65536u);
    for (;;) {
        if (StopRequested()) {
            return 0;
        }
        SendBuffer[1] = HighByte(prefix);
        SendBuffer[2] = LowByte(prefix);
        SendBuffer[3] = command;
        SendBuffer[4] = kSecondCommandLetter;
        SendBuffer[5] = HighByte(reg);
        SendBuffer[6] = LowByte(reg);
        SendBuffer[7] = HighByte(highPart);
        SendBuffer[8] = LowByte(highPart);
        SendBuffer[9] = HighByte(lowPart);
        SendBuffer[10] = LowByte(lowPart);
        AppendCrc();

        SendFrame();
        if (SerialFault) {
            return 0;
        }
        // Answers to earlier requests are dropped within this attempt's time.
        const TimePoint deadline = clock_() + std::chrono::milliseconds(timeoutMs);
        int result = 0;
        bool crcOk = false;
        for (;;) {
            result = WaitForAnswerUntil(deadline);
            if (SerialFault || Cancelled) {
                return 0;
            }
            crcOk = result == 0 && CheckAnswerCrc() == 0;
            if (!crcOk || AnswerBelongsTo(prefix, reg)) {
                break;
            }
            ++StaleAnswerCount;  // another request's answer: ours may still come
        }

        if (result != 0) {
            ++NoAnswerCount;
        } else if (!crcOk) {
            ++CrcErrorCount;
        } else if (ReceiveBuffer[2] == kAckErrorFirst && ReceiveBuffer[3] == kAckErrorSecond) {
            ++AckErrorCount;
        } else {
            if (NoAnswerCount > 0) {
                DrainUntilQuiet();
            }
            TransferOk = true;
            return (std::uint32_t{ReceiveBuffer[6]} << 24) |
                   (std::uint32_t{ReceiveBuffer[7]} << 16) |
                   (std::uint32_t{ReceiveBuffer[8]} << 8) | std::uint32_t{ReceiveBuffer[9]};
        }

        if (NoAnswerCount >= kNoAnswerLimit || CrcErrorCount >= kCrcErrorLimit ||
            AckErrorCount >= kAckErrorLimit) {
            return 0;
        }
    }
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

bool InstrumentChannel::StopRequested() {
    if (stopRequested_ && stopRequested_()) {
        Cancelled = true;
    }
    return Cancelled;
}

}  // namespace quellon
