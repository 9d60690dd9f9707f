#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include <QString>

#include "export/atomic_file.h"

namespace quellon::test {

// Runs a file write as the user "nobody" when the tests run as root (who may
// write into read-only folders), else directly. Empty when the child failed.
template <typename Write>
std::optional<FileWriteResult> RunUnprivileged(Write write) {
    if (geteuid() != 0) {
        return write();
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            _exit(2);
        }
        const FileWriteResult r = write();
        const QByteArray reason = r.Reason.toUtf8();
        const char ok = r.Ok ? '1' : '0';
        const bool sent = ::write(pipeFds[1], &ok, 1) == 1 &&
                          ::write(pipeFds[1], reason.constData(), reason.size()) == reason.size();
        _exit(sent ? 0 : 3);
    }
    close(pipeFds[1]);
    QByteArray message;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        message.append(buffer, n);
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || message.isEmpty()) {
        return std::nullopt;
    }
    return FileWriteResult{message[0] == '1', QString::fromUtf8(message.mid(1))};
}

// Lets writes fail past `bytes` in every file for as long as it lives, the way a
// full disk makes them fail.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t oldHandler_ = nullptr;
};

}  // namespace quellon::test
