// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/suggested_names.h"

#include <vector>

#include "files/save_places.h"

namespace quellon {

namespace {

// Invalid when the fields are no calendar moment.
QDateTime TimeStampMoment(const RecordTimeStamp& t) {
    const QDate date(t.Year, t.Month, t.Day);
    const QTime time(t.Hour, t.Minute, t.Second);
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

}  // namespace

QString SuggestedImageFileName(const DeviceImageArray& image, const QDateTime& readMoment,
                               std::string_view extension) {
    const std::vector<SeriesRow> series = ListSeries(image);
    const std::string point = series.empty() ? std::string() : series.back().MeasuringPoint;
    return SuggestedFileName(readMoment, TrimmedFieldText(point), extension);
}

QString SuggestedSeriesFileName(const SeriesRow& series, std::string_view extension) {
    const QDateTime first = series.First ? TimeStampMoment(*series.First) : QDateTime();
    return SuggestedFileName(first, TrimmedFieldText(series.MeasuringPoint), extension);
}

}  // namespace quellon
