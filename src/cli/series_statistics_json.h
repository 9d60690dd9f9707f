// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QJsonObject>
#include <QString>

#include "series/cached_texts.h"
#include "series/series_plot.h"
#include "series/series_statistics.h"

namespace quellon::cli {

// The statistics of a series for programs: the file, the series' number and
// measuring point, and "channels", one object per line of the plot with a
// language-neutral "id" (ColumnId), its "name" and "unit" (the CSV's title and unit), "valid",
// "invalid", "min", "max", "mean", each extreme's "min_time"/"max_time" (ISO 8601 on the
// instrument's clock, no time zone; null for a record without a calendar
// moment) and "min_record"/"max_record" (numbered from 1 as in the CSV), and
// for a flow "quantity" and "quantity_unit". Numbers are null where there is
// none. "records" counts the series' records, "pauses" and "pause_seconds" say
// how many pauses in the records there are and how long they are in all.
QJsonObject SeriesStatisticsJson(const QString& dataFile, const SeriesPlot& plot,
                                 const std::vector<LineStatistics>& stats,
                                 const PauseSummary& pauses, int flowUnit, CachedTexts& texts);

}  // namespace quellon::cli
