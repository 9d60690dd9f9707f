// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include <QDateTime>
#include <QString>

#include "device/device_image.h"
#include "series/series_table.h"

namespace quellon {

// The name a save dialog suggests for the whole memory read at `readMoment`
// (invalid when unknown): its moment and the measuring point of its newest
// series.
QString SuggestedImageFileName(const DeviceImageArray& image, const QDateTime& readMoment,
                               std::string_view extension);

// The name suggested for one series: the moment of its first record and its
// measuring point.
QString SuggestedSeriesFileName(const SeriesRow& series, std::string_view extension);

}  // namespace quellon
