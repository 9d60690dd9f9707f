// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <cstdint>

#include <QString>

namespace quellon {

// Why a file could not be read or written, as a value: each front end puts it
// into words of its own (the window from the language file, quellon in English).
enum class FileReasonKind {
    None,
    NotRegularFile,  // a device, FIFO or socket (FileType tells which)
    IsFolder,
    WrongSize,  // a regular file of Size bytes where a data file was expected
    PermissionDenied,
    ReadOnlyFileSystem,
    NoSpace,     // the disk or the user's quota is full, or the file too large
    NoSuchFile,  // no such file or folder, or a link to none
    Busy,
    Other,  // any other system error (Error)
};

struct FileReason {
    FileReasonKind Kind = FileReasonKind::None;
    int Error = 0;           // the system's error number, where one caused it
    mode_t FileType = 0;     // the file's type for NotRegularFile
    std::uint64_t Size = 0;  // the file's size for WrongSize

    bool Failed() const { return Kind != FileReasonKind::None; }
};

// The reason of a system error number.
FileReason ReasonOfError(int error);

// None for a regular file; why a file of another type is neither a data file
// nor an output.
FileReason ReasonOfFileType(mode_t mode);

// A regular file of `size` bytes instead of the expected size.
FileReason WrongSizeReason(std::uint64_t size);

// The system's text for an errno value, e.g. "No space left on device".
QString SystemReason(int error);

// The reason in English, as quellon prints it: "it is a FIFO, not a regular
// file", "65537 bytes instead of 65536", else the system's text.
QString EnglishReason(const FileReason& reason);

}  // namespace quellon
