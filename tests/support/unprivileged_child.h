// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include <QByteArray>

namespace quellon::test {

// The user and group "nobody".
inline constexpr uid_t kNobody = 65534;

// Runs work() as the user "nobody" in a child process when the tests run as
// root (who may write into read-only folders), else directly. The child's
// answer comes back through a pipe; nullopt when the child failed.
template <typename Work>
std::optional<QByteArray> RunAsUnprivileged(Work work) {
    if (geteuid() != 0) {
        return work();
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            _exit(2);
        }
        const QByteArray answer = work();
        _exit(::write(pipeFds[1], answer.constData(), answer.size()) == answer.size() ? 0 : 3);
    }
    close(pipeFds[1]);
    QByteArray answer;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        answer.append(buffer, n);
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return answer;
}

}  // namespace quellon::test
