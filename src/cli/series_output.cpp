// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/series_output.h"

#include <QJsonArray>
#include <QJsonValue>

#include "cli/json_output.h"
#include "series/sensor_texts.h"
#include "series/statistics_table.h"
#include "settings/ansi_text.h"
#include "settings/numbered_key.h"

namespace quellon::cli {

namespace {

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

}  // namespace

QJsonObject SeriesListJson(const QString& dataFile, const std::vector<SeriesRow>& rows,
                           CachedTexts& texts) {
    QJsonArray series;
    for (const SeriesRow& row : rows) {
        QJsonArray channels;
        for (const ValueColumn& column : row.Columns) {
            channels.append(QJsonObject{
                {QStringLiteral("id"), QLatin1String(ColumnId(column))},
                {QStringLiteral("name"), AnsiToUnicode(texts.Csv(ColumnTitleKey(column)))}});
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
    return {{QStringLiteral("file"), dataFile}, {QStringLiteral("series"), series}};
}

TextTable SeriesTable(const std::vector<SeriesRow>& rows, CachedTexts& texts) {
    TextTable table = {UnicodeRow(SeriesTableHeadings(texts))};
    for (const SeriesRow& row : rows) {
        table.push_back(UnicodeRow(SeriesTableCells(row, texts)));
    }
    return table;
}

TextTable StatisticsTable(const SeriesPlot& plot, const std::vector<LineStatistics>& stats,
                          int flowUnit, char decimalSeparator, CachedTexts& texts) {
    TextTable table = {UnicodeRow(StatisticsTableHeadings(texts))};
    for (std::size_t i = 0; i < stats.size(); ++i) {
        table.push_back(UnicodeRow(
            StatisticsTableCells(plot.Lines[i], stats[i], flowUnit, decimalSeparator, texts)));
    }
    return table;
}

}  // namespace quellon::cli
