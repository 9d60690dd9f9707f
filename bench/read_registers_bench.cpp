// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the whole instrument memory (16383 ReadRegister calls) from
// quellon-sim over a pseudo-terminal, through the real serial stack:
//   (a) with the simulator emulating a 115200-baud line: wall time against the
//       line floor (16383 x 26 x 10 / 115200 s, about 36.98 s) and the CPU time
//       of this process as a share of the wall time;
//   (b) with answers at once: what one transaction costs on our side.
//
// Run (from the source folder; scripts/setup configures build/ as an optimised
// RelWithDebInfo build, which is what the figures are meant for):
//   cmake --build build --target bench_read_registers quellon-sim && build/bin/bench_read_registers
// An optional argument reads fewer registers for a quick look. Other load on
// the machine shows up directly in (a): compare the median with the floor.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QProcess>

#include "protocol/instrument_channel.h"
#include "protocol/qt_serial_port_control.h"
#include "sim/demo_memory.h"
#include "sim/simulated_instrument.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBaud = 115200;
constexpr int kAllRegisters = 16383;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Result {
    double WallSeconds = 0;
    double CpuSeconds = 0;
    int Failed = 0;       // transactions without a value
    int Wrong = 0;        // values that differ from the simulator's memory
    int Retries = 0;      // attempts beyond the first
    double MedianUs = 0;  // of one transaction
    double P99Us = 0;
    bool Ran = false;
};

Result ReadAll(const QStringList& simArguments, int count,
               const std::vector<std::uint8_t>& memory) {
    Result result;
    QProcess sim;
    sim.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quellon-sim"),
              simArguments);
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000) || !sim.canReadLine()) {
        std::fprintf(stderr, "quellon-sim did not start: %s\n", qPrintable(sim.errorString()));
        return result;
    }
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();

    quellon::QtSerialPortControl port;
    port.SetSettings(QStringLiteral("115200,n,8,1"));
    if (!port.Open(device)) {
        std::fprintf(stderr, "%s\n", qPrintable(port.LastError()));
        return result;
    }
    quellon::InstrumentChannel channel(port, {});

    std::vector<double> transactionUs;
    transactionUs.reserve(static_cast<std::size_t>(count));
    const double cpuStart = CpuSeconds();
    const Clock::time_point start = Clock::now();
    Clock::time_point previous = start;
    for (int j = 0; j < count; ++j) {
        const quellon::TransactionResult answer =
            channel.ReadRegister(quellon::kInstrumentPrefix,
                                 static_cast<std::uint16_t>(quellon::kFirstDataRegister + j));
        const std::size_t at = 4u * static_cast<std::size_t>(j);
        const std::uint32_t expected =
            std::uint32_t{memory[at]} | std::uint32_t{memory[at + 1]} << 8 |
            std::uint32_t{memory[at + 2]} << 16 | std::uint32_t{memory[at + 3]} << 24;
        result.Failed += answer.Ok() ? 0 : 1;
        result.Wrong += answer.Ok() && answer.Value() != expected ? 1 : 0;
        result.Retries += answer.Attempts().Failed();
        const Clock::time_point now = Clock::now();
        transactionUs.push_back(std::chrono::duration<double, std::micro>(now - previous).count());
        previous = now;
    }
    result.WallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.CpuSeconds = CpuSeconds() - cpuStart;
    std::sort(transactionUs.begin(), transactionUs.end());
    result.MedianUs = transactionUs[transactionUs.size() / 2];
    result.P99Us = transactionUs[transactionUs.size() * 99 / 100];
    result.Ran = true;

    port.Close();
    sim.terminate();
    sim.waitForFinished(5000);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int count = kAllRegisters;
    if (argc > 1) {
        count = std::clamp(QString::fromLocal8Bit(argv[1]).toInt(), 1, kAllRegisters);
    }
    const std::vector<std::uint8_t> memory = quellon::BuildDemoMemory();

    const Result line =
        ReadAll({QStringLiteral("--line-baud"), QString::number(kBaud)}, count, memory);
    const Result direct = ReadAll({}, count, memory);
    if (!line.Ran || !direct.Ran) {
        return 1;
    }

    const double floor =
        std::chrono::duration<double>(quellon::LineTimeOfTransaction(kBaud) * count).count();
    std::printf("ReadRegister x %d against quellon-sim on a pseudo-terminal\n\n", count);
    std::printf("%-34s %12s\n", "", "value");
    std::printf("(a) 115200-baud line emulation\n");
    std::printf("%-34s %10.2f s\n", "    line floor (26 x 10 bit/baud)", floor);
    std::printf("%-34s %10.2f s\n", "    wall time", line.WallSeconds);
    std::printf("%-34s %10.2f %%  (target <= 5 %%)\n", "    above the floor",
                (line.WallSeconds / floor - 1.0) * 100.0);
    std::printf("%-34s %10.1f us  (floor %.1f us)\n", "    median transaction", line.MedianUs,
                floor / count * 1e6);
    std::printf("%-34s %10.1f us\n", "    99th percentile transaction", line.P99Us);
    std::printf("%-34s %10.2f s\n", "    CPU time of this process", line.CpuSeconds);
    std::printf("%-34s %10.2f %%  (target < 15 %%)\n", "    CPU / wall",
                line.CpuSeconds / line.WallSeconds * 100.0);
    std::printf("(b) no line emulation\n");
    std::printf("%-34s %10.1f us\n", "    wall per transaction", direct.WallSeconds / count * 1e6);
    std::printf("%-34s %10.1f us\n", "    median transaction", direct.MedianUs);
    std::printf("%-34s %10.1f us\n", "    CPU per transaction (ours)",
                direct.CpuSeconds / count * 1e6);
    std::printf("\nfailed transactions %d / %d, wrong values %d / %d, retries %d / %d\n",
                line.Failed, direct.Failed, line.Wrong, direct.Wrong, line.Retries, direct.Retries);
    return line.Failed + direct.Failed + line.Wrong + direct.Wrong == 0 ? 0 : 1;
}
