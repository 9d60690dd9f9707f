// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <optional>

#include <QString>

#include "files/atomic_file.h"
#include "support/unprivileged_child.h"

namespace quellon::test {

// Runs a file write as the user "nobody" when the tests run as root (who may
// write into read-only folders), else directly. Empty when the child failed.
template <typename Write>
std::optional<FileWriteResult> RunUnprivileged(Write write) {
    const std::optional<QByteArray> message = RunAsUnprivileged([&write] {
        const FileWriteResult r = write();
        return QByteArray(r.Ok ? "1" : "0") + QByteArray::number(r.Reason.Error);
    });
    if (!message || message->isEmpty()) {
        return std::nullopt;
    }
    const bool ok = message->at(0) == '1';
    return FileWriteResult{ok, ok ? FileReason{} : ReasonOfError(message->mid(1).toInt())};
}

// Lets writes fail past `bytes` in every file for as long as it lives, the way a
// full disk makes them fail.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t oldHandler_ = nullptr;
};

}  // namespace quellon::test
