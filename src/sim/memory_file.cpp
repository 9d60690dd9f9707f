// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/memory_file.h"

#include <QFile>

#include "files/data_file.h"
#include "sim/demo_memory.h"

namespace quellon {

static_assert(kSimMemoryBytes == kDeviceDataBytes, "the simulator serves a data file's bytes");

MemoryFileResult LoadMemoryFile(const QString& path) {
    const std::string shown = QFile::encodeName(path).toStdString();
    const DataFileLoad loaded = LoadDataFile(path);
    if (!loaded.Bytes) {
        const std::string problem = LoadProblem(loaded).toLocal8Bit().toStdString();
        if (loaded.Error == DataFileError::Unreadable) {
            return {std::nullopt, "cannot read data file " + shown + ": " + problem};
        }
        return {std::nullopt, "data file " + shown +
                                  " must be a regular file of exactly 65536 bytes: " + problem};
    }
    return {std::vector<std::uint8_t>(loaded.Bytes->begin(), loaded.Bytes->end()), {}};
}

}  // namespace quellon
