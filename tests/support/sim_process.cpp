// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/sim_process.h"

#include <csignal>

#include <QDeadlineTimer>
#include <QProcessEnvironment>

namespace quellon::test {

// Drives the simulator's process through QProcess and POSIX signals. Start first ends an earlier
// run, then blocks until a whole first line on standard output gives the device path. Stop goes
// from SIGTERM to SIGKILL when five seconds are not enough. The methods share one QProcess, whose
// state they check before sending a signal.
SimProcess::~SimProcess() {
    Stop();
}

QString SimProcess::Program() {
    const QString binDir = QProcessEnvironment::systemEnvironment().value(
        QStringLiteral("QUELLON_BIN_DIR"), QStringLiteral("."));
    return binDir + QStringLiteral("/quellon-sim");
}

bool SimProcess::Start(const QStringList& arguments, int timeoutMs) {
    Stop();
    devicePath_.clear();
    error_.clear();
    process_.setProgram(Program());
    process_.setArguments(arguments);
    process_.setReadChannel(QProcess::StandardOutput);
    process_.start();
    if (!process_.waitForStarted(timeoutMs)) {
        error_ = QStringLiteral("cannot start %1: %2").arg(Program(), process_.errorString());
        return false;
    }
    // The line gets a fresh timeoutMs after the launch: with 10000, Start may wait nearly 20
    // seconds before it gives up.
    const QDeadlineTimer deadline(timeoutMs);
    // Loops until the newline has arrived, so a path received in pieces is never cut short.
    while (!process_.canReadLine()) {
        if (process_.state() == QProcess::NotRunning || deadline.hasExpired() ||
            !process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            // Gives a simulator that is just ending up to a second, so that its error output is
            // complete for the message.
            process_.waitForFinished(1000);
            error_ = QStringLiteral("quellon-sim gave no device path: %1")
                         .arg(QString::fromLocal8Bit(process_.readAllStandardError()));
            Stop();
            return false;
        }
    }
    devicePath_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    return !devicePath_.isEmpty();
}

void SimProcess::Stop() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    Resume();  // a paused simulator would not see the SIGTERM
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        Kill();
    }
}

void SimProcess::Kill() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.kill();
    process_.waitForFinished(5000);
}

void SimProcess::Pause() {
    // Without a process, processId() is 0, and kill(0, ...) would freeze the test program's own
    // process group.
    if (process_.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP);
    }
}

void SimProcess::Resume() {
    if (process_.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(process_.processId()), SIGCONT);
    }
}

bool SimProcess::WaitForExit(int timeoutMs) {
    // waitForFinished returns false for a process that has already ended, hence the state check
    // first.
    return process_.state() == QProcess::NotRunning || process_.waitForFinished(timeoutMs);
}

}  // namespace quellon::test
