// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace quellon::test {

// Runs quellon-sim (from QUELLON_BIN_DIR) for the length of a test: Start
// launches it and reads the pseudo-terminal's path from its first line;
// Stop ends it with SIGTERM, Kill pulls the plug at once (SIGKILL). The
// destructor stops a simulator that still runs.
class SimProcess {
public:
    SimProcess() = default;
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // False with Error() set when the simulator did not start or printed no
    // device path within the time.
    bool Start(const QStringList& arguments = {}, int timeoutMs = 10000);
    void Stop();
    void Kill();
    // Freezes the simulator (SIGSTOP): requests stay unanswered until Resume.
    void Pause();
    void Resume();

    QString DevicePath() const { return devicePath_; }
    QString Error() const { return error_; }
    bool IsRunning() const { return process_.state() != QProcess::NotRunning; }
    // Exit code after the simulator ended by itself or by Stop.
    int ExitCode() const { return process_.exitCode(); }
    // Waits for the simulator to end by itself; false if it still runs.
    bool WaitForExit(int timeoutMs);

    // The simulator's path in the build.
    static QString Program();

private:
    QProcess process_;
    QString devicePath_;
    QString error_;
};

}  // namespace quellon::test
