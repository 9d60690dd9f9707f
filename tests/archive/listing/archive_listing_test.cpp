// SPDX-License-Identifier: GPL-3.0-or-later
// The listing of the archive of reads: what each file holds, read once and
// kept in the cache until the file changes; a cache that is lost, damaged or
// cannot be written changes nothing but the time the listing takes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "archive/archive_cache.h"
#include "archive/listing/archive_listing.h"
#include "archive/read_sidecar.h"
#include "device/image_builder.h"
#include "support/data_home.h"

namespace quellon {
namespace {

const QDateTime kMoment(QDate(2026, 3, 14), QTime(9, 30, 0), Qt::UTC);

// A memory with a series of `records` records at each measuring point, the
// first on the given day of March 2026.
DeviceImageArray MemoryOf(const std::vector<std::string>& points, int records, int day) {
    test::ImageBuilder builder;
    for (const std::string& point : points) {
        test::BlockSpec b;
        b.MeasuringPoint = (point + std::string(16, ' ')).substr(0, 16);
        b.ValueCount = 1;
        b.ChannelMask = 0x02;
        for (int r = 0; r < records; ++r) {
            b.Records.push_back({test::PackTimeStamp(day, 3, 2026, 8, r % 60, 0), {20.0F}});
        }
        builder.Add(b);
    }
    return builder.Image();
}

QByteArray DataBytes(const DeviceImageArray& image) {
    return {reinterpret_cast<const char*>(image.data()), 65536};
}

std::string Stamp(const std::optional<RecordTimeStamp>& t) {
    return t ? std::to_string(t->Year) + '-' + std::to_string(t->Month) + '-' +
                   std::to_string(t->Day) + ' ' + std::to_string(t->Hour) + ':' +
                   std::to_string(t->Minute) + ':' + std::to_string(t->Second)
             : "none";
}

// Everything a listing says about a read, one line.
std::string Described(const ArchivedReadSummary& read) {
    std::string text = QFileInfo(read.Read.Path).fileName().toStdString() + ": ";
    if (read.Problem.Failed()) {
        return text + "problem " + EnglishReason(read.Problem).toStdString();
    }
    text += std::to_string(read.SeriesCount) + " series, " + Stamp(read.First) + " to " +
            Stamp(read.Last) + ", points";
    for (const std::string& point : read.MeasuringPoints) {
        text += " [" + point + ']';
    }
    for (const ArchivedSeries& s : read.Series) {
        text += "; " + std::to_string(s.Number) + " [" + s.MeasuringPoint + "] " +
                std::to_string(s.RecordCount) + ' ' + Stamp(s.First) + ' ' + Stamp(s.Last);
    }
    return text + "; job [" + read.Job.Customer.toStdString() + "] adapter [" +
           read.Instrument.AdapterSerial.toStdString() + ']';
}

std::vector<std::string> Listing(const QString& folder) {
    std::vector<std::string> lines;
    for (const ArchivedReadSummary& read : SummarizeArchive(folder)) {
        lines.push_back(Described(read));
    }
    return lines;
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Other bytes of the same size in the file, which keeps its modification
// time to the nanosecond, moved on by `later` seconds.
void Rewrite(const QString& path, const QByteArray& bytes, int later) {
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    ASSERT_EQ(::stat(name.constData(), &before), 0);
    ASSERT_NO_FATAL_FAILURE(Write(path, bytes));
    timespec times[2] = {before.st_atim, before.st_mtim};
    times[1].tv_sec += later;
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
}

// An archive of two reads (the older one with its job and adapter) and a
// foreign file under an archive's name.
class ArchiveListing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        const ArchiveResult a = ArchiveRead(
            folder_, MemoryOf({"Vorlauf Nord", "Ruecklauf Nord", "Vorlauf Nord"}, 30, 3), kMoment);
        ASSERT_EQ(a.Status, ArchiveStatus::Stored);
        older_ = a.Path;
        ASSERT_TRUE(WriteJobDetails(older_, {QStringLiteral("Stadtwerke"), {}, {}, {}}).Ok);
        ASSERT_TRUE(WriteInstrumentDetails(older_, {QStringLiteral("FT4XK2"), {}}).Ok);
        const ArchiveResult b =
            ArchiveRead(folder_, MemoryOf({"Kessel 3"}, 1000, 20), kMoment.addDays(1));
        ASSERT_EQ(b.Status, ArchiveStatus::Stored);
        newer_ = b.Path;
        ASSERT_NO_FATAL_FAILURE(
            Write(QDir(folder_).filePath(QStringLiteral("2026-03-16T08-00-00Z.dat")), "short"));
    }

    QTemporaryDir home_;
    QString folder_ = home_.filePath(QStringLiteral("reads"));
    QString older_;
    QString newer_;
    const std::vector<std::string> expected_ = {
        "2026-03-16T08-00-00Z.dat: problem 5 bytes instead of 65536",
        "2026-03-15T09-30-00Z.dat: 1 series, 2026-3-20 8:0:0 to 2026-3-20 8:39:0, points "
        "[Kessel 3]; 1 [Kessel 3] 1000 2026-3-20 8:0:0 2026-3-20 8:39:0; job [] adapter []",
        "2026-03-14T09-30-00Z.dat: 3 series, 2026-3-3 8:0:0 to 2026-3-3 8:29:0, points "
        "[Vorlauf Nord] [Ruecklauf Nord]; 1 [Vorlauf Nord] 30 2026-3-3 8:0:0 2026-3-3 8:29:0; "
        "2 [Ruecklauf Nord] 30 2026-3-3 8:0:0 2026-3-3 8:29:0; 3 [Vorlauf Nord] 30 2026-3-3 "
        "8:0:0 2026-3-3 8:29:0; job [Stadtwerke] adapter [FT4XK2]",
    };
};

TEST_F(ArchiveListing, KeepsWhatAFileHoldsUntilItsSizeOrTimeChanges) {
    EXPECT_EQ(Listing(folder_), expected_);
    const QString cache = ArchiveCache::Load(folder_, QStringLiteral("summaries")).Path();
    EXPECT_TRUE(QFileInfo(cache).isFile()) << cache.toStdString();
    EXPECT_EQ(Listing(folder_), expected_);

    // Other bytes under the same size and time: the cache still speaks for the
    // file, which shows that the file was not read again.
    const DeviceImageArray other = MemoryOf({"Pumpe"}, 5, 1);
    ASSERT_NO_FATAL_FAILURE(Rewrite(newer_, DataBytes(other), 0));
    EXPECT_EQ(Listing(folder_), expected_);

    // A later time: the file is read again.
    ASSERT_NO_FATAL_FAILURE(Rewrite(newer_, DataBytes(other), 10));
    std::vector<std::string> changed = expected_;
    changed[1] =
        "2026-03-15T09-30-00Z.dat: 1 series, 2026-3-1 8:0:0 to 2026-3-1 8:4:0, points [Pumpe]; "
        "1 [Pumpe] 5 2026-3-1 8:0:0 2026-3-1 8:4:0; job [] adapter []";
    EXPECT_EQ(Listing(folder_), changed);

    // The job and the adapter are read anew each time.
    ASSERT_TRUE(WriteJobDetails(newer_, {QStringLiteral("Klinik"), {}, {}, {}}).Ok);
    changed[1].replace(changed[1].find("job []"), 6, "job [Klinik]");
    EXPECT_EQ(Listing(folder_), changed);
}

struct CacheCase {
    const char* Name;
    // Does something to the cache file at path; the listing before filled it.
    std::function<void(const QString& path)> Spoil;
};

TEST_F(ArchiveListing, ADamagedOrLostCacheChangesNothingAndIsWrittenAgain) {
    const auto overwrite = [](const QByteArray& bytes) {
        return [bytes](const QString& path) { ASSERT_NO_FATAL_FAILURE(Write(path, bytes)); };
    };
    const auto readAll = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const std::vector<CacheCase> cases = {
        {"removed", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
        {"empty", overwrite({})},
        {"garbage", overwrite(QByteArray(3000, '\xA5'))},
        {"cut short",
         [&](const QString& path) {
             ASSERT_NO_FATAL_FAILURE(Write(path, readAll(path).chopped(9)));
         }},
        {"with more behind it",
         [&](const QString& path) { ASSERT_NO_FATAL_FAILURE(Write(path, readAll(path) + "x")); }},
        {"an entry that is no list of series",
         [this](const QString&) {
             ArchiveCache cache = ArchiveCache::Load(folder_, QStringLiteral("summaries"));
             cache.Keep(QFileInfo(older_).fileName(), *StampOfFile(older_), "\x01\x02\x03");
             ASSERT_TRUE(cache.Save().Ok);
         }},
    };
    for (const CacheCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(Listing(folder_), expected_);
        const QString cache = ArchiveCache::Load(folder_, QStringLiteral("summaries")).Path();
        ASSERT_NO_FATAL_FAILURE(c.Spoil(cache));
        EXPECT_EQ(Listing(folder_), expected_);
        // Written again: the next listing finds every data file in it.
        const ArchiveCache rebuilt = ArchiveCache::Load(folder_, QStringLiteral("summaries"));
        for (const QString& path : {older_, newer_}) {
            EXPECT_TRUE(rebuilt.Find(QFileInfo(path).fileName(), *StampOfFile(path)).has_value());
        }
    }
}

struct CacheHomeCase {
    const char* Name;
    QByteArray Home;
    bool FolderInTheCachesPlace = false;
};

TEST_F(ArchiveListing, ACacheThatCannotBeWrittenOnlyCostsTime) {
    const QString file = home_.filePath(QStringLiteral("a file"));
    ASSERT_NO_FATAL_FAILURE(Write(file, "no folder"));
    const std::vector<CacheHomeCase> cases = {
        {"the cache home is a file", QFile::encodeName(file)},
        {"the cache home has no exact name", QFile::encodeName(home_.path()) + "/caf\xE9"},
        {"a folder in the cache's place", QFile::encodeName(home_.filePath("cache")), true},
    };
    for (const CacheHomeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const test::CacheHome cacheHome(c.Home);
        if (c.FolderInTheCachesPlace) {
            ASSERT_TRUE(
                QDir().mkpath(ArchiveCache::Load(folder_, QStringLiteral("summaries")).Path()));
        }
        EXPECT_EQ(Listing(folder_), expected_);
        EXPECT_EQ(Listing(folder_), expected_);
    }
}

// The window lists the archive off its own thread while a read may be archived:
// listings at the same time each see every file whole.
TEST_F(ArchiveListing, ListingsAtTheSameTimeAsAnArchiveStepSeeEveryFileWhole) {
    std::vector<std::vector<std::string>> seen(3);
    std::vector<std::thread> threads;
    threads.reserve(seen.size());
    for (std::vector<std::string>& lines : seen) {
        threads.emplace_back([&] { lines = Listing(folder_); });
    }
    const ArchiveResult c = ArchiveRead(folder_, MemoryOf({"Dritte"}, 3, 5), kMoment.addDays(3));
    for (std::thread& thread : threads) {
        thread.join();
    }
    ASSERT_EQ(c.Status, ArchiveStatus::Stored);
    for (const std::vector<std::string>& lines : seen) {
        // Before or after the new read.
        ASSERT_GE(lines.size(), 3U);
        const std::vector<std::string> tail(lines.end() - 3, lines.end());
        EXPECT_EQ(tail, expected_);
    }
    EXPECT_EQ(Listing(folder_).size(), 4U);
}

}  // namespace
}  // namespace quellon
