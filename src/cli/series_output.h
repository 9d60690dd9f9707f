// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QJsonObject>
#include <QString>

#include "cli/text_table.h"
#include "series/cached_texts.h"
#include "series/series_plot.h"
#include "series/series_statistics.h"
#include "series/series_table.h"

namespace quellon::cli {

// The series of a data file for programs: "file" and "series", one object
// each with "number", "measuring_point", "flow_sensor" (null without one),
// "channels" (objects with a language-neutral "id" and the CSV's "name"),
// "first_record", "last_record", "records" and "invalid_moments".
QJsonObject SeriesListJson(const QString& dataFile, const std::vector<SeriesRow>& rows,
                           CachedTexts& texts);

// The series table as `quellon series` prints it: headings, then one row each.
TextTable SeriesTable(const std::vector<SeriesRow>& rows, CachedTexts& texts);

// The statistics of a series as `quellon series --stats` prints them:
// headings, then one row per line of the plot.
TextTable StatisticsTable(const SeriesPlot& plot, const std::vector<LineStatistics>& stats,
                          int flowUnit, char decimalSeparator, CachedTexts& texts);

}  // namespace quellon::cli
