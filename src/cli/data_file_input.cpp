#include "cli/data_file_input.h"

#include "export/data_file.h"

namespace quellon::cli {

std::optional<DeviceImageArray> ReadImageFile(const QString& dataFile, QString& error) {
    const DataFileLoad loaded = LoadDataFile(dataFile);
    switch (loaded.Error) {
        case DataFileError::Unreadable:
            error = QStringLiteral("cannot read %1: %2").arg(dataFile, loaded.Reason);
            return std::nullopt;
        case DataFileError::TooShort:
            error = QStringLiteral("%1 is not a data file: %2 bytes instead of %3")
                        .arg(dataFile)
                        .arg(loaded.BytesRead)
                        .arg(kDeviceDataBytes);
            return std::nullopt;
        case DataFileError::None:
            break;
    }
    DeviceImageArray image{};
    ApplyDataFile(*loaded.Bytes, image);
    return image;
}

}  // namespace quellon::cli
