// SPDX-License-Identifier: GPL-3.0-or-later
// A full memory read against quellon-sim emulating a 115200-baud line, three
// ways in one run against the same simulator: a minimal reader (open, write 13
// bytes, wait for 13, nothing else), `quellon read`, and the window's read
// through its session. The simulator serves a 65536-byte memory in which no
// register is all ones, so all 16383 registers are read.
//
// Reports each wall time against the line floor (16383 x 26 x 10 / 115200 s,
// about 36.98 s) and the CPU time (user + sys) of the reading process as a
// share of its wall time, and for the window's read the longest wait of the
// window's thread: how much later than due a 10 ms timer of that thread fired.
// Targets: quellon read within 1 % of the minimal reader, CPU below 15 % of
// wall, the window's read at most 2 % longer than quellon read, the window's
// thread never held for 50 ms or more.
//
// Run (from the source folder, after configuring build/):
//   cmake --build build --target bench_full_read && build/bin/bench_full_read [ROUNDS]
//
// Exit status 0 when every read came out byte for byte as the memory, 1
// otherwise; whether the targets were met is printed.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "protocol/instrument_channel.h"
#include "sim/simulated_instrument.h"
#include "simulator_reads.h"

namespace {

using Clock = std::chrono::steady_clock;
using quellon::bench::kLineBaud;

constexpr int kRegisters = 16383;
constexpr double kCpuTarget = 0.15;
constexpr int kBeatMs = 10;
constexpr double kLongestWaitTargetMs = 50;

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

struct ChildRun {
    bool Ran = false;
    int Status = -1;
    double WallSeconds = 0;
    double UserSeconds = 0;
    double SystemSeconds = 0;
};

// Runs the program to its end and takes its own resource usage from wait4.
ChildRun Run(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    argv.reserve(all.size() + 1);
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    ChildRun run;
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (const int error =
            posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
        error != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(error));
        return run;
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("wait4");
            return run;
        }
    }
    run.WallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.Ran = true;
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.UserSeconds = Seconds(usage.ru_utime);
    run.SystemSeconds = Seconds(usage.ru_stime);
    return run;
}

struct Timed {
    double WallSeconds = 0;
    double CpuSeconds = 0;
    bool Identical = false;
};

double OwnCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// The least a reader can do: a raw descriptor, one request written, the 13
// answer bytes awaited, the next request. No retries, no checks.
Timed MinimalRead(const std::string& device, const QByteArray& memory) {
    Timed t;
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        std::perror("open");
        return t;
    }
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    QByteArray read(65536, '\xFF');
    const double cpuBefore = OwnCpuSeconds();
    const Clock::time_point start = Clock::now();
    bool ok = true;
    for (int j = -2; j < kRegisters && ok; ++j) {
        // Two clock polls first, as every reader of the program makes them.
        const auto reg = static_cast<std::uint16_t>(j < 0 ? 7 + j : j + 16);
        quellon::FrameBuffer frame{};
        frame[1] = 0x30;
        frame[2] = 0x31;
        frame[3] = 'P';
        frame[4] = 'L';
        frame[5] = quellon::HighByte(reg);
        frame[6] = quellon::LowByte(reg);
        const auto crc = static_cast<std::uint16_t>(quellon::Crc16(frame, 10, 0));
        frame[11] = quellon::HighByte(crc);
        frame[12] = quellon::LowByte(crc);
        frame[13] = 0x0D;
        ok = ::write(fd, &frame[1], 13) == 13;
        std::array<std::uint8_t, 13> answer{};
        std::size_t got = 0;
        while (ok && got < answer.size()) {
            pollfd p{fd, POLLIN, 0};
            ok = ::poll(&p, 1, 1000) == 1;
            const ssize_t n = ok ? ::read(fd, answer.data() + got, answer.size() - got) : -1;
            ok = n > 0;
            got += ok ? static_cast<std::size_t>(n) : 0;
        }
        if (ok && j >= 0) {
            for (int b = 0; b < 4; ++b) {
                read[4 * j + b] = static_cast<char>(answer[static_cast<std::size_t>(9 - b)]);
            }
        }
    }
    t.WallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    t.CpuSeconds = OwnCpuSeconds() - cpuBefore;
    t.Identical = ok && read == memory;
    ::close(fd);
    return t;
}

Timed CommandRead(const QString& bin, const std::string& device, const QString& output,
                  const QByteArray& memory) {
    Timed t;
    QFile::remove(output);
    const ChildRun run = Run((bin + QStringLiteral("/quellon")).toStdString(),
                             {"read", "--port", device, "-o", output.toStdString()});
    if (!run.Ran || run.Status != 0) {
        std::fprintf(stderr, "quellon read failed (status %d)\n", run.Status);
        return t;
    }
    QFile written(output);
    t.WallSeconds = run.WallSeconds;
    t.CpuSeconds = run.UserSeconds + run.SystemSeconds;
    t.Identical = written.open(QIODevice::ReadOnly) && written.readAll() == memory;
    return t;
}

// The window's read: a tick of its session with the read requested, from the
// tick's start until its end; the window's process does nothing else but beat
// a 10 ms timer on the window's thread.
struct WindowTimed {
    Timed Read;
    double LongestWaitMs = 0;  // the latest a beat came, beyond its 10 ms
};

WindowTimed WindowRead(const QString& bin, const QString& folder, const std::string& device,
                       const QByteArray& memory) {
    quellon::bench::WindowOnSimulator onSimulator(bin, folder, device);
    quellon::MainWindow& window = onSimulator.Window();
    window.Controls().ReadButton->click();
    QEventLoop loop;
    QObject::connect(&window.Session(), &quellon::InstrumentSession::TickEnded, &loop,
                     &QEventLoop::quit);
    WindowTimed t;
    Clock::time_point lastBeat;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        t.LongestWaitMs =
            std::max(t.LongestWaitMs,
                     std::chrono::duration<double, std::milli>(now - lastBeat).count() - kBeatMs);
        lastBeat = now;
    });
    const double cpuBefore = OwnCpuSeconds();
    const Clock::time_point start = Clock::now();
    lastBeat = start;
    beat.start(kBeatMs);
    window.Session().Tick();
    loop.exec();
    beat.stop();
    t.Read.WallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    t.Read.CpuSeconds = OwnCpuSeconds() - cpuBefore;
    const auto& image = window.State().DeviceImage;
    t.Read.Identical = window.State().DataPresent &&
                       QByteArray(reinterpret_cast<const char*>(image.data()), 65536) == memory;
    window.SupervisorTimer().stop();
    return t;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median wall times of the rounds and how they compare with the targets.
void PrintMedians(const std::vector<double>& minimal, const std::vector<double>& command,
                  const std::vector<double>& windowed, double commandCpuShare,
                  double longestWaitMs) {
    const double overMinimal = Median(command) / Median(minimal) - 1.0;
    const double windowOverCommand = Median(windowed) / Median(command) - 1.0;
    std::printf("\nmedians: minimal %.2f s, quellon read %.2f s, window %.2f s\n", Median(minimal),
                Median(command), Median(windowed));
    std::printf("quellon read vs minimal reader  %+6.2f %%  (target <= 1 %%: %s)\n",
                overMinimal * 100.0, overMinimal <= 0.01 ? "met" : "MISSED");
    std::printf("quellon read CPU share          %6.2f %%  (target < 15 %%: %s)\n",
                commandCpuShare * 100.0, commandCpuShare < kCpuTarget ? "met" : "MISSED");
    std::printf("window vs quellon read          %+6.2f %%  (target <= 2 %%: %s)\n",
                windowOverCommand * 100.0, windowOverCommand <= 0.02 ? "met" : "MISSED");
    std::printf(
        "longest wait of the window's thread during a read: %.1f ms (target < %.0f ms: %s)\n",
        longestWaitMs, kLongestWaitTargetMs,
        longestWaitMs < kLongestWaitTargetMs ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const QString bin = QCoreApplication::applicationDirPath();
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    // The window's read archives what it read: never in the user's own folders.
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toLocal8Bit());
    const QByteArray memory = quellon::bench::MemoryWithoutEndMark();
    QProcess sim;
    const std::optional<std::string> device = quellon::bench::StartSimulator(
        sim, bin, dir.filePath(QStringLiteral("memory.bin")), memory);
    if (!device) {
        return 1;
    }
    const QString output = dir.filePath(QStringLiteral("read.bin"));

    const double floor =
        std::chrono::duration<double>(quellon::LineTimeOfTransaction(kLineBaud) * kRegisters)
            .count();
    std::printf("full read, %d registers + 2 clock polls, quellon-sim --line-baud %d\n", kRegisters,
                kLineBaud);
    std::printf("line floor (16383 x 26 x 10 / %d): %.2f s\n\n", kLineBaud, floor);
    std::printf("%-14s %9s %9s %8s %7s\n", "reader", "wall s", "vs floor", "CPU s", "CPU %");

    bool allIdentical = true;
    std::vector<double> minimal;
    std::vector<double> command;
    std::vector<double> windowed;
    double commandCpuShare = 0;
    double longestWaitMs = 0;
    const auto show = [&](const char* name, const Timed& t) {
        std::printf("%-14s %9.2f %+8.2f%% %8.2f %6.2f%%%s\n", name, t.WallSeconds,
                    (t.WallSeconds / floor - 1.0) * 100.0, t.CpuSeconds,
                    t.CpuSeconds / t.WallSeconds * 100.0, t.Identical ? "" : "  DIFFERS");
        allIdentical = allIdentical && t.Identical;
        std::fflush(stdout);
    };
    for (int r = 0; r < rounds; ++r) {
        const Timed m = MinimalRead(*device, memory);
        show("minimal", m);
        minimal.push_back(m.WallSeconds);
        const Timed c = CommandRead(bin, *device, output, memory);
        show("quellon read", c);
        command.push_back(c.WallSeconds);
        commandCpuShare = std::max(commandCpuShare, c.CpuSeconds / c.WallSeconds);
        const WindowTimed w =
            WindowRead(bin, dir.filePath(QStringLiteral("window%1").arg(r)), *device, memory);
        show("window", w.Read);
        std::printf("%-14s longest wait of its thread %.1f ms\n", "", w.LongestWaitMs);
        windowed.push_back(w.Read.WallSeconds);
        longestWaitMs = std::max(longestWaitMs, w.LongestWaitMs);
    }
    sim.terminate();
    sim.waitForFinished(5000);

    PrintMedians(minimal, command, windowed, commandCpuShare, longestWaitMs);
    return allIdentical ? 0 : 1;
}
