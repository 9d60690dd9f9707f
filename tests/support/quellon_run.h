// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/syscall.h>
#include <unistd.h>

#include <optional>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/unprivileged_child.h"

namespace quellon::test {

struct QuellonRun {
    int ExitCode = -1;  // -1: did not end normally
    QByteArray Out;
    QByteArray Err;
};

// The built command-line tool (from QUELLON_BIN_DIR).
inline QString QuellonProgram() {
    return QProcessEnvironment::systemEnvironment().value(QStringLiteral("QUELLON_BIN_DIR"),
                                                          QStringLiteral(".")) +
           QStringLiteral("/quellon");
}

// Whose rights a program runs with. Unprivileged: as the user "nobody" when
// the tests run as root (who may open every file), else as the caller.
enum class RunUser { Caller, Unprivileged };

// In the started child, before it runs the program. Raw system calls: QProcess
// may start the child with vfork, and glibc's setuid() would then try to
// change the parent's threads too. A child that keeps root's rights ends.
inline void BecomeNobody() {
    if (syscall(SYS_setgroups, 0, nullptr) != 0 ||
        syscall(SYS_setresgid, kNobody, kNobody, kNobody) != 0 ||
        syscall(SYS_setresuid, kNobody, kNobody, kNobody) != 0) {
        constexpr char kMessage[] = "cannot become the user nobody\n";
        [[maybe_unused]] const ssize_t written =
            ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
        _exit(127);
    }
}

inline constexpr int kRunTimeoutMs = 60000;

// Runs a program to its end in the given environment; its output goes to
// pipes, never to a terminal. Run as nobody, its home and configuration folder
// are a folder it may not write, never root's.
inline QuellonRun RunProgramIn(QProcessEnvironment environment, const QString& program,
                               const QStringList& arguments, int timeoutMs = kRunTimeoutMs,
                               RunUser user = RunUser::Caller) {
    QProcess p;
    std::optional<QTemporaryDir> home;
    if (user == RunUser::Unprivileged && geteuid() == 0) {
        home.emplace();
        environment.insert(QStringLiteral("HOME"), home->path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home->path());
        p.setChildProcessModifier(BecomeNobody);
    }
    p.setProcessEnvironment(environment);
    p.start(program, arguments);
    const bool ended = p.waitForFinished(timeoutMs);
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    return {ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput(), p.readAllStandardError()};
}

// Runs a program to its end in this process's environment.
inline QuellonRun RunProgram(const QString& program, const QStringList& arguments,
                             int timeoutMs = kRunTimeoutMs, RunUser user = RunUser::Caller) {
    return RunProgramIn(QProcessEnvironment::systemEnvironment(), program, arguments, timeoutMs,
                        user);
}

inline QuellonRun RunQuellon(const QStringList& arguments, int timeoutMs = kRunTimeoutMs,
                             RunUser user = RunUser::Caller) {
    return RunProgram(QuellonProgram(), arguments, timeoutMs, user);
}

// The built tool with its settings and language files copied into a folder
// everyone may enter, so that it runs as nobody wherever the build folder lies
// (a checkout under a private home included).
class ToolCopyForEveryone {
public:
    ToolCopyForEveryone() {
        const QString bin = QProcessEnvironment::systemEnvironment().value(
            QStringLiteral("QUELLON_BIN_DIR"), QStringLiteral("."));
        const QDir to(folder_.path());
        valid_ = folder_.isValid() && to.mkdir(QStringLiteral("language")) &&
                 QFile::copy(bin + QStringLiteral("/quellon"), Program()) &&
                 QFile::copy(bin + QStringLiteral("/settings.ini"),
                             to.filePath(QStringLiteral("settings.ini")));
        const QDir languages(bin + QStringLiteral("/language"));
        for (const QString& name : languages.entryList(QDir::Files)) {
            valid_ = valid_ && QFile::copy(languages.filePath(name), LanguageFile(name));
        }
        constexpr QFileDevice::Permissions kEveryoneEnters =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
            QFileDevice::ReadOther | QFileDevice::ExeOther;
        valid_ = valid_ && QFile::setPermissions(folder_.path(), kEveryoneEnters) &&
                 QFile::setPermissions(to.filePath(QStringLiteral("language")), kEveryoneEnters);
    }

    bool IsValid() const { return valid_; }
    QString Program() const { return QDir(folder_.path()).filePath(QStringLiteral("quellon")); }
    QString LanguageFile(const QString& name) const {
        return QDir(folder_.path()).filePath(QStringLiteral("language/") + name);
    }

private:
    QTemporaryDir folder_;
    bool valid_ = false;
};

// A language file installed beside the built program: "deutsch.lng",
// "english.lng" or "nederlands.lng".
inline QString ShippedLanguageFile(const char* name) {
    return QProcessEnvironment::systemEnvironment().value(QStringLiteral("QUELLON_BIN_DIR"),
                                                          QStringLiteral(".")) +
           QStringLiteral("/language/") + QLatin1String(name);
}

// quellon with its messages in English, whatever the settings' language.
inline QuellonRun RunQuellonInEnglish(const QStringList& arguments, int timeoutMs = kRunTimeoutMs) {
    return RunQuellon(
        arguments + QStringList{QStringLiteral("--language"), ShippedLanguageFile("english.lng")},
        timeoutMs);
}

}  // namespace quellon::test
