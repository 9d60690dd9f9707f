// SPDX-License-Identifier: GPL-3.0-or-later
// Times opening the series browser on a full 64 KiB image and drawing its
// largest series: listing the series, decoding the records, building the chart
// and painting the window once, offscreen.
//   bench_series_browser [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QPixmap>

#include "app/series_browser_window.h"
#include "device/image_builder.h"
#include "device/measurement_block.h"
#include "quantities/flow_sensor_tables.h"
#include "settings/ini_access.h"
#include "support/scripted_dialogs.h"

using namespace quellon;
using Clock = std::chrono::steady_clock;

namespace {

// A full image: three short series, then one with all eight channels that
// fills the rest of the memory (every tenth flow below the sensor's range and
// every 25th pressure out of range, so its lines have gaps).
DeviceImageArray FullImage(std::size_t& largestRecords) {
    test::ImageBuilder builder;
    for (int s = 0; s < 3; ++s) {
        test::BlockSpec small;
        small.ValueCount = 2;
        small.ChannelMask = 0x06;
        small.SensorCode = 3;
        small.PipeDiameter = 250;
        for (int r = 0; r < 20; ++r) {
            small.Records.push_back({test::PackTimeStamp(1, 2, 2012, 8, r, 0), {40.0f, 20.0f}});
        }
        builder.Add(small);
    }
    test::BlockSpec all;
    all.ValueCount = 8;
    all.ChannelMask = 0xFF;
    all.SensorCode = 4;
    all.PipeDiameter = 320;
    const std::size_t records =
        (kDeviceDataBytes - builder.Position() - kBlockHeaderBytes) / (4 + 4 * 8);
    for (std::size_t r = 0; r < records; ++r) {
        const auto f = static_cast<float>(r % 100);
        const int minute = static_cast<int>(r % 60), hour = static_cast<int>(r / 60 % 24);
        const int day = 1 + static_cast<int>(r / 1440);
        all.Records.push_back(
            {test::PackTimeStamp(day, 3, 2012, hour, minute, 0),
             {10 + f / 10, r % 10 == 0 ? 0.0f : 40 + f / 5, 20 + f / 20, 20 + f / 25, 5 + f / 10,
              8 + f / 10, f / 10, r % 25 == 0 ? 3.0f : 4 + f / 7}});
    }
    builder.Add(all);
    largestRecords = records;
    return builder.Image();
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const QString language = QCoreApplication::applicationDirPath() + "/language/english.lng";
    test::ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    std::size_t records = 0;
    const DeviceImageArray image = FullImage(records);

    std::vector<double> open, build, paint, total;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        SeriesBrowserWindow browser({&ini, &dialogs, [] { return '.'; }}, nullptr);
        browser.SetUnits({1, 0, 1, 0});
        browser.SetLanguage(language);
        browser.SetImage(image, StandardFlowSensorTables());
        browser.show();
        const QPixmap first = browser.grab();
        const auto opened = Clock::now();
        browser.SelectSeries(4);
        const auto built = Clock::now();
        const QPixmap largest = browser.grab();
        const auto end = Clock::now();
        open.push_back(Milliseconds(opened - start));
        build.push_back(Milliseconds(built - opened));
        paint.push_back(Milliseconds(end - built));
        total.push_back(Milliseconds(end - start));
    }
    const auto report = [](const char* what, std::vector<double> t) {
        std::sort(t.begin(), t.end());
        std::printf("  %-46s min %7.2f ms  median %7.2f ms  max %7.2f ms\n", what, t.front(),
                    t[t.size() / 2], t.back());
    };
    std::printf(
        "Series browser on a full image (4 series, the largest %zu records x 9 lines), "
        "%d runs\n",
        records, runs);
    report("open: list, draw and paint the first series", open);
    report("select the largest: decode, build the chart", build);
    report("paint the largest", paint);
    report("both together", total);
    if (!dialogs.Shown.empty()) {
        std::printf("  (%zu missing texts reported)\n", dialogs.Shown.size());
    }
    return 0;
}
