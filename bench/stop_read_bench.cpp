// SPDX-License-Identifier: GPL-3.0-or-later
// Stopping a read midway against quellon-sim emulating a 115200-baud line, four
// ways: the window's Stop button, the window closed during the read (its
// question answered Ok), and `quellon read` ended by SIGINT and by SIGTERM.
// Each starts a read of a memory without end mark, lets it run until the
// simulator has been asked for data registers, stops it and times
//   - Stop: from the click until the session's tick has ended (the port closed);
//   - close: the close, which returns once the conversation thread has ended;
//   - a signal: from the signal until the process has ended.
// The window's Stop and close are the session's StopRead and Shutdown with the
// window's own reaction on top. Targets: the Stop button and the signals under
// 300 ms, the close under 1 s.
//
// Run (from the source folder, after configuring build/):
//   cmake --build build --target bench_stop_read && build/bin/bench_stop_read [ROUNDS]
//
// Exit status 0 when every read was stopped short of the memory's end, 1
// otherwise; whether the targets were met is printed.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include "device/device_reader.h"
#include "simulator_reads.h"
#include "support/sim_request_log.h"

namespace {

using Clock = std::chrono::steady_clock;
using quellon::bench::WindowOnSimulator;
using quellon::test::DataRequestsIn;

// Against a hang only: longer than a whole read at the line speed.
constexpr int kHangGuardMs = 120000;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Lets the event loop run until done() holds; false when the hang guard ran out.
bool RunEventsUntil(const std::function<bool()>& done) {
    const QDeadlineTimer hangGuard(kHangGuardMs);
    while (!done()) {
        if (hangGuard.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

// Where the benchmark's reads go: the simulator, its log of requests, a folder
// for the windows' installations and the output of `quellon read`.
struct Line {
    QString Bin;
    std::string Device;
    QString RequestLog;
    QString Folder;
};

// One read stopped: how long the stop took, and whether the read ended before
// the memory did (a stop left unheeded lets it run to the end).
struct Stop {
    double Milliseconds = 0;
    bool ShortOfTheEnd = false;
};

// The data registers asked for since `before`, fewer than the whole memory.
bool ShortOfTheEnd(const Line& line, int before) {
    return DataRequestsIn(line.RequestLog) - before < quellon::kDataRegisterCount;
}

// The window's read, run until the simulator has been asked for data registers.
bool StartWindowRead(quellon::MainWindow& window, const Line& line) {
    const int before = DataRequestsIn(line.RequestLog);
    window.Controls().ReadButton->click();
    window.Session().Tick();
    return RunEventsUntil([&] { return DataRequestsIn(line.RequestLog) > before; }) &&
           window.Session().ReadRunning();
}

std::optional<Stop> WindowStopButton(const Line& line, int round) {
    WindowOnSimulator onSimulator(line.Bin, line.Folder + QStringLiteral("/stop%1").arg(round),
                                  line.Device);
    quellon::MainWindow& window = onSimulator.Window();
    const int before = DataRequestsIn(line.RequestLog);
    if (!StartWindowRead(window, line)) {
        return std::nullopt;
    }
    QEventLoop loop;
    QObject::connect(&window.Session(), &quellon::InstrumentSession::TickEnded, &loop,
                     &QEventLoop::quit);
    QTimer::singleShot(kHangGuardMs, &loop, &QEventLoop::quit);
    const Clock::time_point start = Clock::now();
    window.Controls().StopReadButton->click();
    if (window.Session().TickRunning()) {
        loop.exec();
    }
    const double milliseconds = MillisecondsSince(start);
    return Stop{milliseconds, !window.Session().TickRunning() && ShortOfTheEnd(line, before)};
}

std::optional<Stop> WindowClose(const Line& line, int round) {
    WindowOnSimulator onSimulator(line.Bin, line.Folder + QStringLiteral("/close%1").arg(round),
                                  line.Device);
    quellon::MainWindow& window = onSimulator.Window();
    const int before = DataRequestsIn(line.RequestLog);
    if (!StartWindowRead(window, line)) {
        return std::nullopt;
    }
    const Clock::time_point start = Clock::now();
    window.close();
    const double milliseconds = MillisecondsSince(start);
    return Stop{milliseconds, window.ProgramEnded() && ShortOfTheEnd(line, before)};
}

std::optional<Stop> CommandSignal(const Line& line, int signal) {
    const int before = DataRequestsIn(line.RequestLog);
    QProcess read;
    read.start(
        line.Bin + QStringLiteral("/quellon"),
        {QStringLiteral("read"), QStringLiteral("--port"), QString::fromStdString(line.Device),
         QStringLiteral("-o"), line.Folder + QStringLiteral("/read.bin")});
    if (!read.waitForStarted(5000) || !RunEventsUntil([&] {
            return DataRequestsIn(line.RequestLog) > before || read.state() != QProcess::Running;
        }) ||
        read.state() != QProcess::Running) {
        return std::nullopt;
    }
    const Clock::time_point start = Clock::now();
    ::kill(static_cast<pid_t>(read.processId()), signal);
    const bool ended = read.waitForFinished(kHangGuardMs);
    const double milliseconds = MillisecondsSince(start);
    return Stop{milliseconds,
                ended && read.exitCode() == 128 + signal && ShortOfTheEnd(line, before)};
}

struct Way {
    const char* Name;
    const char* Until;
    double TargetMs;
    std::function<std::optional<Stop>(const Line&, int round)> StopRead;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    // A complete read would be archived, and a later read would start where it
    // ended: never in the user's own folders, and none here completes.
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toLocal8Bit());
    Line line{QCoreApplication::applicationDirPath(),
              {},
              dir.filePath(QStringLiteral("requests.log")),
              dir.path()};
    QProcess sim;
    const std::optional<std::string> device = quellon::bench::StartSimulator(
        sim, line.Bin, dir.filePath(QStringLiteral("memory.bin")),
        quellon::bench::MemoryWithoutEndMark(), {QStringLiteral("--request-log"), line.RequestLog});
    if (!device) {
        return 1;
    }
    line.Device = *device;

    const std::vector<Way> ways = {
        {"window, Stop button", "until the tick ended", 300, WindowStopButton},
        {"window, close", "until close returned", 1000, WindowClose},
        {"quellon read, SIGINT", "until the process ended", 300,
         [](const Line& l, int) { return CommandSignal(l, SIGINT); }},
        {"quellon read, SIGTERM", "until the process ended", 300,
         [](const Line& l, int) { return CommandSignal(l, SIGTERM); }},
    };
    std::printf(
        "a read of %d registers stopped once the simulator is asked for data, "
        "quellon-sim --line-baud %d, %d rounds\n\n",
        quellon::kDataRegisterCount, quellon::bench::kLineBaud, rounds);
    bool allShort = true;
    std::vector<double> longest(ways.size(), 0.0);
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t k = 0; k < ways.size(); ++k) {
            const std::optional<Stop> stop = ways[k].StopRead(line, r);
            if (!stop) {
                std::fprintf(stderr, "%s: the read did not start\n", ways[k].Name);
                return 1;
            }
            std::printf("%-22s %-24s %8.1f ms%s\n", ways[k].Name, ways[k].Until, stop->Milliseconds,
                        stop->ShortOfTheEnd ? "" : "  NOT STOPPED");
            std::fflush(stdout);
            allShort = allShort && stop->ShortOfTheEnd;
            longest[k] = std::max(longest[k], stop->Milliseconds);
        }
    }
    sim.terminate();
    sim.waitForFinished(5000);

    std::printf("\nlongest time to stop a read, of %d:\n", rounds);
    for (std::size_t k = 0; k < ways.size(); ++k) {
        std::printf("%-22s %8.1f ms (target < %.0f ms: %s)\n", ways[k].Name, longest[k],
                    ways[k].TargetMs, longest[k] < ways[k].TargetMs ? "met" : "MISSED");
    }
    return allShort ? 0 : 1;
}
