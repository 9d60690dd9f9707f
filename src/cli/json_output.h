// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonValue>

#include "device/measurement_block.h"

namespace quellon::cli {

// A command's machine-readable answer on stdout: indented JSON in UTF-8,
// whatever the locale.
void WriteJson(const QJsonObject& root);

// A record's moment in ISO 8601 on the instrument's clock, without a time zone
// ("2012-09-03T08:00:00"); null when there is none or its fields are no
// calendar moment.
QJsonValue IsoMoment(const std::optional<RecordTimeStamp>& t);

}  // namespace quellon::cli
