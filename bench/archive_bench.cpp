// SPDX-License-Identifier: GPL-3.0-or-later
// Times the archive of reads with 2000 archived files: the listing with a cold
// and a warm cache, a read's archive step (a new read, and one whose bytes the
// oldest file holds), the search for an earlier read a continuing read makes,
// and one keystroke of the search over the 2000 summaries. Every folder is a
// temporary one: XDG_DATA_HOME and XDG_CACHE_HOME point into it.
//   bench_archive [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "archive/archive_index.h"
#include "archive/listing/archive_listing.h"
#include "archive/listing/archive_search.h"
#include "archive/read_archive.h"
#include "archive/read_sidecar.h"
#include "device/continued_read.h"
#include "device/image_builder.h"
#include "files/data_file.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"
#include "settings/settings_location.h"
#include "user_dialogs/user_dialogs.h"

using namespace quellon;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kArchivedReads = 2000;

class QuietDialogs : public UserDialogs {
public:
    Answer ShowMessage(const std::string&, const std::string&, Icon, Buttons) override {
        return Answer::Ok;
    }
    std::optional<QString> OpenFileDialog(const std::string&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> SaveFileDialog(const std::string&, const QString&) override {
        return std::nullopt;
    }
};

const char* const kPlaces[] = {"Vorlauf", "Ruecklauf", "Kessel", "Pumpe", "Heizkreis", "Zapfung"};
const char* const kCustomers[] = {"Stadtwerke Nord", "Klinikum Sued", "Wohnbau West", "Brauerei"};

// The memory of archived read n: 2 to 13 series of 40 to 240 records, each
// read different from the others.
DeviceImageArray MemoryOf(int n) {
    test::ImageBuilder builder;
    const int series = 2 + n % 12;
    for (int s = 0; s < series; ++s) {
        test::BlockSpec b;
        b.MeasuringPoint =
            std::string(kPlaces[(n + s) % 6]) + ' ' + std::to_string(n % 97) + std::string(16, ' ');
        b.MeasuringPoint.resize(16);
        b.ValueCount = 2;
        b.ChannelMask = 0x06;
        const int records = 40 + (n * 7 + s * 13) % 200;
        for (int r = 0; r < records; ++r) {
            b.Records.push_back({test::PackTimeStamp(1 + (n + s) % 28, 1 + n % 12, 2020 + n % 7,
                                                     r / 60 % 24, r % 60, 0),
                                 {static_cast<float>(n), static_cast<float>(r)}});
        }
        builder.Add(b);
    }
    return builder.Image();
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Times {
    std::vector<double> Ms;
    void Show(const char* name, double targetMs) {
        std::sort(Ms.begin(), Ms.end());
        const double median = Ms[Ms.size() / 2];
        std::printf("  %-44s min %8.2f ms  median %8.2f ms  max %8.2f ms", name, Ms.front(), median,
                    Ms.back());
        if (targetMs > 0) {
            std::printf("  (target < %.0f ms: %s)", targetMs, median < targetMs ? "met" : "MISSED");
        }
        std::printf("\n");
    }
};

template <typename F>
double Timed(F&& f) {
    const auto start = Clock::now();
    f();
    return Milliseconds(Clock::now() - start);
}

// Writes the archived files straight away (the archive step's own write is
// timed below), with a job and an adapter beside every fourth.
bool FillArchive(const QString& folder) {
    const QDateTime first(QDate(2020, 1, 1), QTime(8, 0, 0), Qt::UTC);
    if (!QDir().mkpath(folder)) {
        return false;
    }
    for (int n = 0; n < kArchivedReads; ++n) {
        const QString path = QDir(folder).filePath(ArchiveFileName(first.addSecs(n * 3600LL)));
        const DeviceImageArray image = MemoryOf(n);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(image.data()), 65536) != 65536) {
            return false;
        }
        if (n % 4 == 0) {
            WriteJobDetails(path, {QString::fromLatin1(kCustomers[n / 4 % 4]),
                                   QStringLiteral("Halle %1").arg(n % 9),
                                   {},
                                   {}});
            WriteInstrumentDetails(path, {QStringLiteral("FT%1").arg(n % 5 + 1000),
                                          QStringLiteral("Hydrix Handmessgeraet")});
        }
    }
    return true;
}

// The continuing read's search for the read that starts as `wanted`: the index
// passes over every read that starts otherwise; that one is loaded and compared.
void SearchEarlierRead(const QString& folder, const DeviceImageArray& wanted) {
    const MemoryStart start(std::vector<std::uint8_t>(wanted.begin(), wanted.begin() + 50));
    const ArchiveIndex index(folder);
    const auto startsOtherwise = [&](const QString& path) {
        const std::optional<ArchivedFileFacts> facts = index.IndexedFactsOf(path);
        return facts && !start.MayMatch(std::span(
                            reinterpret_cast<const std::uint8_t*>(facts->Head.constData()),
                            static_cast<std::size_t>(facts->Head.size())));
    };
    for (const QString& path : ListArchivedFiles(folder)) {
        if (startsOtherwise(path)) {
            continue;
        }
        const DataFileLoad load = LoadDataFile(path);
        DeviceImageArray loaded{};
        if (load.Bytes) {
            ApplyDataFile(*load.Bytes, loaded);
        }
        if (start.Matches(loaded)) {
            return;
        }
    }
}

void TimeListing(const QString& folder, const QString& cacheFolder, int runs) {
    Times cold;
    Times warm;
    std::size_t listed = 0;
    for (int r = 0; r < runs; ++r) {
        QDir(cacheFolder).removeRecursively();
        cold.Ms.push_back(Timed([&] { listed = SummarizeArchive(folder).size(); }));
        warm.Ms.push_back(Timed([&] { listed = SummarizeArchive(folder).size(); }));
    }
    std::printf("listing (%zu reads):\n", listed);
    cold.Show("cold cache (every file read)", 0);
    warm.Show("warm cache", 1000);
}

// A read's archive step: a new read each time, then the oldest read again,
// which the index finds only after looking at every file's stamp; and the
// first read after the cache was lost, which indexes every file once.
bool TimeArchiveStep(const QString& folder, const QString& cacheFolder, int runs) {
    Times stored;
    Times again;
    Times search;
    Times coldStep;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const DeviceImageArray oldest = MemoryOf(0);
    for (int r = 0; r < runs; ++r) {
        const DeviceImageArray image = MemoryOf(kArchivedReads + r);
        ArchiveResult result;
        stored.Ms.push_back(Timed([&] { result = ArchiveRead(folder, image, now.addSecs(r)); }));
        again.Ms.push_back(Timed([&] { result = ArchiveRead(folder, oldest, now); }));
        if (result.Status != ArchiveStatus::AlreadyStored) {
            std::fprintf(stderr, "the oldest read was stored again\n");
            return false;
        }
        search.Ms.push_back(Timed([&] { SearchEarlierRead(folder, oldest); }));
    }
    for (int r = 0; r < runs; ++r) {
        QDir(cacheFolder).removeRecursively();
        const DeviceImageArray image = MemoryOf(kArchivedReads + runs + r);
        coldStep.Ms.push_back(Timed([&] { ArchiveRead(folder, image, now.addSecs(runs + r)); }));
    }
    std::printf("archive step with %d files present:\n", kArchivedReads);
    coldStep.Show("a new read, the index lost (every file read)", 0);
    stored.Show("a new read (written and indexed)", 50);
    again.Show("the oldest read again (not stored)", 50);
    search.Show("a continuing read's search for the oldest", 0);
    return true;
}

// One keystroke of the search over every summary, in the window's words. The
// texts are made once, when the list is loaded; a keystroke only looks.
void TimeSearch(const QString& folder, int runs) {
    QuietDialogs dialogs;
    const IniAccess ini(dialogs);
    const LanguageTexts texts(
        ini, QCoreApplication::applicationDirPath() + QStringLiteral("/language/deutsch.lng"));
    const std::vector<ArchivedReadSummary> summaries = SummarizeArchive(folder);
    const QStringList typed = {
        "V",          "Vo",     "Vorl",    "Vorlauf 4",        "Vorlauf 42 2023",
        "stadtwerke", "FT1003", "12.2023", "2026-03-14 09:30", "nichts davon"};
    Times prepare;
    std::vector<QString> searched;
    for (int r = 0; r < runs; ++r) {
        prepare.Ms.push_back(Timed([&] {
            CachedTexts cached(texts);
            searched.clear();
            for (const ArchivedReadSummary& read : summaries) {
                searched.push_back(ArchiveSearchText(read, cached.System("date_sep")));
            }
        }));
    }
    Times keystroke;
    std::size_t left = 0;
    const auto count = [&](const QStringList& words) {
        return static_cast<std::size_t>(
            std::count_if(searched.begin(), searched.end(),
                          [&](const QString& one) { return MatchesArchiveSearch(one, words); }));
    };
    for (int r = 0; r < runs; ++r) {
        for (const QString& text : typed) {
            keystroke.Ms.push_back(Timed([&] { left = count(ArchiveSearchWords(text)); }));
        }
    }
    std::printf("search over %zu summaries (%lld texts typed, the last left %zu):\n",
                summaries.size(), static_cast<long long>(typed.size()), left);
    prepare.Show("the search texts of every read, once", 0);
    keystroke.Show("one keystroke", 50);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toLocal8Bit());
    const QString folder = ReadArchiveFolder();
    const QString cacheFolder = *UserCacheHome() + QStringLiteral("/quellon-view");
    std::printf("archive of %d reads in %s, %d runs each\n", kArchivedReads,
                folder.toLocal8Bit().constData(), runs);
    if (!FillArchive(folder)) {
        std::fprintf(stderr, "cannot fill the archive\n");
        return 1;
    }
    TimeListing(folder, cacheFolder, runs);
    if (!TimeArchiveStep(folder, cacheFolder, runs)) {
        return 1;
    }
    TimeSearch(folder, runs);
    return 0;
}
