#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "device/device_image.h"
#include "export/atomic_file.h"

namespace quellon {

// A data file: the image's bytes 0..65535, nothing else.
using DataFileBytes = std::array<std::uint8_t, kDeviceDataBytes>;

// Progress is reported after every 651 bytes, with the index of the last one.
inline constexpr std::size_t kDataFileProgressStep = 651;

// Saves elements 0..65535 of the image atomically: the old file stays as it was
// unless every byte has been written.
FileWriteResult SaveDataFile(const QString& path, const DeviceImageArray& image,
                             const WriteProgress& progress = {});

enum class DataFileError { None, Unreadable, TooShort };

struct DataFileLoad {
    DataFileError Error = DataFileError::None;
    QString Reason;                      // the system's reason when Unreadable
    std::size_t BytesRead = 0;           // how many bytes the file gave (at most 65536)
    std::optional<DataFileBytes> Bytes;  // only when the load succeeded
};

// Reads the first 65536 bytes of the file before anything else happens, so the
// caller changes its image and flags only when Bytes holds a value. A shorter file
// is refused; bytes beyond the first 65536 are not read.
DataFileLoad LoadDataFile(const QString& path);

// Puts loaded bytes into elements 0..65535; element 65536 keeps its value.
void ApplyDataFile(const DataFileBytes& bytes, DeviceImageArray& image);

}  // namespace quellon
