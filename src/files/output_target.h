// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include <QString>
#include <QStringList>

#include "files/file_reason.h"

namespace quellon {

// "-" as an output name means standard output, as usual for command-line tools.
inline bool IsStandardOutput(const QString& path) {
    return path == QLatin1String("-");
}

// Where a written file goes. Outputs replace only regular files: a device, FIFO,
// socket or folder of that name is refused instead of being renamed over. A
// symbolic link is followed, so the file it names is replaced and the link stays.
struct OutputTarget {
    FileReason Problem;                  // why nothing may be written; None when it may
    std::string FilePath;                // the file to create or replace, links resolved
    std::optional<mode_t> ExistingMode;  // permissions of the file replaced, if one exists
};

OutputTarget ResolveOutputTarget(const QString& path);

// Whether two names stand for one file: links of either kind are seen through
// for existing files, names of missing ones are compared with symbolic links
// resolved as far as they exist.
bool SameFile(const QString& a, const QString& b);

// Why a job may not write an output: the target's own reason, or the input
// it is.
struct OutputRefusal {
    FileReason Reason;  // None when the target is one of the inputs
    QString Input;      // that input, as the job was given it
};

// Why `path` must not be written by a job that reads `inputs`: a target that is
// not a regular file or a new name, or one that is any of the inputs. Empty
// when it may be written; standard output always may.
std::optional<OutputRefusal> OutputProblem(const QString& path, const QStringList& inputs = {});

}  // namespace quellon
