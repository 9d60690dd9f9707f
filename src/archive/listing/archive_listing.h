// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "archive/read_archive.h"
#include "archive/read_sidecar.h"
#include "device/measurement_block.h"
#include "series/cached_texts.h"

namespace quellon {

// One series of an archived read, as a list of measuring points across reads
// shows it.
struct ArchivedSeries {
    long long Number = 0;        // counted from 1, as the series table numbers them
    std::string MeasuringPoint;  // trimmed, Windows-1252
    std::size_t RecordCount = 0;
    std::optional<RecordTimeStamp> First;
    std::optional<RecordTimeStamp> Last;
};

// What an archived read holds, for a list to choose from.
struct ArchivedReadSummary {
    ArchivedRead Read;
    FileReason Problem;  // why the file is no data file (then nothing else is known)
    std::size_t SeriesCount = 0;
    std::vector<std::string> MeasuringPoints;  // trimmed, Windows-1252, each once
    std::optional<RecordTimeStamp> First;      // the first record of the first series
    std::optional<RecordTimeStamp> Last;       // the last record of the last series
    std::vector<ArchivedSeries> Series;        // in the order of the image
    JobDetails Job;                            // kept beside the file; empty when none
    InstrumentDetails Instrument;  // the adapter it was read through; empty when unknown
};

// What the image of an archived read holds.
ArchivedReadSummary SummarizeImage(const ArchivedRead& read, const DeviceImageArray& image);

// The archived reads in the folder, newest first. What a file holds is read
// from it once and kept in the cache (kinds "summaries" and "index", see
// ArchiveCache) until its size or time changes; the job and instrument beside
// it are read each time. A file that is no data file is listed with its
// Problem. Shares nothing between calls but the cache's files, so any thread
// may call it.
std::vector<ArchivedReadSummary> SummarizeArchive(const QString& folder);

// The list's columns: moment of the read, series, measuring points, first
// record, last record.
inline constexpr std::size_t kArchiveListColumns = 5;

// Headings and cells as the window and the command line show them, in
// Windows-1252; a file that is no data file shows `problem`, its Problem in
// the front end's words, instead of its series.
std::vector<std::string> ArchiveListHeadings(CachedTexts& texts);
std::vector<std::string> ArchiveListCells(const ArchivedReadSummary& read, CachedTexts& texts,
                                          std::string problem);

}  // namespace quellon
