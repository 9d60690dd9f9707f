// SPDX-License-Identifier: GPL-3.0-or-later
// quellon series: the table of the measurement series in a data file, as the
// series browser lists them, or the statistics of one series.
#include <utility>
#include <vector>

#include <QStringList>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/data_file_start.h"
#include "cli/json_output.h"
#include "cli/listing_start.h"
#include "cli/series_output.h"
#include "cli/series_period_args.h"
#include "cli/series_statistics_json.h"
#include "cli/text_table.h"
#include "series/cached_texts.h"
#include "series/record_range.h"
#include "series/series_plot.h"
#include "series/series_statistics.h"
#include "series/series_table.h"
#include "series/statistics_table.h"
#include "settings/ansi_text.h"

namespace quellon::cli {

namespace {

// Prints either the list of series in a data file or the statistics of one of them, as text, CSV
// or JSON. RunSeries settles the arguments completely before it opens the data file, so wrong
// usage is reported even if the file could not be read. ReadStatisticsOptions makes sure that a
// series number is present exactly when --stats is, and the number alone then selects
// PrintStatistics or PrintSeriesList. Both turn their data into JSON directly or into one
// TextTable that serves the CSV and text forms.
CommandHelp Help() {
    return {QStringLiteral("series"),
            QStringLiteral("DATAFILE [--format text|csv|json] [--language FILE]\n"
                           "       quellon series DATAFILE --series N --stats [--from MOMENT] "
                           "[--to MOMENT]\n"
                           "                      [--format text|csv|json] [value options]"),
            QStringLiteral(
                "Lists the measurement series of a data file, one line each: number, measuring\n"
                "point, flow sensor, pipe diameter, glycol, channels, first and last record,\n"
                "number of records and a remark on records with an invalid date or time.\n"
                "With --stats, the statistics of series N instead, one line per channel in the\n"
                "chosen units, from the numbers the CSV export writes: valid and invalid values,\n"
                "minimum and maximum with the moment of each, mean, and for the flow the\n"
                "quantity that passed (trapezoids between neighbouring records with a valid\n"
                "flow and a calendar moment, never across a pause in the records longer than\n"
                "three times the series' median record interval), and below the table the\n"
                "number of such pauses and how long they are in all. --from and --to limit them\n"
                "to the records whose date and time lie in that period, both ends included; a\n"
                "period without a record gives no valid value, not an error.\n"),
            QStringLiteral(
                "The texts, and the units not given, come from the window's settings.ini.\n"
                "The JSON output (UTF-8) is an object with \"file\" and \"series\", one object\n"
                "each with \"number\", \"measuring_point\", \"flow_sensor\" (null without one,\n"
                "else \"code\", \"name\", \"pipe_diameter\" and \"pipe_diameter_unit\",\n"
                "\"glycol_concentration\" and \"glycol_concentration_unit\", \"glycol\"),\n"
                "\"channels\" (one object each with \"id\", the same in every language:\n"
                "frequency, flow, velocity, pt1000, pt100, current_0_20ma, current_4_20ma,\n"
                "voltage_0_10v or pressure, and \"name\", the CSV's column header),\n"
                "\"first_record\" and \"last_record\" (ISO 8601 on the instrument's clock,\n"
                "without a time zone; null when no calendar moment), \"records\" and\n"
                "\"invalid_moments\".\n"
                "With --stats it is an object with \"file\", \"series\", \"measuring_point\" and\n"
                "\"channels\", one object each with \"id\" (as above), \"name\" and \"unit\" (as\n"
                "the CSV's column headers), \"valid\", \"invalid\", \"min\", \"max\", \"mean\",\n"
                "\"min_time\" and \"max_time\" (ISO 8601 as above), \"min_record\" and\n"
                "\"max_record\" (from 1), and for the flow \"quantity\" and \"quantity_unit\"; "
                "null where there is no\n"
                "value; besides \"records\", \"pauses\" and \"pause_seconds\".\n"
                "Control characters of measuring points and unit texts are shown as \\xHH in\n"
                "the text and CSV forms.\n"
                "Exit status: 0 when the table was printed, 1 when the file could not be read\n"
                "or has no series N, 2 for wrong arguments (a --language file that cannot be\n"
                "read included).\n")};
}

// --stats and --series are declared independently of each other; that they belong together is
// enforced later, in ReadStatisticsOptions.
QList<QCommandLineOption> Options() {
    return QList<QCommandLineOption>{
               QCommandLineOption(QStringLiteral("format"),
                                  QStringLiteral("text: columns padded with blanks (the default)\n"
                                                 "csv: cells in double quotes, separated by \";\"\n"
                                                 "json: for programs, see below"),
                                  QStringLiteral("F")),
               QCommandLineOption(QStringLiteral("stats"),
                                  QStringLiteral("the statistics of the series given by --series")),
               SeriesOption(QStringLiteral("the series of --stats")), LanguageOption()} +
           RangeOptions() + UnitOptions();
}

// What --stats shows: series `number` over the records of `range` (all
// without one), in `format`.
struct StatisticsRequest {
    long long Number = 0;
    // No value means the whole series, which is not the same as a period in which no record lies.
    std::optional<MomentRange> Range;
    // Already one of text, csv or json, as OpenListing has checked it; PrintStatistics treats
    // whatever is neither json nor csv as text.
    QString Format;
};

int PrintStatistics(const CommandLine& line, const OpenedDataFile& file,
                    const StatisticsRequest& request) {
    CachedTexts& texts = file.Texts->Cached();
    const long long number = request.Number;
    const QString& format = request.Format;
    const ValueOptions& options = file.Options;
    // The plot is the common source of the statistics, the pauses and the remarks, so all of them
    // rest on the same values in the same units.
    const std::optional<SeriesPlot> plot =
        BuildSeriesPlot(file.Image, number, options.Units, options.Tables, texts);
    // An empty result is reported as a missing series. The number could not be checked earlier,
    // because it takes the opened file to know which series exist.
    if (!plot) {
        line.PrintError(
            file.Texts->Messages().Text("no_series", {file.DataFile, QString::number(number)}));
        return 1;
    }
    // Passed to the statistics and to both output forms; they have to agree on it, or the flow's
    // quantity would be labelled with another unit than it was computed in.
    const int flowUnit = options.Units.Flow;
    // With a period, RecordsInRange first picks the records that lie in it, and the statistics see
    // just those. A period without records therefore still yields lines, without valid values, and
    // the command ends with 0.
    const std::vector<LineStatistics> stats =
        request.Range ? SeriesStatistics(*plot, flowUnit, RecordsInRange(*plot, *request.Range))
                      : SeriesStatistics(*plot, flowUnit);
    // Pauses take the period as a span of time and not as a set of records, because a pause is a
    // stretch between records and may reach across an end of the period.
    const PauseSummary pauses =
        request.Range ? SeriesPauses(*plot, PeriodSpan(*request.Range)) : SeriesPauses(*plot);
    // JSON leaves before the table is made: it is built from the numbers and does not get the
    // decimal separator chosen for people.
    if (format == QLatin1String("json")) {
        WriteJson(SeriesStatisticsJson(file.DataFile, *plot, stats, pauses, flowUnit, texts));
        return 0;
    }
    const TextTable table =
        StatisticsTable(*plot, stats, flowUnit, options.DecimalSeparator, texts);
    // CSV prints the table alone. The remarks on pauses are added in the text form only, as loose
    // lines after the cells would not fit the columns a program expects.
    if (format == QLatin1String("csv")) {
        PrintCsvTable(table);
    } else {
        PrintTextTable(table);
        for (const std::string& remark : StatisticsRemarks(*plot, pauses, texts)) {
            // The remarks are ANSI bytes, so they are converted to Unicode first; VisibleText then
            // works on characters, and control characters show up as text.
            PrintLine(VisibleText(AnsiToUnicode(remark)));
        }
    }
    return 0;
}

// The series of the data file, one line each, in `format`.
int PrintSeriesList(const OpenedDataFile& file, const QString& format) {
    // The cached texts belong to file.Texts, so they can be used for as long as the opened file
    // is.
    CachedTexts& texts = file.Texts->Cached();
    const std::vector<SeriesRow> rows = ListSeries(file.Image);
    // JSON is made from the rows themselves and not from the table, whose cells are already worded
    // for reading.
    if (format == QLatin1String("json")) {
        WriteJson(SeriesListJson(file.DataFile, rows, texts));
        return 0;
    }
    // One table for both remaining forms, so CSV and text cannot differ in columns or content. A
    // file without series gives no error here, unlike in the report command.
    const TextTable table = SeriesTable(rows, texts);
    if (format == QLatin1String("csv")) {
        PrintCsvTable(table);
    } else {
        PrintTextTable(table);
    }
    return 0;
}

// --stats with its --series and period; an error text when they do not go together.
std::optional<QString> ReadStatisticsOptions(const CommandLine& line,
                                             std::optional<long long>& number,
                                             std::optional<MomentRange>& range) {
    // Reads the number before anything is compared, so a malformed --series is reported as such
    // and not as a missing --stats.
    if (auto error = ReadSeriesOption(line, number)) {
        return error;
    }
    const bool stats = line.IsSet(QStringLiteral("stats"));
    // Unequal means that exactly one of the two was given. With both or neither the check passes:
    // --stats --series 2 asks for statistics, a bare data file for the list.
    if (stats != number.has_value()) {
        // The option that is present decides the wording: --stats alone lacks its number, --series
        // alone lacks its purpose.
        return stats ? QStringLiteral("--stats needs --series")
                     : QStringLiteral("--series goes with --stats");
    }
    if (auto error = ReadRangeOptions(line, range)) {
        return error;
    }
    // At this point a missing --stats also means a missing --series, so a period would have
    // nothing to limit. It is refused, since ignoring it would show a full list as if it were
    // limited.
    if (range && !stats) {
        return QStringLiteral("--from and --to go with --stats");
    }
    return std::nullopt;
}

}  // namespace

int RunSeries(const QStringList& arguments) {
    CommandLine line(Help(), Options());
    Listing listing;
    if (const auto status =
            OpenListing(line, arguments,
                        {{QStringLiteral("text"), QStringLiteral("csv"), QStringLiteral("json")},
                         1,
                         QStringLiteral("one data file")},
                        listing)) {
        return *status;
    }
    // Refers into listing, which must stay in scope until the output is printed. The move further
    // down takes listing.Values and leaves Format as it is.
    const QString& format = listing.Format;
    std::optional<long long> number;
    std::optional<MomentRange> range;
    // number and range are filled by reference, and a text returned here is a usage error. They
    // may be used only after this check has passed.
    if (const auto error = ReadStatisticsOptions(line, number, range)) {
        return line.UsageError(*error);
    }
    // first() needs at least one positional argument; OpenListing was told to expect one and has
    // returned before this otherwise.
    return RunOpened(OpenDataFile(line, line.Positional().first(), std::move(listing.Values)),
                     [&](const OpenedDataFile& file) {
                         // The number is dereferenced only in the branch where it is set, and
                         // thanks to ReadStatisticsOptions that is the same as --stats being
                         // given.
                         return number ? PrintStatistics(line, file, {*number, range, format})
                                       : PrintSeriesList(file, format);
                     });
}

}  // namespace quellon::cli
