// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simulated_instrument.h"

#include <algorithm>
#include <utility>

#include "protocol/instrument_channel.h"
#include "sim/demo_memory.h"

namespace quellon {

namespace {

constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint16_t kLastDataRegister = kFirstDataRegister + 16382;

bool Hits(unsigned every, unsigned long long count) {
    return every != 0 && count % every == 0;
}

std::uint16_t Crc(const std::array<std::uint8_t, 10>& body) {
    FrameBuffer buffer{};
    std::copy(body.begin(), body.end(), buffer.begin() + 1);
    return static_cast<std::uint16_t>(Crc16(buffer, 10, 0) & 0xFFFF);
}

std::array<std::uint8_t, 10> Body(const SimFrame& frame) {
    std::array<std::uint8_t, 10> body{};
    std::copy_n(frame.begin(), 10, body.begin());
    return body;
}

}  // namespace

SimFrame MakeFrame(const std::array<std::uint8_t, 10>& body) {
    SimFrame frame{};
    std::copy(body.begin(), body.end(), frame.begin());
    const std::uint16_t crc = Crc(body);
    frame[10] = HighByte(crc);
    frame[11] = LowByte(crc);
    frame[12] = kCarriageReturn;
    return frame;
}

bool IsIntactRequest(const SimFrame& frame) {
    return frame[12] == kCarriageReturn && Crc(Body(frame)) == frame[10] * 256 + frame[11];
}

std::chrono::nanoseconds LineTimeOfTransaction(int baud) {
    if (baud <= 0) {
        return std::chrono::nanoseconds{0};
    }
    return std::chrono::nanoseconds{26LL * 10 * 1'000'000'000LL / baud};
}

SimulatedInstrument::SimulatedInstrument(std::vector<std::uint8_t> memory, SimClock clock,
                                         FaultPlan faults)
    : memory_(std::move(memory)), clock_(clock), faults_(faults) {
    memory_.resize(kSimMemoryBytes, 0xFF);
}

SimReply SimulatedInstrument::Handle(const SimFrame& request, SimClock::Steady now) {
    ++requests_;
    SimReply reply;
    // The request after the last one served finds the line closing, so every
    // answer sent before has surely reached the other side.
    reply.CloseLine = faults_.CloseAfter != 0 && requests_ > faults_.CloseAfter;
    const bool silent = faults_.SilentFrom != 0 && requests_ >= faults_.SilentFrom &&
                        requests_ < faults_.SilentFrom + faults_.SilentCount;
    if (reply.CloseLine || silent || Hits(faults_.NoAnswerEvery, requests_)) {
        return reply;
    }
    SimFrame answer = Answer(request, now);
    if (Hits(faults_.AckErrorEvery, requests_)) {
        answer = MakeFrame({request[0], request[1], 'A', 'K', request[4], request[5], 0, 0, 0, 0});
    }
    if (Hits(faults_.BadCrcEvery, requests_)) {
        answer[11] ^= 0x01;
    }
    if (Hits(faults_.LateEvery, requests_)) {
        reply.ExtraDelay = faults_.LateDelay;
    }
    reply.Answer = answer;
    return reply;
}

SimFrame SimulatedInstrument::Answer(const SimFrame& request, SimClock::Steady now) {
    const auto reg = static_cast<std::uint16_t>(request[4] * 256 + request[5]);
    const SimFrame ackError =
        MakeFrame({request[0], request[1], 'A', 'K', request[4], request[5], 0, 0, 0, 0});
    if (request[3] != 'L') {
        return ackError;
    }
    if (request[2] == 'p') {
        const std::uint32_t value = std::uint32_t{request[6]} << 24 |
                                    std::uint32_t{request[7]} << 16 |
                                    std::uint32_t{request[8]} << 8 | request[9];
        bool written = false;
        if (reg == kClockTimeRegister) {
            written = clock_.SetTime(value, now);
        } else if (reg == kClockDateRegister) {
            written = clock_.SetDate(value, now);
        }
        if (!written) {
            return ackError;
        }
    } else if (request[2] != 'P') {
        return ackError;
    }
    const std::uint32_t value = RegisterValue(reg, now);
    return MakeFrame({request[0], request[1], request[2], request[3], request[4], request[5],
                      static_cast<std::uint8_t>(value >> 24),
                      static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                      static_cast<std::uint8_t>(value)});
}

std::uint32_t SimulatedInstrument::RegisterValue(std::uint16_t reg, SimClock::Steady now) const {
    if (reg == kClockTimeRegister) {
        return clock_.TimeValue(now);
    }
    if (reg == kClockDateRegister) {
        return clock_.DateValue(now);
    }
    if (reg < kFirstDataRegister || reg > kLastDataRegister) {
        return 0;
    }
    const std::size_t at = std::size_t{4} * (reg - kFirstDataRegister);
    return std::uint32_t{memory_[at]} | std::uint32_t{memory_[at + 1]} << 8 |
           std::uint32_t{memory_[at + 2]} << 16 | std::uint32_t{memory_[at + 3]} << 24;
}

}  // namespace quellon
