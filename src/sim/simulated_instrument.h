// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/sim_clock.h"

namespace quellon {

using SimFrame = std::array<std::uint8_t, 13>;

// Faults the simulator can inject; each applies to every Nth request (0: never).
struct FaultPlan {
    unsigned NoAnswerEvery = 0;  // stays silent
    unsigned BadCrcEvery = 0;    // answers with a damaged CRC
    unsigned AckErrorEvery = 0;  // answers "A" "K"
    unsigned LateEvery = 0;      // answers after LateDelay
    std::chrono::milliseconds LateDelay{300};
    unsigned CloseAfter = 0;  // serves this many requests, then closes the line at the next
    unsigned SilentFrom = 0;  // no answer to this request and the SilentCount - 1 after it
    unsigned SilentCount = 3;
};

// What to do with one request.
struct SimReply {
    std::optional<SimFrame> Answer;           // nothing: stay silent
    std::chrono::milliseconds ExtraDelay{0};  // on top of any line time
    bool CloseLine = false;                   // close the line (no answer then)
};

// The register map and request handling of the simulated instrument.
// Registers 5 and 6 are the clock (readable and writable), 16..16398 the data
// memory (register 16 + j = memory bytes 4j..4j+3, least significant first),
// every other register reads as 0. A read of any register and a write of the
// clock answer with prefix, command and register echoed and the register's
// value; an unknown command, a write to any other register or an invalid
// clock value is answered with the acknowledge error "A" "K".
class SimulatedInstrument {
public:
    // memory must hold kSimMemoryBytes bytes (shorter is padded with 0xFF).
    SimulatedInstrument(std::vector<std::uint8_t> memory, SimClock clock, FaultPlan faults);

    // One request with an intact CRC; now is when it arrived.
    SimReply Handle(const SimFrame& request, SimClock::Steady now);

    std::uint32_t RegisterValue(std::uint16_t reg, SimClock::Steady now) const;
    unsigned long long RequestCount() const { return requests_; }

private:
    SimFrame Answer(const SimFrame& request, SimClock::Steady now);

    std::vector<std::uint8_t> memory_;
    SimClock clock_;
    FaultPlan faults_;
    unsigned long long requests_ = 0;
};

// Builds a 13-byte frame: bytes 0..9 as given, CRC-16 in 10..11, CR in 12.
SimFrame MakeFrame(const std::array<std::uint8_t, 10>& body);
// True when bytes 10..11 hold the CRC of bytes 0..9 and byte 12 is CR.
bool IsIntactRequest(const SimFrame& frame);

// Time a request and its answer take on a line at the given baud rate:
// 26 bytes of 10 bits each.
std::chrono::nanoseconds LineTimeOfTransaction(int baud);

}  // namespace quellon
