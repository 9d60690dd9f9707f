// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include <QFile>

#include "files/unique_fd.h"

namespace quellon {

namespace {

DataFileLoad Refused(DataFileError error, const FileReason& reason) {
    DataFileLoad result;
    result.Error = error;
    result.Reason = reason;
    return result;
}

// Refuses whatever is not a regular file of 65536 bytes.
std::optional<DataFileLoad> KindOrSizeProblem(const struct stat& st) {
    if (const FileReason kind = ReasonOfFileType(st.st_mode); kind.Failed()) {
        return Refused(DataFileError::NotAFile, kind);
    }
    if (static_cast<std::uint64_t>(st.st_size) != kDeviceDataBytes) {
        return Refused(DataFileError::WrongSize,
                       WrongSizeReason(static_cast<std::uint64_t>(st.st_size)));
    }
    return std::nullopt;
}

}  // namespace

FileWriteResult SaveDataFile(const QString& path, const DeviceImageArray& image,
                             const WriteProgress& progress) {
    const std::string_view bytes(reinterpret_cast<const char*>(image.data()), kDeviceDataBytes);
    return WriteOutput(path, bytes, progress, kDataFileProgressStep);
}

DataFileLoad LoadDataFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        return Refused(DataFileError::Unreadable, ReasonOfError(errno));
    }
    if (auto problem = KindOrSizeProblem(st)) {
        return *problem;
    }
    // Should the name have become a FIFO since, the open still does not wait for a writer.
    const UniqueFd fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsOpen()) {
        return Refused(DataFileError::Unreadable, ReasonOfError(errno));
    }
    if (::fstat(fd.Get(), &st) != 0) {
        return Refused(DataFileError::Unreadable, ReasonOfError(errno));
    }
    if (auto problem = KindOrSizeProblem(st)) {
        return *problem;
    }
    DataFileBytes bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.Get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return Refused(DataFileError::Unreadable, ReasonOfError(errno));
        }
        if (n == 0) {
            // Shortened while being read.
            return Refused(DataFileError::WrongSize, WrongSizeReason(got));
        }
        got += static_cast<std::size_t>(n);
    }
    DataFileLoad result;
    result.Bytes = bytes;
    return result;
}

QString LoadProblem(const DataFileLoad& load) {
    return EnglishReason(load.Reason);
}

void ApplyDataFile(const DataFileBytes& bytes, DeviceImageArray& image) {
    std::copy(bytes.begin(), bytes.end(), image.begin());
}

}  // namespace quellon
