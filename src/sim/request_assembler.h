// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/simulated_instrument.h"

namespace quellon {

// Cuts the byte stream from the line into 13-byte requests. Only intact
// requests (CRC right, carriage return last) come out: after damaged or
// foreign bytes the stream is searched byte by byte for the next intact
// request, and a partial request left over from before a pause in the line is
// dropped, as the instrument forgets a half-received frame.
class RequestAssembler {
public:
    using Steady = std::chrono::steady_clock::time_point;
    static constexpr std::chrono::milliseconds kPause{50};

    std::vector<SimFrame> Feed(const std::uint8_t* data, std::size_t count, Steady now);

    std::size_t Pending() const { return pending_.size(); }
    unsigned long long DroppedBytes() const { return dropped_; }

private:
    std::vector<std::uint8_t> pending_;
    Steady lastArrival_{};
    unsigned long long dropped_ = 0;
};

}  // namespace quellon
