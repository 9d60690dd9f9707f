// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QVariant>

#include "device/measurement_block.h"
#include "export/cached_texts.h"

namespace quellon {

// Pieces the lists of the archive show: the period of records, short in the
// cell and whole in its tooltip.

// "14.03.2026 09:30:00 – 11:45:10" within a day, "14.03.2026 – 16.03.2026"
// across days; one moment alone when the other is missing.
QString PeriodText(const std::optional<RecordTimeStamp>& first,
                   const std::optional<RecordTimeStamp>& last, CachedTexts& texts);
// Both moments in full: "14.03.2026 09:30:00 – 16.03.2026 11:45:10".
QString FullPeriodText(const std::optional<RecordTimeStamp>& first,
                       const std::optional<RecordTimeStamp>& last, CachedTexts& texts);

// A record's moment as a number that sorts by time (seconds since 2000);
// -1 for none or one that is no calendar moment, which sort first.
long long SortableMoment(const std::optional<RecordTimeStamp>& t);

// Windows-1252 measuring points as one line: the first `shown` of them, then
// "+n" for the others.
QString ShortenedPoints(const std::vector<std::string>& points, std::size_t shown);

// A tooltip that shows `text` as it is: text from files and instruments may
// look like markup, which Qt would otherwise render.
QVariant PlainToolTip(const QString& text);

}  // namespace quellon
