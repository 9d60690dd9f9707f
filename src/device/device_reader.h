// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

#include "device/device_image.h"
#include "protocol/transaction_result.h"

namespace quellon {

class InstrumentChannel;

// What a memory read shows while it runs: the window moves its two progress bars
// and fills the service dump, the command-line tool prints progress.
class ReadProgress {
public:
    virtual ~ReadProgress() = default;
    // The fine bar steps 1..10 and back to 0 every 11 registers; the coarse bar
    // moves to the register index every 121 registers (range 0..16384).
    virtual void FineProgress(int value) = 0;
    virtual void CoarseProgress(int value) = 0;
    // A piece of the service dump (Windows-1252 text) to append.
    virtual void ServiceText(std::string_view text) = 0;
};

struct DeviceReadResult {
    int RegistersStored = 0;
    // Why the read broke off; nothing when it met the end mark or read the
    // whole memory.
    std::optional<TransactionFailure> Failure;

    bool Complete() const { return !Failure; }
};

inline constexpr int kDataRegisterCount = 16383;

// Reads registers 16 upward into image (first filled with 255, register 16 + j
// into elements 4j..4j+3, least significant byte first) until five all-ones
// registers in a row end the memory (the fifth is not stored) or every register
// is read. Stops at the first failed transaction. The port must be open.
DeviceReadResult ReadDeviceMemory(InstrumentChannel& channel, DeviceImageArray& image,
                                  bool serviceDump, ReadProgress& progress);

}  // namespace quellon
