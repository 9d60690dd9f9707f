// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/archive_listing.h"

#include <algorithm>

#include "export/series_table.h"
#include "files/data_file.h"

namespace quellon {

namespace {

ArchivedReadSummary Summarize(const ArchivedRead& read) {
    const DataFileLoad load = LoadDataFile(read.Path);
    if (!load.Bytes) {
        ArchivedReadSummary summary;
        summary.Read = read;
        summary.Problem = load.Reason;
        return summary;
    }
    DeviceImageArray image{};
    ApplyDataFile(*load.Bytes, image);
    ArchivedReadSummary summary = SummarizeImage(read, image);
    summary.Job = ReadJobDetails(read.Path);
    summary.Instrument = ReadInstrumentDetails(read.Path);
    return summary;
}

}  // namespace

ArchivedReadSummary SummarizeImage(const ArchivedRead& read, const DeviceImageArray& image) {
    ArchivedReadSummary summary;
    summary.Read = read;
    const std::vector<SeriesRow> series = ListSeries(image);
    summary.SeriesCount = series.size();
    for (const SeriesRow& row : series) {
        std::string point = TrimmedFieldText(row.MeasuringPoint);
        summary.Series.push_back({row.Number, point, row.RecordCount, row.First, row.Last});
        if (std::find(summary.MeasuringPoints.begin(), summary.MeasuringPoints.end(), point) ==
            summary.MeasuringPoints.end()) {
            summary.MeasuringPoints.push_back(std::move(point));
        }
    }
    if (!series.empty()) {
        summary.First = series.front().First;
        summary.Last = series.back().Last;
    }
    return summary;
}

std::vector<ArchivedReadSummary> SummarizeArchive(const QString& folder) {
    std::vector<ArchivedReadSummary> summaries;
    for (const ArchivedRead& read : ListArchivedReads(folder)) {
        summaries.push_back(Summarize(read));
    }
    return summaries;
}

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
    std::string moment = MomentText(RecordTimeStamp{time.minute(), time.second(), date.month(),
                                                    time.hour(), date.day(), date.year()},
                                    texts);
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
