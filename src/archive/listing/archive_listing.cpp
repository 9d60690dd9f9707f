// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/listing/archive_listing.h"

#include <algorithm>

#include <QFileInfo>
#include <QStringList>

#include "archive/archive_cache.h"
#include "archive/archive_index.h"
#include "archive/listing/archived_series_codec.h"
#include "files/data_file.h"
#include "series/series_table.h"

namespace quellon {

namespace {

// The summary of a read with the series it holds.
ArchivedReadSummary SummaryOfSeries(const ArchivedRead& read, std::vector<ArchivedSeries> series) {
    ArchivedReadSummary summary;
    summary.Read = read;
    summary.SeriesCount = series.size();
    // A linear search keeps the measuring points in the order they first appear: series at A, B, A
    // give the points A, B while SeriesCount stays 3.
    for (const ArchivedSeries& s : series) {
        if (std::find(summary.MeasuringPoints.begin(), summary.MeasuringPoints.end(),
                      s.MeasuringPoint) == summary.MeasuringPoints.end()) {
            summary.MeasuringPoints.push_back(s.MeasuringPoint);
        }
    }
    // Without series both moments stay unset. With series they are copied as they are, so a first
    // or last series without a record time leaves its moment unset too.
    if (!series.empty()) {
        summary.First = series.front().First;
        summary.Last = series.back().Last;
    }
    // Moved only here, because the count, the points and both moments above are read from the same
    // vector.
    summary.Series = std::move(series);
    return summary;
}

// What the file's bytes hold, from the cache of summaries while the file keeps
// its stamp; else the file is read once, and what it holds goes into both
// caches.
ArchivedReadSummary SummarizeFile(const ArchivedRead& read, ArchiveCache& summaries,
                                  ArchiveIndex& index) {
    const QString name = QFileInfo(read.Path).fileName();
    // Taken before the file is loaded, so that the comparison after the load can tell whether the
    // file changed in between. Without a stamp the cache is neither asked nor filled.
    const std::optional<FileStamp> stamp = StampOfFile(read.Path);
    if (const std::optional<QByteArray> kept =
            stamp ? summaries.Find(name, *stamp) : std::nullopt) {
        // Kept bytes that do not decode count as a miss: control falls through to the load below.
        // Count, points, first and last are not in the cache but are derived again from the
        // decoded series.
        if (std::optional<std::vector<ArchivedSeries>> series = DecodeArchivedSeries(*kept)) {
            return SummaryOfSeries(read, std::move(*series));
        }
    }
    const DataFileLoad load = LoadDataFile(read.Path);
    // Returns before either cache is filled, so a file that fails to load is tried again by the
    // next listing.
    if (!load.Bytes) {
        ArchivedReadSummary summary;
        summary.Read = read;
        summary.Problem = load.Reason;
        return summary;
    }
    // Zeroed first, so elements the data file does not set have a defined value.
    DeviceImageArray image{};
    ApplyDataFile(*load.Bytes, image);
    ArchivedReadSummary summary = SummarizeImage(read, image);
    // A file that changed while it was read is read again next time.
    if (stamp && StampOfFile(read.Path) == stamp) {
        summaries.Keep(name, *stamp, EncodeArchivedSeries(summary.Series));
        index.Index(read.Path, *stamp, *load.Bytes);
    }
    return summary;
}

}  // namespace

// Ends in the same SummaryOfSeries as a cache hit, so a read gives the same summary whether its
// series come from the image or from the cache. The points are trimmed here, before they are
// compared for duplicates and before they are kept.
ArchivedReadSummary SummarizeImage(const ArchivedRead& read, const DeviceImageArray& image) {
    std::vector<ArchivedSeries> series;
    for (const SeriesRow& row : ListSeries(image)) {
        series.push_back({row.Number, TrimmedFieldText(row.MeasuringPoint), row.RecordCount,
                          row.First, row.Last});
    }
    return SummaryOfSeries(read, std::move(series));
}

// Loads both caches once, passes them through every read and saves them once after the loop. The
// result keeps the order of ListArchivedReads.
std::vector<ArchivedReadSummary> SummarizeArchive(const QString& folder) {
    const std::vector<ArchivedRead> reads = ListArchivedReads(folder);
    ArchiveCache summaries = ArchiveCache::Load(folder, QStringLiteral("summaries"));
    ArchiveIndex index(folder);
    std::vector<ArchivedReadSummary> listed;
    listed.reserve(reads.size());
    // The two caches are pruned by different keys: the index by full paths, the summaries by bare
    // file names, as SummarizeFile stores them. Exchanging the lists would match no entry.
    QStringList paths;
    QStringList names;
    for (const ArchivedRead& read : reads) {
        ArchivedReadSummary summary = SummarizeFile(read, summaries, index);
        // The job and the instrument may change at any time; their files are small.
        summary.Job = ReadJobDetails(read.Path);
        summary.Instrument = ReadInstrumentDetails(read.Path);
        listed.push_back(std::move(summary));
        paths << read.Path;
        names << QFileInfo(read.Path).fileName();
    }
    summaries.KeepOnly(names);
    summaries.Save();
    index.Save(paths);
    return listed;
}

// The order of the keys is the order of the cells in ArchiveListCells, and their number is
// kArchiveListColumns; a new column has to be added in all three places.
std::vector<std::string> ArchiveListHeadings(CachedTexts& texts) {
    std::vector<std::string> headings;
    for (const char* key :
         {"reads_moment", "reads_series", "reads_points", "ser_first", "ser_last"}) {
        headings.push_back(texts.System(key));
    }
    return headings;
}

std::vector<std::string> ArchiveListCells(const ArchivedReadSummary& read, CachedTexts& texts,
                                          std::string problem) {
    // The moment of the read is written as those of the records.
    const QDate date = read.Read.Moment.date();
    const QTime time = read.Read.Moment.time();
    // RecordTimeStamp is filled by position and its fields are not in calendar order: 2026-03-14
    // 09:30:05 becomes {30, 5, 3, 9, 14, 2026}. Exchanged values would still compile.
    std::string moment = MomentText(RecordTimeStamp{time.minute(), time.second(), date.month(),
                                                    time.hour(), date.day(), date.year()},
                                    texts);
    // The problem takes the place of the series count, and the three empty cells keep the row five
    // wide like any other.
    if (read.Problem.Failed()) {
        return {std::move(moment), std::move(problem), {}, {}, {}};
    }
    std::string points;
    for (const std::string& point : read.MeasuringPoints) {
        points += (points.empty() ? "" : ", ") + point;
    }
    return {std::move(moment), std::to_string(read.SeriesCount), points,
            MomentText(read.First, texts), MomentText(read.Last, texts)};
}

}  // namespace quellon
