// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include <QString>

#include "files/file_reason.h"

namespace quellon {

struct FileWriteResult {
    bool Ok = false;
    FileReason Reason;  // why not, when Ok is false
};

// Called with the index of the last byte written so far.
using WriteProgress = std::function<void(std::size_t lastIndex)>;

// Writes the bytes to a temporary file in the target's folder and renames it over
// the target only when every byte is on disk, so a failure (folder read-only, disk
// full) leaves an existing file as it was. Only a regular file or a new name is
// written (see ResolveOutputTarget). With a progress callback the bytes go out in
// pieces of `progressStep` and the callback runs after each whole piece.
FileWriteResult WriteFileAtomically(const QString& path, std::string_view bytes,
                                    const WriteProgress& progress = {},
                                    std::size_t progressStep = 0);

// As WriteFileAtomically, but only to a name that is not taken: any entry of
// that name (a dangling symbolic link too) takes it, and whatever appears
// under it meanwhile is never replaced. A taken name fails with Error EEXIST.
// Where the file system has no rename that refuses to replace, a hard link
// does the same; where it has neither, the file is created under its name
// only if that is free.
FileWriteResult CreateFileAtomically(const QString& path, std::string_view bytes);

// As WriteFileAtomically, except that the name "-" writes to standard output.
FileWriteResult WriteOutput(const QString& path, std::string_view bytes,
                            const WriteProgress& progress = {}, std::size_t progressStep = 0);

// Why a write to `path` could not even start: the target is refused, its folder
// is missing, or no file can be created there (tried with a scratch file that
// is removed again); None when it can. Lets a long job find out before it begins.
FileReason OutputCreationProblem(const QString& path);

}  // namespace quellon
