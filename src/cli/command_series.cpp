// SPDX-License-Identifier: GPL-3.0-or-later
// quellon series: the table of the measurement series in a data file, as the
// series browser lists them.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/data_file_input.h"
#include "cli/export_settings.h"
#include "cli/json_output.h"
#include "cli/stderr_dialogs.h"
#include "export/cached_texts.h"
#include "export/record_moment.h"
#include "export/sensor_texts.h"
#include "export/series_table.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"
#include "settings/numbered_key.h"

namespace quellon::cli {

namespace {

CommandHelp Help() {
    return {QStringLiteral("series"),
            QStringLiteral("DATAFILE [--format text|csv|json] [--language FILE]"),
            QStringLiteral(
                "Lists the measurement series of a data file, one line each: number, measuring\n"
                "point, flow sensor, pipe diameter, glycol, channels, first and last record,\n"
                "number of records and a remark on records with an invalid date or time.\n"),
            QStringLiteral(
                "The texts are in the language of the window's settings.ini unless given.\n"
                "The JSON output (UTF-8) is an object with \"file\" and \"series\", one object\n"
                "each with \"number\", \"measuring_point\", \"flow_sensor\" (null without one,\n"
                "else \"code\", \"name\", \"pipe_diameter\" and \"pipe_diameter_unit\",\n"
                "\"glycol_concentration\" and \"glycol_concentration_unit\", \"glycol\"),\n"
                "\"channels\", \"first_record\" and \"last_record\" (ISO 8601 on the\n"
                "instrument's clock, without a time zone; null when no calendar moment),\n"
                "\"records\" and \"invalid_moments\".\n"
                "Exit status: 0 when the table was printed, 1 when the file could not be read,\n"
                "2 for wrong arguments.\n")};
}

QList<QCommandLineOption> Options() {
    return {QCommandLineOption(QStringLiteral("format"),
                               QStringLiteral("text: columns padded with blanks (the default)\n"
                                              "csv: cells in double quotes, separated by \";\"\n"
                                              "json: for programs, see below"),
                               QStringLiteral("F")),
            LanguageOption()};
}

void PrintLine(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
}

void PrintText(const std::vector<QStringList>& table) {
    std::vector<qsizetype> widths(kSeriesTableColumns, 0);
    for (const QStringList& row : table) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            widths[static_cast<std::size_t>(c)] =
                std::max(widths[static_cast<std::size_t>(c)], row[c].size());
        }
    }
    for (const QStringList& row : table) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c) {
            line += c + 1 < row.size()
                        ? row[c].leftJustified(widths[static_cast<std::size_t>(c)] + 2)
                        : row[c];
        }
        PrintLine(line.trimmed());
    }
}

void PrintCsv(const std::vector<QStringList>& table) {
    for (const QStringList& row : table) {
        QStringList cells;
        for (QString cell : row) {
            cells << QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                         QLatin1Char('"');
        }
        PrintLine(cells.join(QLatin1Char(';')));
    }
}

QStringList Unicode(const std::vector<std::string>& cells) {
    QStringList row;
    for (const std::string& cell : cells) {
        row << AnsiToUnicode(cell);
    }
    return row;
}

QJsonValue IsoMoment(const std::optional<RecordTimeStamp>& t) {
    if (!t || !RecordMoment(*t)) {
        return QJsonValue::Null;
    }
    return QDateTime(QDate(t->Year, t->Month, t->Day), QTime(t->Hour, t->Minute, t->Second))
        .toString(Qt::ISODate);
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

}  // namespace

int RunSeries(const QStringList& arguments) {
    CommandLine line(Help(), Options());
    if (const auto status = line.Parse(arguments)) {
        return *status;
    }
    const QString format = line.Value(QStringLiteral("format")).value_or(QStringLiteral("text"));
    if (const auto error =
            CheckChoice(QStringLiteral("format"), format,
                        {QStringLiteral("text"), QStringLiteral("csv"), QStringLiteral("json")})) {
        return line.UsageError(*error);
    }
    if (line.Positional().size() != 1) {
        return line.UsageError(QStringLiteral("give one data file"));
    }
    const QString dataFile = line.Positional().first();
    ValueSettings values;
    if (const auto error = ReadValueOptions(line, values)) {
        return line.UsageError(*error);
    }

    QString readError;
    const std::optional<DeviceImageArray> image = ReadImageFile(dataFile, readError);
    if (!image) {
        line.PrintError(readError);
        return 1;
    }
    StderrDialogs dialogs;
    const IniAccess ini(dialogs);
    FillFromSettings(values, ini);
    const LanguageTexts language(ini, values.languageFile);
    CachedTexts texts(language);

    const std::vector<SeriesRow> rows = ListSeries(*image);
    if (format == QLatin1String("json")) {
        PrintJson(dataFile, rows, texts);
        return 0;
    }
    std::vector<QStringList> table = {Unicode(SeriesTableHeadings(texts))};
    for (const SeriesRow& row : rows) {
        table.push_back(Unicode(SeriesTableCells(row, texts)));
    }
    if (format == QLatin1String("csv")) {
        PrintCsv(table);
    } else {
        PrintText(table);
    }
    return 0;
}

}  // namespace quellon::cli
