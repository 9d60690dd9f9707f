// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "device/device_image.h"
#include "protocol/transaction_result.h"

namespace quellon {

class InstrumentChannel;

// The instrument's data registers as one read sees them: register 16 + j is
// asked of the instrument the first time it is wanted and kept for the rest of
// the read, so a register the check of an earlier read has read is not asked
// again when the read goes on.
class DataRegisters {
public:
    explicit DataRegisters(InstrumentChannel& channel) : channel_(channel) {}

    TransactionResult Read(int j);
    // Transactions asked of the instrument so far (retries not counted).
    int Requested() const { return requested_; }

    enum class Comparison { Same, Different, Failed };
    struct ByteComparison {
        Comparison Outcome = Comparison::Same;
        TransactionFailure Failure = TransactionFailure::NoAnswer;  // when Failed
    };
    // Compares bytes from .. from + count - 1 of the memory with the same bytes
    // of image, reading the registers that hold them.
    ByteComparison Compare(const DeviceImageArray& image, std::size_t from, std::size_t count);

private:
    InstrumentChannel& channel_;
    std::map<int, std::uint32_t> known_;
    int requested_ = 0;
};

// Byte i mod 4 of register value v, counted from the least significant end.
inline std::uint8_t RegisterByte(std::uint32_t v, std::size_t i) {
    return static_cast<std::uint8_t>((v >> (8 * (i % 4))) & 0xFFu);
}

}  // namespace quellon
