// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

namespace quellon {

struct MemoryFileResult {
    std::optional<std::vector<std::uint8_t>> Bytes;  // exactly 65536 bytes
    std::string Error;                               // set when Bytes is empty
};

// Reads a data file to serve as the instrument's memory; it must be a regular
// file of exactly 65536 bytes.
MemoryFileResult LoadMemoryFile(const QString& path);

}  // namespace quellon
