// SPDX-License-Identifier: GPL-3.0-or-later
// Walks fuzzed images: every block must lie inside the image, follow its
// predecessor directly and end the walk in order; every record byte is touched.
#include <cstdint>
#include <cstdlib>

#include "device/measurement_block.h"
#include "fuzz_image.h"

using namespace quellon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DeviceImageArray& image = fuzz::FuzzImage(data, size);
    BlockWalker walker(image);
    std::size_t expectedStart = 0;
    unsigned sum = 0;
    bool truncated = false;
    while (const auto block = walker.Next()) {
        if (truncated || block->Position != expectedStart || block->End() > kDeviceDataBytes ||
            block->End() != walker.Position() ||
            (block->RecordCountRaw < 0x8000 && !block->Truncated &&
             block->RecordCount != block->RecordCountRaw)) {
            std::abort();
        }
        for (std::size_t r = 0; r < block->RecordCount; ++r) {
            const std::size_t p = block->RecordPosition(r);
            for (std::size_t i = 0; i < block->RecordSize(); ++i) {
                sum += image[p + i];
            }
        }
        truncated = block->Truncated;
        expectedStart = block->End();
    }
    if (walker.Next()) {
        std::abort();
    }
    return static_cast<int>(sum & 0);
}
