// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/series_period_args.h"

namespace quellon::cli {

QCommandLineOption SeriesOption(const QString& description) {
    return {QStringLiteral("series"), description, QStringLiteral("N")};
}

std::optional<QString> ReadSeriesOption(const CommandLine& line, std::optional<long long>& series) {
    const auto value = line.Value(QStringLiteral("series"));
    if (!value) {
        return std::nullopt;
    }
    bool ok = false;
    const long long n = value->toLongLong(&ok);
    if (!ok || n < 1) {
        return QStringLiteral("--series takes a series number from 1");
    }
    series = n;
    return std::nullopt;
}

QList<QCommandLineOption> RangeOptions() {
    return {QCommandLineOption(QStringLiteral("from"),
                               QStringLiteral("only records from this moment on (ISO 8601 on the\n"
                                              "instrument's clock, e.g. 2012-09-03T08:10:00)"),
                               QStringLiteral("MOMENT")),
            QCommandLineOption(QStringLiteral("to"),
                               QStringLiteral("only records up to this moment, included (a date\n"
                                              "alone: up to the day's end)"),
                               QStringLiteral("MOMENT"))};
}

std::optional<QString> ReadRangeOptions(const CommandLine& line,
                                        std::optional<MomentRange>& range) {
    MomentRange chosen;
    for (const bool end : {false, true}) {
        const QString name = end ? QStringLiteral("to") : QStringLiteral("from");
        const std::optional<QString> value = line.Value(name);
        if (!value) {
            continue;
        }
        const std::optional<long long> moment = ParseLocalMoment(value->toStdString(), end);
        if (!moment) {
            return QStringLiteral("--%1 takes a moment such as 2012-09-03T08:10:00, not %2")
                .arg(name, *value);
        }
        (end ? chosen.To : chosen.From) = moment;
    }
    if (chosen.From && chosen.To && *chosen.From > *chosen.To) {
        return QStringLiteral("--from lies after --to");
    }
    if (chosen.From || chosen.To) {
        range = chosen;
    }
    return std::nullopt;
}

}  // namespace quellon::cli
