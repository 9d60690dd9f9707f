#include "export/data_file.h"

#include <algorithm>
#include <string_view>

#include <QFile>

namespace quellon {

FileWriteResult SaveDataFile(const QString& path, const DeviceImageArray& image,
                             const WriteProgress& progress) {
    const std::string_view bytes(reinterpret_cast<const char*>(image.data()), kDeviceDataBytes);
    return WriteFileAtomically(path, bytes, progress, kDataFileProgressStep);
}

DataFileLoad LoadDataFile(const QString& path) {
    DataFileLoad result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.Error = DataFileError::Unreadable;
        result.Reason = file.errorString();
        return result;
    }
    DataFileBytes bytes{};
    auto* out = reinterpret_cast<char*>(bytes.data());
    while (result.BytesRead < bytes.size()) {
        const qint64 n =
            file.read(out + result.BytesRead, static_cast<qint64>(bytes.size() - result.BytesRead));
        if (n < 0) {
            result.Error = DataFileError::Unreadable;
            result.Reason = file.errorString();
            return result;
        }
        if (n == 0) {
            break;
        }
        result.BytesRead += static_cast<std::size_t>(n);
    }
    if (result.BytesRead < bytes.size()) {
        result.Error = DataFileError::TooShort;
        return result;
    }
    result.Bytes = bytes;
    return result;
}

void ApplyDataFile(const DataFileBytes& bytes, DeviceImageArray& image) {
    std::copy(bytes.begin(), bytes.end(), image.begin());
}

}  // namespace quellon
