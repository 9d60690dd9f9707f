// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/continued_read.h"

#include <algorithm>
#include <optional>
#include <string>

#include "device/data_registers.h"
#include "device/measurement_block.h"
#include "protocol/instrument_channel.h"

namespace quellon {

namespace {

// Where the read goes on, or why the earlier image cannot be used.
struct Continuation {
    std::optional<int> First;  // the first register to read; nothing: a full read
    std::string Course;
    std::optional<TransactionFailure> Stop;  // the check was stopped
};

using Comparison = DataRegisters::Comparison;

// Reads the memory's first block (marker, header, first record); nothing when
// the memory holds no block or a register could not be read.
std::optional<std::vector<std::uint8_t>> ReadMemoryStart(
    DataRegisters& registers, std::optional<TransactionFailure>& failed) {
    DeviceImageArray start{};
    std::fill(start.begin(), start.end(), std::uint8_t{255});
    const auto readBytes = [&](std::size_t from, std::size_t count) {
        for (std::size_t i = from; i < from + count; ++i) {
            const TransactionResult answer = registers.Read(static_cast<int>(i / 4));
            if (!answer.Ok()) {
                failed = answer.Failure();
                return false;
            }
            start[i] = RegisterByte(answer.Value(), i);
        }
        return true;
    };
    // The marker first: a memory without a block costs no more than its full read.
    if (!readBytes(0, 2) || (start[0] << 8 | start[1]) != kBlockMarker ||
        !readBytes(2, kBlockHeaderBytes - 2)) {
        return std::nullopt;
    }
    BlockWalker walker(start);
    const std::optional<MeasurementBlock> block = walker.Next();
    if (!block) {
        return std::nullopt;
    }
    const std::size_t end =
        block->RecordCount > 0 ? block->RecordPosition(1) : block->FirstRecord();
    if (end > kDeviceDataBytes || !readBytes(kBlockHeaderBytes, end - kBlockHeaderBytes)) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(start.begin(), start.begin() + static_cast<long>(end));
}

// Checks one block of the earlier image (its header, first and last record)
// against the memory; nothing when it matches, else where to go on.
std::optional<Continuation> CheckBlock(DataRegisters& registers, const DeviceImageArray& earlier,
                                       const MeasurementBlock& block, int index) {
    if (block.Truncated) {
        return Continuation{std::nullopt, "an earlier block runs past the end of the image",
                            std::nullopt};
    }
    struct Part {
        const char* Name;
        std::size_t From;
        std::size_t Count;
    };
    std::vector<Part> parts{{"header", block.Position, kBlockHeaderBytes}};
    if (block.RecordCount > 0) {
        parts.push_back({"first record", block.FirstRecord(), block.RecordSize()});
        parts.push_back(
            {"last record", block.RecordPosition(block.RecordCount - 1), block.RecordSize()});
    }
    for (const Part& part : parts) {
        const DataRegisters::ByteComparison c = registers.Compare(earlier, part.From, part.Count);
        if (c.Outcome == Comparison::Failed && c.Failure == TransactionFailure::Stopped) {
            return Continuation{std::nullopt, "stopped", c.Failure};
        }
        if (c.Outcome == Comparison::Failed) {
            return Continuation{std::nullopt, "a register could not be read during the check",
                                std::nullopt};
        }
        if (c.Outcome == Comparison::Different) {
            const int first = static_cast<int>(block.Position / 4);
            return Continuation{first,
                                "block " + std::to_string(index) + " differs in its " + part.Name +
                                    "; reading on from register " +
                                    std::to_string(first + kFirstDataRegister),
                                std::nullopt};
        }
    }
    return std::nullopt;
}

// Checks the blocks of the earlier image against the memory.
Continuation CheckBlocks(DataRegisters& registers, const DeviceImageArray& earlier) {
    BlockWalker walker(earlier);
    int index = 0;
    while (const std::optional<MeasurementBlock> block = walker.Next()) {
        if (std::optional<Continuation> differs = CheckBlock(registers, earlier, *block, ++index)) {
            return std::move(*differs);
        }
    }
    const int first = static_cast<int>(walker.Position() / 4);
    return {first,
            "all " + std::to_string(index) + " blocks match; reading on from register " +
                std::to_string(first + kFirstDataRegister),
            std::nullopt};
}

}  // namespace

bool MemoryStart::Matches(const DeviceImageArray& image) const {
    return std::equal(bytes_.begin(), bytes_.end(), image.begin());
}

bool MemoryStart::MayMatch(std::span<const std::uint8_t> head) const {
    const std::size_t n = std::min(head.size(), bytes_.size());
    return std::equal(bytes_.begin(), bytes_.begin() + static_cast<long>(n), head.begin());
}

DeviceReadResult ReadDeviceMemoryContinuing(InstrumentChannel& channel, DeviceImageArray& image,
                                            const EarlierImageSearch& earlier, bool serviceDump,
                                            ReadProgress& progress) {
    DataRegisters registers(channel);
    const auto fullRead = [&](std::string why) {
        DeviceReadResult result = ReadDeviceMemoryFrom(registers, 0, image, serviceDump, progress);
        result.Course = std::move(why) + "; full read";
        return result;
    };
    const auto stopped = [&] {
        DeviceReadResult result;
        result.Failure = TransactionFailure::Stopped;
        result.RegistersRequested = registers.Requested();
        return result;
    };

    std::optional<TransactionFailure> failed;
    const std::optional<std::vector<std::uint8_t>> start = ReadMemoryStart(registers, failed);
    if (failed == TransactionFailure::Stopped) {
        return stopped();
    }
    if (!start) {
        return fullRead(failed ? "the memory's first block could not be read"
                               : "the memory holds no block");
    }
    const DeviceImageArray* found = earlier(MemoryStart(*start));
    if (found == nullptr) {
        return fullRead("no earlier read starts with the memory's first block");
    }
    const Continuation next = CheckBlocks(registers, *found);
    if (next.Stop) {
        return stopped();
    }
    if (!next.First || *next.First == 0) {
        return fullRead(next.Course);
    }
    if (HoldsEndMark(*found, *next.First)) {
        return fullRead("the part of the earlier read to take holds an end mark");
    }
    std::copy_n(found->begin(), 4L * *next.First, image.begin());
    DeviceReadResult result =
        ReadDeviceMemoryFrom(registers, *next.First, image, serviceDump, progress);
    result.Course = next.Course;
    return result;
}

}  // namespace quellon
