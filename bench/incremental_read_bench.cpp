// SPDX-License-Identifier: GPL-3.0-or-later
// `quellon read` against quellon-sim emulating a 115200-baud line, in one run:
// a full read (--full), the same with the conversation log written (--log), a
// read of the unchanged memory that takes what the archive holds, and a read of
// the memory grown by 10 % (one more series). The archive is a temporary
// folder of the run. Prints the wall times and the ratios to the full read, and
// the registers each read asked the simulator for (from its --request-log).
//
// Run (from the source folder, after configuring build/):
//   cmake --build build --target bench_incremental_read && build/bin/bench_incremental_read
//
// Exit status 0 when every read wrote the served memory byte for byte, 1 otherwise.

#include <cstdio>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "device/image_builder.h"

namespace {

constexpr int kBaud = 115200;
constexpr int kRecords = 240;  // per series: 38 + 240 x 24 bytes, about 5.7 KiB

// `series` series of kRecords records of five values each.
QByteArray MemoryOfSeries(int series) {
    quellon::test::ImageBuilder builder;
    for (int s = 0; s < series; ++s) {
        quellon::test::BlockSpec b;
        b.MeasuringPoint = "Bench point " + std::to_string(s) + "     ";
        b.MeasuringPoint.resize(16);
        b.ValueCount = 5;
        b.ChannelMask = 0x8E;
        for (int r = 0; r < kRecords; ++r) {
            b.Records.push_back(
                {quellon::test::PackTimeStamp(1 + s, 6, 2026, r / 60 % 24, r % 60, 0),
                 {static_cast<float>(r), 20.5F, 21.5F, 4.5F + static_cast<float>(s), 0.0F}});
        }
        builder.Add(b);
    }
    const auto& image = builder.Image();
    return {reinterpret_cast<const char*>(image.data()), 65536};
}

struct Timed {
    double Seconds = 0;
    int Registers = 0;
    bool Identical = false;
};

int DataRequests(const QString& requestLog) {
    QFile log(requestLog);
    int count = 0;
    if (log.open(QIODevice::ReadOnly)) {
        while (!log.atEnd()) {
            const QList<QByteArray> fields = log.readLine().trimmed().split(' ');
            count += fields.size() == 2 && fields[1].toInt() >= 16 ? 1 : 0;
        }
    }
    return count;
}

// quellon-sim on the memory at the line speed, for one read; its request log.
class Simulator {
public:
    std::optional<QString> Start(const QString& bin, const QString& folder, const QString& name,
                                 const QByteArray& memory) {
        const QString memoryPath = folder + QStringLiteral("/") + name + QStringLiteral(".dat");
        requests_ = folder + QStringLiteral("/") + name + QStringLiteral(".requests");
        QFile file(memoryPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(memory) != memory.size()) {
            return std::nullopt;
        }
        file.close();
        sim_.start(bin + QStringLiteral("/quellon-sim"),
                   {QStringLiteral("--line-baud"), QString::number(kBaud),
                    QStringLiteral("--request-log"), requests_, memoryPath});
        if (!sim_.waitForStarted(5000) || !sim_.waitForReadyRead(5000) || !sim_.canReadLine()) {
            return std::nullopt;
        }
        return QString::fromLocal8Bit(sim_.readLine()).trimmed();
    }
    int Stop() {
        sim_.terminate();
        sim_.waitForFinished(5000);
        return DataRequests(requests_);
    }

private:
    QProcess sim_;
    QString requests_;
};

Timed Read(const QString& bin, const QString& folder, const QString& name, const QByteArray& memory,
           const QStringList& options) {
    Timed t;
    Simulator sim;
    const std::optional<QString> port = sim.Start(bin, folder, name, memory);
    if (!port) {
        std::fprintf(stderr, "quellon-sim did not start\n");
        return t;
    }
    const QString output = folder + QStringLiteral("/read.bin");
    QFile::remove(output);
    QProcess read;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder + QStringLiteral("/cache"));
    read.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    read.start(bin + QStringLiteral("/quellon"),
               QStringList{QStringLiteral("read"), QStringLiteral("--port"), *port,
                           QStringLiteral("-o"), output} +
                   options);
    const bool ended = read.waitForFinished(600000);
    t.Seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    t.Registers = sim.Stop();
    QFile written(output);
    t.Identical = ended && read.exitCode() == 0 && written.open(QIODevice::ReadOnly) &&
                  written.readAll() == memory;
    if (!t.Identical) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), read.readAllStandardError().constData());
    }
    return t;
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
    const QByteArray memory = MemoryOfSeries(10);
    const QByteArray grown = MemoryOfSeries(11);
    const QString folder = dir.path();
    const QString log = folder + QStringLiteral("/read.log");

    std::printf(
        "quellon read, quellon-sim --line-baud %d; 10 series, then 11 (10 %% more data)\n\n",
        kBaud);
    std::printf("%-34s %9s %10s %9s\n", "read", "wall s", "registers", "vs full");
    const Timed full =
        Read(bin, folder, QStringLiteral("full"), memory, {QStringLiteral("--full")});
    const auto show = [&full](const char* name, const Timed& t) {
        std::printf("%-34s %9.3f %10d %8.2f%%%s\n", name, t.Seconds, t.Registers,
                    t.Seconds / full.Seconds * 100.0, t.Identical ? "" : "  DIFFERS");
        std::fflush(stdout);
        return t.Identical;
    };
    bool identical = show("full read (--full)", full);
    identical = show("full read, log to a file (--log)",
                     Read(bin, folder, QStringLiteral("logged"), memory,
                          {QStringLiteral("--full"), QStringLiteral("--log"), log})) &&
                identical;
    identical =
        show("unchanged memory", Read(bin, folder, QStringLiteral("unchanged"), memory, {})) &&
        identical;
    identical =
        show("memory grown by 10 %", Read(bin, folder, QStringLiteral("grown"), grown, {})) &&
        identical;
    return identical ? 0 : 1;
}
