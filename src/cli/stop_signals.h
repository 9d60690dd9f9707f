// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include <QSocketNotifier>

namespace quellon::cli {

// Turns SIGINT and SIGTERM into a call of stop on this thread's event loop,
// while the object lives (the signals' previous handling comes back after).
// The handler only writes the signal's number into a pipe, which is all a
// signal handler may safely do.
class StopSignals final {
public:
    explicit StopSignals(std::function<void()> stop);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that arrived, 0 if none.
    int Caught() const { return caught_; }
    // The exit status of a program ended by that signal: 128 + its number.
    int ExitStatus() const { return 128 + caught_; }

private:
    void Take();

    std::function<void()> stop_;
    int caught_ = 0;
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace quellon::cli
