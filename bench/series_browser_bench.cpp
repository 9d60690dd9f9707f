// SPDX-License-Identifier: GPL-3.0-or-later
// Times opening the series browser on a full 64 KiB image and drawing its
// largest series: listing the series, decoding the records, building the chart,
// then what the window's event loop does next (the layout it posted, painting
// the window), offscreen; then the same for the comparison of the two series
// of a memory filled by two.
//   bench_series_browser [runs]
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QEvent>

#include "app/series_browser/series_browser_window.h"
#include "app/series_browser/series_comparison.h"
#include "full_image.h"
#include "quantities/flow_sensor_tables.h"
#include "settings/ini_access.h"
#include "support/scripted_dialogs.h"

using namespace quellon;
using Clock = std::chrono::steady_clock;

namespace {

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Counts the paint events of a widget.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget& widget) { widget.installEventFilter(this); }
    int Paints() const { return paints_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints_;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int paints_ = 0;
};

// What the window's event loop does after a change: the layout requests and
// the repaint it posted. Paints the window where the platform did not ask
// for it yet, so that the chart is drawn once.
void HandlePosted(QWidget& window, const PaintCount& chartPaints) {
    const int before = chartPaints.Paints();
    QApplication::processEvents();
    if (chartPaints.Paints() == before) {
        window.repaint();
    }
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
    const DeviceImageArray image = bench::FullImage(records);

    // Opens the browser on `shown`, selects series `select` (and compares it
    // with series 2 of `compared` when given) and paints the window.
    const auto time = [&](const DeviceImageArray& shown, long long select,
                          const DeviceImageArray* compared) {
        std::vector<double> open, build, paint, total;
        for (int i = 0; i < runs; ++i) {
            const auto start = Clock::now();
            SeriesBrowserWindow browser({&ini, &dialogs, [] { return '.'; }}, nullptr);
            const PaintCount chartPaints(*browser.ChartView()->viewport());
            browser.SetUnits({1, 0, 1, 0});
            browser.SetLanguage(language);
            browser.SetImage(shown, StandardFlowSensorTables());
            browser.show();
            HandlePosted(browser, chartPaints);
            const auto opened = Clock::now();
            browser.SelectSeries(select);
            if (compared != nullptr) {
                browser.Comparison()->CompareWith({*compared, 2});
            }
            const auto built = Clock::now();
            HandlePosted(browser, chartPaints);
            const auto end = Clock::now();
            open.push_back(Milliseconds(opened - start));
            build.push_back(Milliseconds(built - opened));
            paint.push_back(Milliseconds(end - built));
            total.push_back(Milliseconds(end - start));
        }
        return std::array{open, build, paint, total};
    };
    const auto report = [](const char* what, std::vector<double> t) {
        std::sort(t.begin(), t.end());
        std::printf("  %-46s min %7.2f ms  median %7.2f ms  max %7.2f ms\n", what, t.front(),
                    t[t.size() / 2], t.back());
    };

    const auto one = time(image, 4, nullptr);
    std::printf(
        "Series browser on a full image (4 series, the largest %zu records x 9 lines), "
        "%d runs\n",
        records, runs);
    report("open: list, draw and paint the first series", one[0]);
    report("select the largest: decode, build the chart", one[1]);
    report("lay out what it posted, paint the window", one[2]);
    report("both together", one[3]);

    std::size_t each = 0;
    const DeviceImageArray two = bench::TwoSeriesFullImage(each);
    const auto compared = time(two, 1, &two);
    std::printf("Comparison of the two series of a full image (%zu records x 9 lines each)\n",
                each);
    report("open: list, draw and paint the first series", compared[0]);
    report("compare with the second: decode, build", compared[1]);
    report("lay out what it posted, paint the window", compared[2]);
    report("both together", compared[3]);
    if (!dialogs.Shown.empty()) {
        std::printf("  (%zu missing texts reported)\n", dialogs.Shown.size());
    }
    return 0;
}
