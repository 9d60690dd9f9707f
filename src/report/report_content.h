// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "archive/read_sidecar.h"
#include "charts/series_chart.h"
#include "device/device_image.h"
#include "export/csv_export.h"
#include "report/company_header.h"
#include "series/cached_texts.h"
#include "series/record_range.h"
#include "series/series_plot.h"
#include "series/series_statistics.h"

namespace quellon {

// Which records of each series a report covers: all of them, a chosen period
// (records with a calendar moment in it), or the stretch a zoomed plot shows.
struct ReportRange {
    std::optional<MomentRange> Period;
    std::optional<SecondsRange> Shown;  // the series browser's zoom
};

// What a report is made of, as the user asked for it.
struct ReportRequest {
    std::vector<long long> Series;  // from 1; empty: every series of the image
    ReportRange Range;
    ValueOptions Values;  // units, decimal separator, flow tables
    CompanyHeader Company;
    JobDetails Job;
    bool Records = false;  // an appendix with the records as a table
    QDateTime Made;
    QString Program;  // the program's name and version, for the footer
};

// A table as the report prints it: headings and rows of cells; `numeric`
// marks the columns aligned to the right.
struct ReportTable {
    QStringList Headings;
    std::vector<QStringList> Rows;
    std::vector<bool> Numeric;
};

// A label and its value, one line of the report's fields.
struct ReportField {
    QString Label;
    QString Value;
};

// One series of the report, with every text and number it prints.
struct ReportSeries {
    QString Heading;
    std::vector<ReportField> Fields;  // measuring point, sensor, diameter, glycol, period, records
    SeriesPlot Plot;
    std::optional<SecondsRange> AxisSpan;  // the time axis' stretch when the report covers part
    ReportTable Statistics;
    QStringList StatisticsRemarks;  // below the table: the pauses in the records
    ReportTable Records;            // the appendix' rows; empty without one
};

// The whole report, in the user's language (texts converted to Unicode).
struct ReportContent {
    QString Title;
    QStringList CompanyLines;  // name first; empty without a company
    QString MadeLine;
    QString JobHeading;
    std::vector<ReportField> Job;  // the fields given only
    std::vector<ReportSeries> Series;
    QString StatisticsHeading;
    QString RecordsHeading;  // of the appendix
    QString PageFooter;      // "%1" the page, "%2" the pages
    QString ProgramLine;     // name and version
    QString NoSeries;        // printed when the report has no series
    SeriesChartTexts ChartTexts;
};

// Builds the report from the image with the same builders as the CSV export,
// the series browser and its statistics. Series numbers the image does not
// hold are left out.
ReportContent BuildReportContent(const DeviceImageArray& image, const ReportRequest& request,
                                 const LanguageTexts& language);

}  // namespace quellon
