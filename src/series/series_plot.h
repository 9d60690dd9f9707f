// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/device_image.h"
#include "quantities/flow_sensor_tables.h"
#include "quantities/unit_conversions.h"
#include "series/cached_texts.h"
#include "series/record_cells.h"

namespace quellon {

// The kinds of quantity a series plot gives one value axis each.
enum class Quantity : std::uint8_t {
    Frequency,
    Flow,
    Speed,
    Temperature,
    Current,
    Voltage,
    Pressure
};

Quantity QuantityOf(ValueColumn column);

// One column of a series over its records.
struct PlotLine {
    ValueColumn Column;
    Quantity Kind = Quantity::Frequency;
    std::string Title;  // the column's title in the CSV, Windows-1252
    std::string Unit;   // the unit the CSV's unit row names for it
    // One entry per record: the number the CSV writes (before its three
    // decimals), nothing where the CSV marks the value as out of range and for
    // the speed of an invalid flow.
    std::vector<std::optional<double>> Values;
};

struct SeriesPlot {
    long long Number = 0;
    std::string MeasuringPoint;  // without the blanks and zeros that fill the field
    // Record moments in seconds from 2000-01-01 00:00:00 on the instrument's
    // clock, records without a calendar moment placed by position (record_moment.h).
    std::vector<long long> Seconds;
    std::vector<bool> Placed;
    // The median step between neighbouring records with a calendar moment, per
    // record (record_moment.h), in seconds.
    long long RecordInterval = 1;
    std::vector<PlotLine> Lines;  // in the CSV's column order, also without records
};

// Whether the instrument logged nothing for longer than three record intervals
// between record r - 1 and record r: the plot's lines break there and the
// quantity that passed is not carried across.
bool PauseBefore(const SeriesPlot& plot, std::size_t r);

// The plot of series `number` (from 1) in the chosen units, from the same
// record decoding as the CSV export; nothing when the image has no such series.
std::optional<SeriesPlot> BuildSeriesPlot(const DeviceImageArray& image, long long number,
                                          const UnitChoice& units, const FlowSensorTables& tables,
                                          CachedTexts& texts);

}  // namespace quellon
