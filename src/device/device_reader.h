// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "device/device_image.h"
#include "protocol/transaction_result.h"

namespace quellon {

class DataRegisters;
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
    // Registers the image holds from the start of the memory, as a full read
    // would have stored them (those taken from an earlier read included).
    int RegistersStored = 0;
    // Registers asked of the instrument (retries not counted).
    int RegistersRequested = 0;
    // Registers taken from an earlier read; 0 for a full read.
    int RegistersReused = 0;
    // How the read went about it, for the conversation log.
    std::string Course;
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

// Reads on from register 16 + first as a full read would: elements 0..4 first - 1
// of image already hold the memory's start (they count towards the end mark
// and go into the service dump first), the rest is filled with 255 and read.
DeviceReadResult ReadDeviceMemoryFrom(DataRegisters& registers, int first, DeviceImageArray& image,
                                      bool serviceDump, ReadProgress& progress);

// True when registers 16 .. 16 + registers - 1 of image hold an end mark (five
// all-ones registers in a row): a full read would have stopped there.
bool HoldsEndMark(const DeviceImageArray& image, int registers);

}  // namespace quellon
