// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/device_reader.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "device/data_registers.h"
#include "protocol/instrument_channel.h"

namespace quellon {

namespace {

constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;
constexpr int kEndMarkRun = 5;

// One line of the service dump per four registers: position, sixteen bytes in hex,
// then the bytes as characters (a blank for 0).
class ServiceDump {
public:
    explicit ServiceDump(ReadProgress& progress) : progress_(progress) {}

    void Add(int j, const DeviceImageArray& image) {
        char piece[16];
        const int first = 4 * j;
        if (j % 4 == 0) {
            std::snprintf(piece, sizeof piece, "%04X: ", first);
            line_ += piece;
        }
        for (int i = first; i < first + 4; ++i) {
            std::snprintf(piece, sizeof piece, "%02X ", image[static_cast<std::size_t>(i)]);
            line_ += piece;
        }
        if (j % 4 == 3) {
            // With the blank after the last byte: two blanks before the characters.
            line_ += " ";
            for (int i = first - 12; i < first + 4; ++i) {
                const auto b = image[static_cast<std::size_t>(i)];
                line_.push_back(b == 0 ? ' ' : static_cast<char>(b));
            }
            line_ += "\r\n";
        }
        // Shown in pieces: the window would crawl if it re-laid its text per register.
        if (line_.size() >= kFlushSize) {
            Flush();
        }
    }

    void Flush() {
        if (!line_.empty()) {
            progress_.ServiceText(line_);
            line_.clear();
        }
    }

private:
    static constexpr std::size_t kFlushSize = std::size_t{64} * 1024;
    ReadProgress& progress_;
    std::string line_;
};

std::uint32_t ImageRegister(const DeviceImageArray& image, int j) {
    const auto at = std::size_t{4} * static_cast<std::size_t>(j);
    return std::uint32_t{image[at]} | (std::uint32_t{image[at + 1]} << 8) |
           (std::uint32_t{image[at + 2]} << 16) | (std::uint32_t{image[at + 3]} << 24);
}

// All-ones registers right before register 16 + first.
int AllOnesRunBefore(const DeviceImageArray& image, int first) {
    int run = 0;
    for (int j = first - 1; j >= 0 && ImageRegister(image, j) == kAllOnes; --j) {
        ++run;
    }
    return run;
}

}  // namespace

DeviceReadResult ReadDeviceMemory(InstrumentChannel& channel, DeviceImageArray& image,
                                  bool serviceDump, ReadProgress& progress) {
    DataRegisters registers(channel);
    return ReadDeviceMemoryFrom(registers, 0, image, serviceDump, progress);
}

bool HoldsEndMark(const DeviceImageArray& image, int registers) {
    int run = 0;
    for (int j = 0; j < registers; ++j) {
        run = ImageRegister(image, j) == kAllOnes ? run + 1 : 0;
        if (run >= kEndMarkRun) {
            return true;
        }
    }
    return false;
}

DeviceReadResult ReadDeviceMemoryFrom(DataRegisters& registers, int first, DeviceImageArray& image,
                                      bool serviceDump, ReadProgress& progress) {
    std::fill(image.begin() + 4L * first, image.begin() + kDeviceDataBytes, std::uint8_t{255});
    ServiceDump dump(progress);
    DeviceReadResult result;
    result.RegistersStored = first;
    result.RegistersReused = first;
    if (first > 0) {
        progress.CoarseProgress(first);
    }
    if (serviceDump) {
        for (int j = 0; j < first; ++j) {
            dump.Add(j, image);
        }
    }
    int registersSinceFineStep = 0;
    int fineBar = 0;
    int allOnesRun = AllOnesRunBefore(image, first);
    for (int j = first; j < kDataRegisterCount; ++j) {
        if (++registersSinceFineStep > 10) {
            if (++fineBar > 10) {
                progress.CoarseProgress(j);
                fineBar = 0;
            }
            progress.FineProgress(fineBar);
            registersSinceFineStep = 0;
        }
        const TransactionResult answer = registers.Read(j);
        if (!answer.Ok()) {
            result.Failure = answer.Failure();
            break;
        }
        const std::uint32_t v = answer.Value();
        allOnesRun = (v == kAllOnes) ? allOnesRun + 1 : 0;
        if (allOnesRun >= kEndMarkRun) {
            break;
        }
        const auto at = std::size_t{4} * static_cast<std::size_t>(j);
        image[at] = static_cast<std::uint8_t>(v & 0xFFu);
        image[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFFu);
        image[at + 2] = static_cast<std::uint8_t>((v >> 16) & 0xFFu);
        image[at + 3] = static_cast<std::uint8_t>(v >> 24);
        result.RegistersStored = j + 1;
        if (serviceDump) {
            dump.Add(j, image);
        }
    }
    dump.Flush();
    result.RegistersRequested = registers.Requested();
    return result;
}

}  // namespace quellon
