// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/file_reason.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "device/device_image.h"

namespace quellon {

FileReason ReasonOfError(int error) {
    FileReasonKind kind = FileReasonKind::Other;
    switch (error) {
        case EACCES:
        case EPERM:
            kind = FileReasonKind::PermissionDenied;
            break;
        case EROFS:
            kind = FileReasonKind::ReadOnlyFileSystem;
            break;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            kind = FileReasonKind::NoSpace;
            break;
        case ENOENT:
            kind = FileReasonKind::NoSuchFile;
            break;
        case EISDIR:
            kind = FileReasonKind::IsFolder;
            break;
        case EBUSY:
        case ETXTBSY:
            kind = FileReasonKind::Busy;
            break;
        default:
            break;
    }
    return {kind, error, 0, 0};
}

FileReason ReasonOfFileType(mode_t mode) {
    if (S_ISREG(mode)) {
        return {};
    }
    if (S_ISDIR(mode)) {
        return {FileReasonKind::IsFolder, 0, mode & S_IFMT, 0};
    }
    return {FileReasonKind::NotRegularFile, 0, mode & S_IFMT, 0};
}

FileReason WrongSizeReason(std::uint64_t size) {
    return {FileReasonKind::WrongSize, 0, 0, size};
}

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::generic_category().message(error));
}

QString EnglishReason(const FileReason& reason) {
    switch (reason.Kind) {
        case FileReasonKind::None:
            return {};
        case FileReasonKind::NotRegularFile: {
            const mode_t type = reason.FileType;
            const char* kind = S_ISCHR(type) || S_ISBLK(type) ? "a device"
                               : S_ISFIFO(type)               ? "a FIFO"
                               : S_ISSOCK(type)               ? "a socket"
                                                              : "something else";
            return QStringLiteral("it is %1, not a regular file").arg(QLatin1String(kind));
        }
        case FileReasonKind::IsFolder:
            if (reason.Error == 0) {
                return QStringLiteral("it is a folder");
            }
            break;
        case FileReasonKind::WrongSize:
            return QStringLiteral("%1 bytes instead of %2").arg(reason.Size).arg(kDeviceDataBytes);
        case FileReasonKind::NoSuchFile:
            if (reason.FileType == S_IFLNK) {
                return QStringLiteral("it is a symbolic link to a missing file");
            }
            break;
        default:
            break;
    }
    return SystemReason(reason.Error);
}

}  // namespace quellon
