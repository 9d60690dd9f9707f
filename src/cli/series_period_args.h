// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QCommandLineOption>
#include <QList>
#include <QString>

#include "cli/command_line.h"
#include "series/record_range.h"

namespace quellon::cli {

// The option --series N, and its number: a whole number from 1; an error text
// when it is given wrong.
QCommandLineOption SeriesOption(const QString& description);
std::optional<QString> ReadSeriesOption(const CommandLine& line, std::optional<long long>& series);

// The options --from MOMENT and --to MOMENT, and the period they give: nothing
// when neither was given; an error text for a moment that is no ISO 8601 local
// moment or a --from after --to.
QList<QCommandLineOption> RangeOptions();
std::optional<QString> ReadRangeOptions(const CommandLine& line, std::optional<MomentRange>& range);

}  // namespace quellon::cli
