// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "device/device_image.h"
#include "files/atomic_file.h"

namespace quellon {

// A data file: the image's bytes 0..65535, nothing else.
using DataFileBytes = std::array<std::uint8_t, kDeviceDataBytes>;

// Progress is reported after every 651 bytes, with the index of the last one.
inline constexpr std::size_t kDataFileProgressStep = 651;

// Saves elements 0..65535 of the image atomically: the old file stays as it was
// unless every byte has been written. "-" writes to standard output.
FileWriteResult SaveDataFile(const QString& path, const DeviceImageArray& image,
                             const WriteProgress& progress = {});

enum class DataFileError {
    None,
    Unreadable,  // the system refused
    NotAFile,    // a folder, device, FIFO or socket
    WrongSize,   // a regular file of another size than 65536
};

struct DataFileLoad {
    DataFileError Error = DataFileError::None;
    FileReason Reason;                   // why it was refused, with the kind of file or size
    std::optional<DataFileBytes> Bytes;  // only when the load succeeded
};

// Reads a data file before anything else happens, so the caller changes its
// image and flags only when Bytes holds a value. Only a regular file of exactly
// 65536 bytes is a data file; anything else is refused without being read, so
// a FIFO without a writer or an endless device never holds the caller up.
DataFileLoad LoadDataFile(const QString& path);

// What was wrong with a refused file, in English: the system's reason, the
// kind of file, or "65537 bytes instead of 65536".
QString LoadProblem(const DataFileLoad& load);

// Puts loaded bytes into elements 0..65535; element 65536 keeps its value.
void ApplyDataFile(const DataFileBytes& bytes, DeviceImageArray& image);

}  // namespace quellon
