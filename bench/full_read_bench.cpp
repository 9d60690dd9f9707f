// A full memory read through `quellon read` against quellon-sim emulating a
// 115200-baud line: the simulator serves a 65536-byte memory in which no
// register is all ones, so all 16383 registers are read. Reports the wall time
// of the command against the line floor (16383 x 26 x 10 / 115200 s, about
// 36.98 s) and the CPU time (user + sys) of the reading process as a share of
// its wall time. Targets: within 5 % of the floor, CPU below 15 % of wall.
//
// Run (from the source folder, after configuring build/):
//   cmake --build build --target bench_full_read && build/bin/bench_full_read
//
// Exit status 0 when the data file came out byte for byte as the memory, 1
// otherwise; whether the targets were met is printed.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "sim/simulated_instrument.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBaud = 115200;
constexpr int kRegisters = 16383;
constexpr double kWallTarget = 0.05;
constexpr double kCpuTarget = 0.15;

QByteArray MemoryWithoutEndMark() {
    QByteArray memory(65536, '\xFF');
    for (qsizetype i = 0; i < 65532; ++i) {
        memory[i] = static_cast<char>((i * 13 + i / 509) % 255);  // never 255
    }
    return memory;
}

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

struct ChildRun {
    bool ran = false;
    int status = -1;
    double wallSeconds = 0;
    double userSeconds = 0;
    double systemSeconds = 0;
};

// Runs the program to its end and takes its own resource usage from wait4.
ChildRun Run(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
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
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.ran = true;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.userSeconds = Seconds(usage.ru_utime);
    run.systemSeconds = Seconds(usage.ru_stime);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString bin = QCoreApplication::applicationDirPath();
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QByteArray memory = MemoryWithoutEndMark();
    const QString memoryPath = dir.filePath(QStringLiteral("memory.bin"));
    QFile memoryFile(memoryPath);
    if (!memoryFile.open(QIODevice::WriteOnly) || memoryFile.write(memory) != memory.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(memoryPath));
        return 1;
    }
    memoryFile.close();

    QProcess sim;
    sim.start(bin + QStringLiteral("/quellon-sim"),
              {QStringLiteral("--line-baud"), QString::number(kBaud), memoryPath});
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000) || !sim.canReadLine()) {
        std::fprintf(stderr, "quellon-sim did not start: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    const std::string device = QString::fromLocal8Bit(sim.readLine()).trimmed().toStdString();
    const QString output = dir.filePath(QStringLiteral("read.bin"));

    const ChildRun run = Run((bin + QStringLiteral("/quellon")).toStdString(),
                             {"read", "--port", device, "-o", output.toStdString()});
    sim.terminate();
    sim.waitForFinished(5000);
    if (!run.ran || run.status != 0) {
        std::fprintf(stderr, "quellon read failed (status %d)\n", run.status);
        return 1;
    }
    QFile written(output);
    const bool identical = written.open(QIODevice::ReadOnly) && written.readAll() == memory;

    const double floor =
        std::chrono::duration<double>(quellon::LineTimeOfTransaction(kBaud) * kRegisters).count();
    // Two clock polls come before the memory; they are part of the command's work.
    const double floorWithPolls =
        std::chrono::duration<double>(quellon::LineTimeOfTransaction(kBaud) * (kRegisters + 2))
            .count();
    const double cpu = run.userSeconds + run.systemSeconds;
    const double above = run.wallSeconds / floor - 1.0;
    const double share = cpu / run.wallSeconds;

    std::printf("quellon read, %d registers, quellon-sim --line-baud %d\n\n", kRegisters, kBaud);
    std::printf("  line floor (16383 x 26 x 10 / %d)  %8.2f s  (%.2f s with the 2 clock polls)\n",
                kBaud, floor, floorWithPolls);
    std::printf(
        "  wall time of quellon read          %8.2f s  %+6.2f %% of the floor  (target "
        "<= %.0f %%: %s)\n",
        run.wallSeconds, above * 100.0, kWallTarget * 100.0,
        above <= kWallTarget ? "met" : "MISSED");
    std::printf(
        "  CPU time (user %.2f s + sys %.2f s) %8.2f s  %6.2f %% of wall     (target < "
        "%.0f %%: %s)\n",
        run.userSeconds, run.systemSeconds, cpu, share * 100.0, kCpuTarget * 100.0,
        share < kCpuTarget ? "met" : "MISSED");
    std::printf("  per register: wall %.1f us, CPU %.1f us\n", run.wallSeconds / kRegisters * 1e6,
                cpu / kRegisters * 1e6);
    std::printf("  data file %s the memory\n", identical ? "equals" : "DIFFERS FROM");
    return identical ? 0 : 1;
}
