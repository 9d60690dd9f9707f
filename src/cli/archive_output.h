// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QJsonObject>
#include <QString>

#include "archive/listing/archive_listing.h"
#include "cli/command_messages.h"
#include "cli/text_table.h"
#include "series/cached_texts.h"

namespace quellon::cli {

// The archive of reads for programs: "folder" and "reads", one object each with
// "path", "moment" (ISO 8601 in local time with its offset from UTC),
// "series", "measuring_points", "first_record", "last_record", "series_list",
// "problem" (in the words of `messages`), "job" and "instrument".
QJsonObject ArchiveListJson(const QString& folder, const std::vector<ArchivedReadSummary>& reads,
                            const CommandMessages& messages);

// The archive of reads as `quellon reads` prints it: the list's headings and
// cells, and the file of each read; why a file is no data file in the words of
// `messages`.
TextTable ArchiveTable(const std::vector<ArchivedReadSummary>& reads, CachedTexts& texts,
                       const CommandMessages& messages);

}  // namespace quellon::cli
