// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/data_file_input.h"

#include "files/data_file.h"

namespace quellon::cli {

// Loads a data file into a device image; on failure it returns nothing and sets the error, which
// distinguishes an unreadable file from one that is no data file.
std::optional<DeviceImageArray> ReadImageFile(const QString& dataFile,
                                              const CommandMessages& messages, QString& error) {
    const DataFileLoad loaded = LoadDataFile(dataFile);
    if (!loaded.Bytes) {
        error = messages.Text(
            loaded.Error == DataFileError::Unreadable ? "cannot_read" : "not_data_file",
            {dataFile, messages.Reason(loaded.Reason)});
        return std::nullopt;
    }
    // Starts zeroed, so nothing in it is indeterminate before the file is applied.
    DeviceImageArray image{};
    ApplyDataFile(*loaded.Bytes, image);
    return image;
}

}  // namespace quellon::cli
