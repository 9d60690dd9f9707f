// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/series_statistics_json.h"

#include <optional>

#include <QJsonArray>
#include <QJsonValue>

#include "cli/json_output.h"
#include "quantities/record_moment.h"
#include "series/statistics_table.h"
#include "settings/ansi_text.h"

namespace quellon::cli {

namespace {

QJsonValue Number(const std::optional<double>& v) {
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

void AddExtreme(QJsonObject& channel, const QString& prefix, const std::optional<Extreme>& e) {
    channel.insert(prefix, Number(e ? std::optional(e->Value) : std::nullopt));
    channel.insert(
        prefix + QStringLiteral("_time"),
        IsoMoment(e && e->Moment ? std::optional(MomentTimeStamp(*e->Moment)) : std::nullopt));
    channel.insert(
        prefix + QStringLiteral("_record"),
        e ? QJsonValue(static_cast<qint64>(e->Record) + 1) : QJsonValue(QJsonValue::Null));
}

}  // namespace

QJsonObject SeriesStatisticsJson(const QString& dataFile, const SeriesPlot& plot,
                                 const std::vector<LineStatistics>& stats,
                                 const PauseSummary& pauses, int flowUnit, CachedTexts& texts) {
    QJsonArray channels;
    for (std::size_t i = 0; i < stats.size(); ++i) {
        const PlotLine& line = plot.Lines[i];
        const LineStatistics& s = stats[i];
        QJsonObject channel{{QStringLiteral("id"), QLatin1String(ColumnId(line.Column))},
                            {QStringLiteral("name"), AnsiToUnicode(line.Title)},
                            {QStringLiteral("unit"), AnsiToUnicode(line.Unit)},
                            {QStringLiteral("valid"), static_cast<qint64>(s.Valid)},
                            {QStringLiteral("invalid"), static_cast<qint64>(s.Invalid)},
                            {QStringLiteral("mean"), Number(s.Mean)}};
        AddExtreme(channel, QStringLiteral("min"), s.Minimum);
        AddExtreme(channel, QStringLiteral("max"), s.Maximum);
        if (line.Kind == Quantity::Flow) {
            channel.insert(QStringLiteral("quantity"), Number(s.Quantity));
            channel.insert(QStringLiteral("quantity_unit"),
                           AnsiToUnicode(texts.System(QuantityUnitKey(flowUnit))));
        }
        channels.append(channel);
    }
    return {{QStringLiteral("file"), dataFile},
            {QStringLiteral("series"), plot.Number},
            {QStringLiteral("measuring_point"), AnsiToUnicode(plot.MeasuringPoint)},
            {QStringLiteral("records"), static_cast<qint64>(plot.Seconds.size())},
            {QStringLiteral("pauses"), static_cast<qint64>(pauses.Count)},
            {QStringLiteral("pause_seconds"), static_cast<qint64>(pauses.Seconds)},
            {QStringLiteral("channels"), channels}};
}

}  // namespace quellon::cli
