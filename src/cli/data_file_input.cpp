// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/data_file_input.h"

#include "files/data_file.h"

namespace quellon::cli {

std::optional<DeviceImageArray> ReadImageFile(const QString& dataFile, QString& error) {
    const DataFileLoad loaded = LoadDataFile(dataFile);
    if (!loaded.Bytes) {
        const QString text = loaded.Error == DataFileError::Unreadable
                                 ? QStringLiteral("cannot read %1: %2")
                                 : QStringLiteral("%1 is not a data file: %2");
        error = text.arg(dataFile, LoadProblem(loaded));
        return std::nullopt;
    }
    DeviceImageArray image{};
    ApplyDataFile(*loaded.Bytes, image);
    return image;
}

}  // namespace quellon::cli
