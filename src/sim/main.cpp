// SPDX-License-Identifier: GPL-3.0-or-later
// quellon-sim: the instrument simulator on a pseudo-terminal (see --help).

#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "sim/demo_memory.h"
#include "sim/memory_file.h"
#include "sim/pseudo_terminal.h"
#include "sim/request_assembler.h"
#include "sim/sim_options.h"
#include "sim/simulated_instrument.h"
#include "tools/program_info.h"

namespace {

using Steady = std::chrono::steady_clock;

// Timer slack for the answer deadlines: the line-time emulation needs
// wake-ups accurate to a few microseconds, not the default 50.
constexpr unsigned long kTimerSlackNs = 1000;

// A timer wake-up after a sleep of milliseconds can come 50..100 us late on
// average (an idle virtual CPU is slow to wake), which a real line never adds.
// The sleep ends this much early and the rest is waited out on the clock.
constexpr std::chrono::microseconds kSpinBeforeDeadline{300};
constexpr std::chrono::milliseconds kWatchAfterAnswer{3};

void SleepUntil(Steady::time_point deadline) {
    // steady_clock is CLOCK_MONOTONIC; an absolute deadline does not drift
    // with the time spent before the call.
    const auto since = (deadline - kSpinBeforeDeadline).time_since_epoch();
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since);
    timespec at{};
    at.tv_sec = static_cast<time_t>(secs.count());
    at.tv_nsec = static_cast<long>(std::chrono::nanoseconds(since - secs).count());
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
    while (Steady::now() < deadline) {
    }
}

// Writes an answer; bytes the other side has no room for are lost, as on a line.
void SendAnswer(int fd, const quellon::SimFrame& answer) {
    std::size_t sent = 0;
    while (sent < answer.size()) {
        const ssize_t n = ::write(fd, answer.data() + sent, answer.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

// A real instrument answers on time however busy the PC is. With line-time
// emulation the simulator asks for real-time scheduling where it may (root or
// CAP_SYS_NICE), so the answer times do not depend on the machine's load; it
// sleeps between requests and so never takes a core. Elsewhere it runs as is.
void RequestRealTimeScheduling() {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param);
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "quellon-sim: %s\n", message.c_str());
    return 1;
}

// Sends the reply's answer once the emulated line has carried it: the line
// time after the request arrived or the line was free, whichever is later,
// plus the reply's extra delay. Returns when the line is free again.
Steady::time_point SendAfterLineTime(int fd, const quellon::SimReply& reply,
                                     Steady::time_point arrival, Steady::time_point lineFreeAt,
                                     std::chrono::nanoseconds lineTime) {
    const Steady::time_point deadline = std::max(arrival, lineFreeAt) + lineTime + reply.ExtraDelay;
    if (deadline > Steady::now()) {
        SleepUntil(deadline);
    }
    SendAnswer(fd, *reply.Answer);
    return Steady::now();
}

// One line per request for --request-log, written at once so that a reader of
// the file sees every request answered so far.
void LogRequest(std::FILE* log, const quellon::SimFrame& request) {
    if (log != nullptr) {
        std::fprintf(log, "%c %u\n", static_cast<char>(request[2]),
                     static_cast<unsigned>(request[4] * 256 + request[5]));
        std::fflush(log);
    }
}

int Serve(quellon::PseudoTerminal& pty, quellon::SimulatedInstrument& instrument,
          std::chrono::nanoseconds lineTime, int signalFd, std::FILE* requestLog) {
    quellon::RequestAssembler assembler;
    Steady::time_point lineFreeAt{};
    std::array<std::uint8_t, 4096> buffer{};
    std::array<pollfd, 2> fds{};
    fds[0] = {pty.MasterFd(), POLLIN, 0};
    fds[1] = {signalFd, POLLIN, 0};

    for (;;) {
        // Right after an answer the next request is due: watching for it without
        // sleeping keeps the wake-up delay of this machine off the emulated line.
        const bool requestDue =
            lineTime.count() > 0 && Steady::now() - lineFreeAt < kWatchAfterAnswer;
        if (::poll(fds.data(), fds.size(), requestDue ? 0 : -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Fail(std::string("poll: ") + std::strerror(errno));
        }
        if (fds[1].revents != 0) {
            return 0;  // SIGTERM, SIGINT or SIGHUP: end cleanly
        }
        if (fds[0].revents == 0) {
            continue;
        }
        const ssize_t n = ::read(pty.MasterFd(), buffer.data(), buffer.size());
        const Steady::time_point arrival = Steady::now();
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        if (n <= 0) {
            return Fail(std::string("reading the terminal: ") +
                        (n == 0 ? "end of input" : std::strerror(errno)));
        }
        for (const quellon::SimFrame& request :
             assembler.Feed(buffer.data(), static_cast<std::size_t>(n), arrival)) {
            LogRequest(requestLog, request);
            const quellon::SimReply reply = instrument.Handle(request, arrival);
            if (reply.Answer) {
                lineFreeAt =
                    SendAfterLineTime(pty.MasterFd(), reply, arrival, lineFreeAt, lineTime);
            }
            if (reply.CloseLine) {
                pty.Close();
                return 0;
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const quellon::SimOptionsResult parsed = quellon::ParseSimOptions(args);
    if (!parsed.Options) {
        std::fprintf(stderr, "quellon-sim: %s\nTry 'quellon-sim --help'.\n", parsed.Error.c_str());
        return 2;
    }
    const quellon::SimOptions& options = *parsed.Options;
    if (options.ShowHelp) {
        std::fputs(quellon::SimHelpText().c_str(), stdout);
        return 0;
    }
    if (options.ShowVersion) {
        std::printf("quellon-sim %s\n", quellon::kProgramVersion);
        return 0;
    }

    std::vector<std::uint8_t> memory;
    if (options.DataFile.isEmpty()) {
        memory = quellon::BuildDemoMemory();
    } else {
        quellon::MemoryFileResult loaded = quellon::LoadMemoryFile(options.DataFile);
        if (!loaded.Bytes) {
            return Fail(loaded.Error);
        }
        memory = std::move(*loaded.Bytes);
    }

    // Ending signals arrive through a descriptor, so no wait can miss them.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGHUP);
    if (sigprocmask(SIG_BLOCK, &ending, nullptr) != 0) {
        return Fail(std::string("sigprocmask: ") + std::strerror(errno));
    }
    const int signalFd = signalfd(-1, &ending, SFD_CLOEXEC);
    if (signalFd < 0) {
        return Fail(std::string("signalfd: ") + std::strerror(errno));
    }
    std::signal(SIGPIPE, SIG_IGN);
    prctl(PR_SET_TIMERSLACK, kTimerSlackNs);
    if (options.LineBaud > 0) {
        RequestRealTimeScheduling();
    }

    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> requestLog(
        options.RequestLog.isEmpty()
            ? nullptr
            : std::fopen(options.RequestLog.toLocal8Bit().constData(), "w"),
        &std::fclose);
    if (!options.RequestLog.isEmpty() && !requestLog) {
        return Fail("--request-log: " + options.RequestLog.toStdString() + ": " +
                    std::strerror(errno));
    }

    quellon::PseudoTerminal pty;
    if (!pty.Open()) {
        return Fail(pty.Error());
    }
    quellon::SimulatedInstrument instrument(
        std::move(memory), quellon::SimClock::FromPcTime(Steady::now()), options.Faults);

    std::printf("%s\n", pty.DevicePath().c_str());
    std::fflush(stdout);

    const int status = Serve(pty, instrument, quellon::LineTimeOfTransaction(options.LineBaud),
                             signalFd, requestLog.get());
    ::close(signalFd);
    return status;
}
