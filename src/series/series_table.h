// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QDateTime>

#include "device/device_image.h"
#include "device/measurement_block.h"
#include "series/cached_texts.h"
#include "series/record_cells.h"

namespace quellon {

// One measurement series of the image as the series table lists it.
struct SeriesRow {
    long long Number = 0;        // counted from 1, as the CSV export numbers the blocks
    std::string MeasuringPoint;  // all 16 bytes, Windows-1252
    bool FlowSensor = false;     // sensor, diameter and glycol only mean something with it
    int SensorCode = 0;
    double PipeDiameter = 0;  // millimetres
    int GlycolConcentration = 0;
    int GlycolType = 0;
    std::vector<ValueColumn> Columns;  // in the order of the CSV's title row
    std::size_t RecordCount = 0;
    std::optional<RecordTimeStamp> First;
    std::optional<RecordTimeStamp> Last;
    bool BadDate = false;  // some record's date or time is no calendar moment
};

std::vector<SeriesRow> ListSeries(const DeviceImageArray& image);

// The table's columns.
enum class SeriesColumn : std::uint8_t {
    Number,
    MeasuringPoint,
    Sensor,
    Diameter,
    Glycol,
    Channels,
    FirstRecord,
    LastRecord,
    RecordCount,
    Remark,
};
inline constexpr std::size_t kSeriesTableColumns =
    static_cast<std::size_t>(SeriesColumn::Remark) + 1;

// Whether a column holds numbers, which a table aligns to the right.
bool SeriesColumnHoldsNumber(SeriesColumn column);

// Headings and cells as the window and the command line show them, in
// Windows-1252. Dates and times are written as in the CSV's record rows.
std::vector<std::string> SeriesTableHeadings(CachedTexts& texts);
std::vector<std::string> SeriesTableCells(const SeriesRow& row, CachedTexts& texts);

// A record's date and time as the table shows it; empty without a record.
std::string MomentText(const std::optional<RecordTimeStamp>& t, CachedTexts& texts);
// A moment of the PC's clock (the moment of a read) written as a record's.
std::string MomentText(const QDateTime& moment, CachedTexts& texts);
// The same with the language's date separator given.
std::string MomentText(const std::optional<RecordTimeStamp>& t, std::string_view dateSeparator);
std::string MomentText(const QDateTime& moment, std::string_view dateSeparator);

// A block text without the blanks and zero bytes that fill its field.
std::string TrimmedFieldText(const std::string& text);

}  // namespace quellon
