// SPDX-License-Identifier: GPL-3.0-or-later
// Times the CSV export of full images (the most rows and computations that the
// 65536 bytes allow) and `quellon export` of 1000 data files.
//   bench_export [runs]
#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "device/device_image.h"
#include "export/csv_export.h"
#include "files/data_file.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"
#include "user_dialogs/user_dialogs.h"

using namespace quellon;
using Clock = std::chrono::steady_clock;

namespace {

// Answers every message with Ok and counts it, so a missing text can't stop the bench but is still
// reported after the timings.
class CountingDialogs : public UserDialogs {
public:
    Answer ShowMessage(const std::string&, const std::string&, Icon, Buttons) override {
        ++Messages;
        return Answer::Ok;
    }
    std::optional<QString> OpenFileDialog(const std::string&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> SaveFileDialog(const std::string&, const QString&) override {
        return std::nullopt;
    }
    int Messages = 0;
};

// Writes blocks of as many records as fit, one after the other, until the image
// is full. Every value is a plausible reading of its channel.
class Packer {
public:
    // Bytes that no block fills stay 255. The array has at least one element beyond the data
    // bytes, and that one is set to 0.
    Packer() { image_.fill(255), image_[kDeviceDataBytes] = 0; }

    // One block of `records` records (0: as many as fit).
    bool Block(std::uint8_t mask, std::uint8_t valueCount, std::size_t records) {
        // A record is a 4-byte stamp and 4 bytes per value: 12 bytes with two values, 36 with
        // eight, 4 with none.
        const std::size_t recordSize = 4 + 4 * std::size_t{valueCount};
        // 38 is the size of the header written below: 2 + 28 + 2 + 2 + 4 bytes. When it no longer
        // fits, nothing is written and false ends the caller's loop. The check also keeps the
        // subtraction below from wrapping around.
        if (p_ + 38 > kDeviceDataBytes) {
            return false;
        }
        const std::size_t fit = (kDeviceDataBytes - p_ - 38) / recordSize;
        // A request for more records than fit is cut down to `fit`. That may be 0, which leaves a
        // header without records.
        const std::size_t n = records == 0 ? fit : std::min(records, fit);
        Byte(0xDA), Byte(0xDA);
        for (int i = 0; i < 28; ++i) {
            Byte(static_cast<std::uint8_t>('A' + i % 26));
        }
        Byte(250), Byte(0);  // 25 mm
        // Low byte first: 5458 records are 0x1552, written as 0x52, 0x15.
        Byte(static_cast<std::uint8_t>(n)), Byte(static_cast<std::uint8_t>(n >> 8));
        // The value count and the mask are written as given and not checked against each other, so
        // the caller has to pass a pair that belongs together.
        Byte(0x9E), Byte(valueCount), Byte(mask), Byte(3);
        for (std::size_t r = 0; r < n; ++r) {
            // Used for the two lowest six-bit fields of the stamp. At most 59, it fits in six bits
            // and can't spill into the next field; the stamps repeat every 60 records.
            const auto second = static_cast<std::uint32_t>(r % 60);
            const std::uint32_t stamp =
                second | second << 6 | 6u << 12 | 12u << 16 | 15u << 21 | 12u << 26;
            Word(stamp);
            for (std::uint8_t v = 0; v < valueCount; ++v) {
                // Flow frequencies, temperatures, currents: all inside their ranges.
                Word(std::bit_cast<std::uint32_t>(static_cast<float>(5 + (r + v) % 15)));
            }
        }
        return true;
    }
    const DeviceImageArray& Image() const { return image_; }

private:
    // Has no bounds check of its own: Block works out beforehand how many records fit, which keeps
    // `p_` within the data bytes.
    void Byte(std::uint8_t b) { image_[p_++] = b; }
    // Low byte first, like the record count: 5.0f is 0x40A00000 and is stored as 00 00 A0 40.
    void Word(std::uint32_t w) {
        for (int i = 0; i < 4; ++i) {
            Byte(static_cast<std::uint8_t>(w >> (8 * i)));
        }
    }
    DeviceImageArray image_{};
    std::size_t p_ = 0;
};

struct Case {
    const char* Name;
    DeviceImageArray Image;
};

// The counts in the names follow from the sizes in Block and must change with them: (65536 - 38) /
// 12 = 5458, / 36 = 1819, / 4 = 16374. The flow case has to stay first, as main takes it for the
// data files.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    Packer flow;  // flow + Pt1000: a flow computation every 12 bytes
    flow.Block(0x06, 2, 0);
    cases.push_back({"flow+Pt1000, 5458 records", flow.Image()});
    Packer all;  // every channel, 8 values per record
    all.Block(0xFF, 8, 0);
    cases.push_back({"8 channels, 1819 records", all.Image()});
    Packer stamps;  // time stamps only: the most rows
    stamps.Block(0x01, 0, 0);
    cases.push_back({"time stamps only, 16374 records", stamps.Image()});
    Packer blocks;  // the most blocks: every one looks its texts up again
    // Each block takes 38 + 12 = 50 bytes. After 1310 of them 36 bytes are left, too few for
    // another header, and Block returns false.
    while (blocks.Block(0x06, 2, 1)) {
    }
    cases.push_back({"1310 blocks of 1 flow record", blocks.Image()});
    return cases;
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const QString folder = QCoreApplication::applicationDirPath();
    const QString language = folder + "/language/english.lng";

    CountingDialogs dialogs;
    const IniAccess ini(dialogs);
    const LanguageTexts texts(ini, language);
    ValueOptions options;
    // The same four numbers, in this order, go to the command below as its unit options; keep the
    // two in step.
    options.Units = {1, 0, 1, 0};

    std::printf("CSV export of one full image (%d runs each), %s\n", runs,
                language.toLocal8Bit().constData());
    for (const Case& c : Cases()) {
        std::vector<double> times;
        std::size_t bytes = 0;
        for (int i = 0; i < runs; ++i) {
            const auto start = Clock::now();
            // Taking the size uses the result, and the temporary is freed within the same
            // statement, so freeing it is timed too.
            bytes = BuildCsv(c.Image, options, texts).size();
            times.push_back(Milliseconds(Clock::now() - start));
        }
        std::sort(times.begin(), times.end());
        std::printf("  %-34s %8zu bytes  min %7.2f ms  median %7.2f ms  max %7.2f ms\n", c.Name,
                    bytes, times.front(), times[times.size() / 2], times.back());
    }
    if (dialogs.Messages != 0) {
        std::printf("  (%d missing texts reported)\n", dialogs.Messages);
    }

    // quellon export of 1000 data files in one call, the worst-case image in each.
    QTemporaryDir dir;
    // A copy, because the vector that Cases() returns is gone at the end of this statement.
    const DeviceImageArray image = Cases().front().Image;
    QStringList arguments{"export"};
    for (int i = 0; i < 1000; ++i) {
        // Padded to four digits, so file 7 is data0007.dat.
        const QString path = dir.filePath(QString("data%1.dat").arg(i, 4, 10, QChar('0')));
        if (!SaveDataFile(path, image).Ok) {
            std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
            return 1;
        }
        arguments << path;
    }
    // A folder of its own, so that counting its files below doesn't count the data files as well.
    QDir(dir.path()).mkdir("out");
    arguments << "--out-dir" << dir.filePath("out") << "--language" << language << "--flow"
              << "1"
              << "--temp"
              << "0"
              << "--speed"
              << "1"
              << "--pressure"
              << "0";
    QProcess quellon;
    // Writing the data files is left out of the time; starting the program and its exit are
    // included.
    const auto start = Clock::now();
    quellon.start(folder + "/quellon", arguments);
    // -1 waits without limit; the default of 30 seconds could end the measurement early on a slow
    // machine.
    quellon.waitForFinished(-1);
    const double ms = Milliseconds(Clock::now() - start);
    const auto written = QDir(dir.filePath("out")).entryList(QDir::Files).size();
    std::printf(
        "quellon export of 1000 data files: %.0f ms (%.2f ms per file), exit %d, %lld "
        "files written\n",
        ms, ms / 1000, quellon.exitCode(), static_cast<long long>(written));
    // Passes the command's exit code on, so a failed export also fails the bench.
    return quellon.exitCode();
}
