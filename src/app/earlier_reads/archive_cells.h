// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>
#include <QVariant>

#include "app/common/file_messages.h"
#include "device/measurement_block.h"
#include "series/cached_texts.h"

namespace quellon {

// Pieces the lists of the archive show: the period of records, short in the
// cell and whole in its tooltip.

// The language's texts the cells are written with, looked up on the window's
// thread before a listing starts, so the listing's thread makes the cells
// without reading the language file.
struct ArchiveCellTexts {
    std::string DateSeparator;
    // The labels of a job's fields.
    QString Customer;
    QString Site;
    QString Technician;
    QString Remarks;
    DialogText Reasons;  // why a file is no data file (FileReasonTexts)
};
// `dialog` gives the language file's "dialog" section.
ArchiveCellTexts LookUpArchiveCellTexts(CachedTexts& texts, const DialogText& dialog);

// "14.03.2026 09:30:00 – 11:45:10" within a day, "14.03.2026 – 16.03.2026"
// across days; one moment alone when the other is missing.
QString PeriodText(const std::optional<RecordTimeStamp>& first,
                   const std::optional<RecordTimeStamp>& last, std::string_view separator);
// Both moments in full: "14.03.2026 09:30:00 – 16.03.2026 11:45:10".
QString FullPeriodText(const std::optional<RecordTimeStamp>& first,
                       const std::optional<RecordTimeStamp>& last, std::string_view separator);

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
