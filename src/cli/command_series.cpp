// SPDX-License-Identifier: GPL-3.0-or-later
// quellon series: the table of the measurement series in a data file, as the
// series browser lists them, or the statistics of one series.
#include <vector>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include "cli/command_line.h"
#include "cli/command_texts.h"
#include "cli/commands.h"
#include "cli/data_file_input.h"
#include "cli/export_settings.h"
#include "cli/json_output.h"
#include "cli/series_statistics_json.h"
#include "cli/text_table.h"
#include "export/cached_texts.h"
#include "export/record_range.h"
#include "export/sensor_texts.h"
#include "export/series_plot.h"
#include "export/series_statistics.h"
#include "export/series_table.h"
#include "export/statistics_table.h"
#include "settings/ansi_text.h"
#include "settings/numbered_key.h"

namespace quellon::cli {

namespace {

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
                "flow and a calendar moment). --from and --to limit them to the records whose\n"
                "date and time lie in that period, both ends included; a period without a\n"
                "record gives no valid value, not an error.\n"),
            QStringLiteral(
                "The texts, and the units not given, come from the window's settings.ini.\n"
                "The JSON output (UTF-8) is an object with \"file\" and \"series\", one object\n"
                "each with \"number\", \"measuring_point\", \"flow_sensor\" (null without one,\n"
                "else \"code\", \"name\", \"pipe_diameter\" and \"pipe_diameter_unit\",\n"
                "\"glycol_concentration\" and \"glycol_concentration_unit\", \"glycol\"),\n"
                "\"channels\", \"first_record\" and \"last_record\" (ISO 8601 on the\n"
                "instrument's clock, without a time zone; null when no calendar moment),\n"
                "\"records\" and \"invalid_moments\".\n"
                "With --stats it is an object with \"file\", \"series\", \"measuring_point\" and\n"
                "\"channels\", one object each with \"name\" and \"unit\" (as the CSV's column\n"
                "headers), \"valid\", \"invalid\", \"min\", \"max\", \"mean\", \"min_time\" and\n"
                "\"max_time\" (ISO 8601 as above), \"min_record\" and \"max_record\" (from 1),\n"
                "and for the flow \"quantity\" and \"quantity_unit\"; null where there is no\n"
                "value.\n"
                "Exit status: 0 when the table was printed, 1 when the file could not be read\n"
                "or has no series N, 2 for wrong arguments.\n")};
}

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

QJsonValue FlowSensorJson(const SeriesRow& row, CachedTexts& texts) {
    if (!row.FlowSensor) {
        return QJsonValue::Null;
    }
    return QJsonObject{
        {QStringLiteral("code"), row.SensorCode},
        {QStringLiteral("name"), AnsiToUnicode(SensorText(row.SensorCode, texts))},
        {QStringLiteral("pipe_diameter"), row.PipeDiameter},
        {QStringLiteral("pipe_diameter_unit"), AnsiToUnicode(texts.Csv("dm_unit"))},
        {QStringLiteral("glycol_concentration"), row.GlycolConcentration},
        {QStringLiteral("glycol_concentration_unit"), AnsiToUnicode(texts.Csv("gly_unit"))},
        {QStringLiteral("glycol"),
         row.GlycolConcentration != 0
             ? QJsonValue(AnsiToUnicode(texts.Csv(NumberedKey("glykoltyp", row.GlycolType))))
             : QJsonValue(QJsonValue::Null)},
    };
}

void PrintJson(const QString& dataFile, const std::vector<SeriesRow>& rows, CachedTexts& texts) {
    QJsonArray series;
    for (const SeriesRow& row : rows) {
        QJsonArray channels;
        for (const ValueColumn& column : row.Columns) {
            channels.append(AnsiToUnicode(texts.Csv(ColumnTitleKey(column))));
        }
        series.append(QJsonObject{
            {QStringLiteral("number"), row.Number},
            {QStringLiteral("measuring_point"),
             AnsiToUnicode(TrimmedFieldText(row.MeasuringPoint))},
            {QStringLiteral("flow_sensor"), FlowSensorJson(row, texts)},
            {QStringLiteral("channels"), channels},
            {QStringLiteral("first_record"), IsoMoment(row.First)},
            {QStringLiteral("last_record"), IsoMoment(row.Last)},
            {QStringLiteral("records"), static_cast<qint64>(row.RecordCount)},
            {QStringLiteral("invalid_moments"), row.BadDate},
        });
    }
    WriteJson({{QStringLiteral("file"), dataFile}, {QStringLiteral("series"), series}});
}

// What --stats shows: series `number` over the records of `range` (all
// without one), in `format`.
struct StatisticsRequest {
    long long Number = 0;
    std::optional<MomentRange> Range;
    QString Format;
};

int PrintStatistics(const CommandLine& line, const QString& dataFile, const DeviceImageArray& image,
                    const StatisticsRequest& request, const ValueSettings& values,
                    CachedTexts& texts) {
    const long long number = request.Number;
    const QString& format = request.Format;
    const CsvExportOptions options = ExportOptions(values);
    const std::optional<SeriesPlot> plot =
        BuildSeriesPlot(image, number, options.Units, options.Tables, texts);
    if (!plot) {
        line.PrintError(
            QStringLiteral("%1 has no measurement series %2").arg(dataFile).arg(number));
        return 1;
    }
    const int flowUnit = options.Units.Flow;
    const std::vector<LineStatistics> stats =
        request.Range ? SeriesStatistics(*plot, flowUnit, RecordsInRange(*plot, *request.Range))
                      : SeriesStatistics(*plot, flowUnit);
    if (format == QLatin1String("json")) {
        WriteJson(SeriesStatisticsJson(dataFile, *plot, stats, flowUnit, texts));
        return 0;
    }
    TextTable table = {UnicodeRow(StatisticsTableHeadings(texts))};
    for (std::size_t i = 0; i < stats.size(); ++i) {
        table.push_back(UnicodeRow(StatisticsTableCells(plot->Lines[i], stats[i], flowUnit,
                                                        options.DecimalSeparator, texts)));
    }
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
    if (auto error = ReadSeriesOption(line, number)) {
        return error;
    }
    const bool stats = line.IsSet(QStringLiteral("stats"));
    if (stats != number.has_value()) {
        return stats ? QStringLiteral("--stats needs --series")
                     : QStringLiteral("--series goes with --stats");
    }
    if (auto error = ReadRangeOptions(line, range)) {
        return error;
    }
    if (range && !stats) {
        return QStringLiteral("--from and --to go with --stats");
    }
    return std::nullopt;
}

}  // namespace

int RunSeries(const QStringList& arguments) {
    CommandLine line(Help(), Options());
    if (const auto status = line.Parse(arguments)) {
        return *status;
    }
    const auto format =
        line.Choice(QStringLiteral("format"),
                    {QStringLiteral("text"), QStringLiteral("csv"), QStringLiteral("json")});
    if (!format) {
        return kUsageErrorStatus;
    }
    if (line.Positional().size() != 1) {
        return line.UsageError(QStringLiteral("give one data file"));
    }
    const QString dataFile = line.Positional().first();
    ValueSettings values;
    if (const auto error = ReadValueOptions(line, values)) {
        return line.UsageError(*error);
    }
    std::optional<long long> number;
    std::optional<MomentRange> range;
    if (const auto error = ReadStatisticsOptions(line, number, range)) {
        return line.UsageError(*error);
    }
    const bool stats = number.has_value();

    QString readError;
    const std::optional<DeviceImageArray> image = ReadImageFile(dataFile, readError);
    if (!image) {
        line.PrintError(readError);
        return 1;
    }
    CommandTexts commandTexts(values);
    CachedTexts& texts = commandTexts.Cached();
    if (stats) {
        return PrintStatistics(line, dataFile, *image, {*number, range, *format}, values, texts);
    }

    const std::vector<SeriesRow> rows = ListSeries(*image);
    if (*format == QLatin1String("json")) {
        PrintJson(dataFile, rows, texts);
        return 0;
    }
    TextTable table = {UnicodeRow(SeriesTableHeadings(texts))};
    for (const SeriesRow& row : rows) {
        table.push_back(UnicodeRow(SeriesTableCells(row, texts)));
    }
    if (*format == QLatin1String("csv")) {
        PrintCsvTable(table);
    } else {
        PrintTextTable(table);
    }
    return 0;
}

}  // namespace quellon::cli
