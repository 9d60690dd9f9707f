// SPDX-License-Identifier: GPL-3.0-or-later
// Times the Earlier reads on a big archive, offscreen: opening the window
// until its listing is shown (the listing runs off the window's thread; the
// longest the window's event loop waited meanwhile is reported too), and each
// keystroke of a search: filtering the reads and the measuring points across
// reads and painting the window.
//   bench_earlier_reads [reads] [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "app/earlier_reads/earlier_reads_window.h"
#include "archive/read_archive.h"
#include "archive/read_sidecar.h"
#include "device/image_builder.h"
#include "settings/ini_access.h"
#include "support/scripted_dialogs.h"

using namespace quellon;
using Clock = std::chrono::steady_clock;

namespace {

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Sorts its own copy, since `t` comes by value, so callers keep their samples in order of time.
// `t` must not be empty, which holds as main does at least one run. With an even number of samples
// the upper of the middle two counts as the median.
void Report(const char* what, std::vector<double> t) {
    std::sort(t.begin(), t.end());
    std::printf("  %-52s min %7.2f ms  median %7.2f ms  max %7.2f ms\n", what, t.front(),
                t[t.size() / 2], t.back());
}

// `count` reads of one to five series of 20 to 400 records each, every third
// one with job fields, named a few hours apart.
void MakeArchive(const QString& folder, int count) {
    QDir().mkpath(folder);
    // Latin-1 bytes. A literal is split where the letter after the escape is itself a hex digit:
    // "\xFCc" would be read as one longer escape, whereas the l after \xE4 ends it by itself.
    const char* points[] = {"Vorlauf Nord",
                            "R\xFC"
                            "cklauf Nord",
                            "Kessel 1",
                            "Pumpe 3",
                            "Heizraum K\xE4lte",
                            "W\xE4rmetauscher 2",
                            "R\xFC"
                            "cklauf S\xFC"
                            "d",
                            "Zuleitung Halle",
                            "Brunnen 4"};
    const char* customers[] = {"Stadtwerke Nord", "Klinikum West", "Brauerei Hofmann"};
    // A fixed seed, with the fixed first date below, gives the same archive on each start with the
    // same C library, so the times of two starts can be compared.
    std::srand(7);
    // The newest read. The others go back from here in steps of three hours: reads 0 to 3 fall on
    // 1 December, read 4 on 30 November at 21:00. So only four reads are from the month that main
    // types into the search.
    const QDateTime first(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        // The LL makes the product 64 bits wide; 10800 * i would leave the range of a 32-bit int
        // near 199000 reads.
        const QDateTime moment = first.addSecs(-3LL * 3600 * i);
        const QDate day = moment.date();
        test::ImageBuilder image;
        const int series = 1 + std::rand() % 5;
        for (int s = 0; s < series; ++s) {
            test::BlockSpec block;
            block.MeasuringPoint = points[std::rand() % 9];
            block.ValueCount = 2;
            block.ChannelMask = 0x06;
            block.SensorCode = 3;
            block.PipeDiameter = 250;
            const int records = 20 + std::rand() % 380;
            for (int r = 0; r < records; ++r) {
                // The hour stays below 24: the last series starts at 4 * 4 = 16, and its longest
                // run of 399 records adds at most 398 / 60 = 6, giving 22.
                block.Records.push_back({test::PackTimeStamp(day.day(), day.month(), day.year(),
                                                             s * 4 + r / 60, r % 60, 0),
                                         {20.0f + float(r % 7), 40.0f}});
            }
            image.Add(block);
        }
        const QString path = QDir(folder).filePath(ArchiveFileName(moment));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
        file.write(reinterpret_cast<const char*>(image.Image().data()), kDeviceDataBytes);
        if (i % 3 == 0) {
            // i / 3 numbers the reads that have job fields, so the customers take turns: read 0
            // gets the first, read 3 the second, read 6 the third, read 9 the first again.
            WriteJobDetails(path, {QString::fromLatin1(customers[i % 3 == 0 ? (i / 3) % 3 : 0]),
                                   QStringLiteral("Heizwerk %1").arg(i % 17),
                                   {},
                                   {}});
        }
    }
}

// How long the window's thread waits for its events while the archive is
// listed and its listing shown: a timer that asks every 5 ms, until it asked
// once after the listing was shown.
double LongestWaitUntilShown(const EarlierReadsWindow& window) {
    // Call it once the listing has been started. The result includes the timer's own 5 ms, so
    // about 5 means that the thread was hardly held up.
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longest = 0;
    bool askedAfterShown = false;
    QTimer tick;
    // The gap is taken before the flag is set, so the last tick still measures the step that
    // showed the listing. Ending the loop as soon as Listing() turned false would miss that step,
    // often the longest one.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.restart());
        askedAfterShown = !window.Listing();
    });
    tick.start(5);
    while (!askedAfterShown) {
        // Sleeps until an event comes; the running timer makes sure that one does, so the flag is
        // looked at again even when the window has nothing to do.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return double(longest);
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the QApplication, which picks its platform when constructed. A value
    // already set is kept, so the bench can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // atoi gives 0 for text that is no number, which max raises to 1; the default applies only
    // when the argument is absent.
    const int reads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir home;
    // Set before ReadArchiveFolder() is asked, so that the made-up reads go into the temporary
    // folder.
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    MakeArchive(ReadArchiveFolder(), reads);
    const QString language = QCoreApplication::applicationDirPath() + "/language/deutsch.lng";
    test::ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);

    // `open` and `longestWait` get one sample per run, the other two one per typed character: 21 a
    // run, so 105 each with the default 5 runs.
    std::vector<double> open, longestWait, keystrokes, pointKeystrokes;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        // A new window for each run, built inside the timed span; its two callbacks do nothing
        // here.
        EarlierReadsWindow window(ini, {[](const QString&) {}, [](const QString&, long long) {}},
                                  nullptr);
        window.show();
        window.SetLanguage(language);  // which lists the archive
        // Returns only when the listing is shown, so the grab after it paints filled views and the
        // opening time covers all of it.
        longestWait.push_back(LongestWaitUntilShown(window));
        (void)window.grab();
        open.push_back(Milliseconds(Clock::now() - start));

        for (int tab = 0; tab < 2; ++tab) {
            window.Tabs()->setCurrentIndex(tab);
            QString typed;
            // The field gets the whole text so far, as when a user types: "r", "rü", "rüc" and so
            // on. The grab paints at once, so painting is part of the sample and not left to the
            // event loop.
            for (const QChar c : QStringLiteral("r\u00FCcklauf nord 12.2026")) {
                typed += c;
                const auto keystroke = Clock::now();
                window.SearchField()->setText(typed);
                (void)window.grab();
                (tab == 0 ? keystrokes : pointKeystrokes)
                    .push_back(Milliseconds(Clock::now() - keystroke));
            }
            // Outside the timed span; the next tab starts again from an empty search.
            window.SearchField()->clear();
        }
    }
    std::printf(
        "Earlier reads on an archive of %d reads (cold file cache only in the first run), "
        "%d runs\n",
        reads, runs);
    Report("open: list the archive, fill both views, paint", open);
    Report("longest wait of the window's events: list and show", longestWait);
    Report("a keystroke in the reads: filter and paint", keystrokes);
    Report("a keystroke in the measuring points: filter and paint", pointKeystrokes);
    if (!dialogs.Shown.empty()) {
        std::printf("  (%zu messages shown)\n", dialogs.Shown.size());
    }
    return 0;
}
