// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace quellon::cli {

namespace {

// The write end of the pipe of the StopSignals that is alive; the handler
// cannot reach an object.
volatile std::sig_atomic_t gWriteEnd = -1;

struct sigaction gPreviousInt {};
struct sigaction gPreviousTerm {};

extern "C" void OnStopSignal(int signal) {
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    if (gWriteEnd >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(gWriteEnd, &number, 1);
    }
    errno = saved;
}

}  // namespace

StopSignals::StopSignals(std::function<void()> stop) : stop_(std::move(stop)) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    gWriteEnd = pipe_[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { Take(); });
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &gPreviousInt);
    ::sigaction(SIGTERM, &action, &gPreviousTerm);
}

StopSignals::~StopSignals() {
    if (pipe_[0] < 0) {
        return;
    }
    ::sigaction(SIGINT, &gPreviousInt, nullptr);
    ::sigaction(SIGTERM, &gPreviousTerm, nullptr);
    gWriteEnd = -1;
    notifier_.reset();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void StopSignals::Take() {
    unsigned char number = 0;
    while (::read(pipe_[0], &number, 1) == 1) {
        if (caught_ == 0) {
            caught_ = number;
        }
    }
    if (caught_ != 0 && stop_) {
        stop_();
    }
}

}  // namespace quellon::cli
