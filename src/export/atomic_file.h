#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include <QString>

namespace quellon {

struct FileWriteResult {
    bool Ok = false;
    QString Reason;  // the system's reason when Ok is false
};

// Called with the index of the last byte written so far.
using WriteProgress = std::function<void(std::size_t lastIndex)>;

// Writes the bytes to a temporary file in the target's folder and renames it over
// the target only when every byte is on disk, so a failure (folder read-only, disk
// full) leaves an existing file as it was. With a progress callback the bytes go
// out in pieces of `progressStep` and the callback runs after each whole piece.
FileWriteResult WriteFileAtomically(const QString& path, std::string_view bytes,
                                    const WriteProgress& progress = {},
                                    std::size_t progressStep = 0);

}  // namespace quellon
