// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_image.h"
#include "device/measurement_block.h"
#include "quantities/flow_sensor_tables.h"
#include "quantities/unit_conversions.h"

namespace quellon {

// Position k (from 1) holds the channel of the k-th value of a record, 0 for none;
// position 0 is never used.
using ColumnTypes = std::array<std::uint8_t, 9>;

ColumnTypes BlockColumns(std::uint8_t channelMask);

// One column of a record row: a channel's value, or for the flow sensor the flow
// (Speed false) and the flow speed computed from it (Speed true).
struct ValueColumn {
    std::uint8_t Channel = 0;
    bool Speed = false;
};

// The key (section "csv") of a column's title.
std::string_view ColumnTitleKey(ValueColumn column);

// A name of the column for programs, the same in every language: "frequency",
// "flow", "velocity", "pt1000", "pt100", "current_0_20ma", "current_4_20ma",
// "voltage_0_10v" or "pressure".
std::string_view ColumnId(ValueColumn column);

// What names a column's unit: a language text, or the block's own unit text
// (current and voltage inputs).
struct ColumnUnit {
    std::string_view Section;  // empty: BlockText is the unit
    std::string Key;
    std::string BlockText;
};

ColumnUnit ColumnUnitOf(ValueColumn column, const MeasurementBlock& block, const UnitChoice& units);

enum class CellState : std::uint8_t {
    Valid,
    BelowRange,   // written as three «
    AboveRange,   // written as three »
    WithoutFlow,  // the speed of an invalid flow: written as 0, it measures nothing
    WithoutPipe,  // the speed in a pipe of diameter 0: written as 0, it cannot be computed
};

struct ValueCell {
    ValueColumn Column;
    CellState State = CellState::Valid;
    double Number =
        0;  // in the chosen unit, rounded as the file shows it before its three decimals
};

// The value cells of one record row, in column order.
struct RecordCells {
    RecordTimeStamp Time;
    std::array<ValueCell, 9> Cells{};  // eight channels at most, the flow giving two
    std::size_t Count = 0;
};

// Decodes record `index` of `block` into the cells of its row. The one place
// where stored values become numbers in the chosen units: the CSV export and the
// series plot both take their values from here.
//
// Outcomes for data the instrument never writes:
// - values beyond the eighth of a record are read past and get no cell;
// - a flow value that is the last value of its record has no medium temperature
//   inside the record: it is below range, with speed 0;
// - a sensor code without a row of the flow tables (0, or above 11) and a flow
//   the model cannot compute make the flow invalid in the same way;
// - a pipe diameter of 0 leaves the speed without a number (WithoutPipe).
RecordCells DecodeRecord(const DeviceImageArray& image, const MeasurementBlock& block,
                         const ColumnTypes& columns, std::size_t index, const UnitChoice& units,
                         const FlowSensorTables& tables);

// The columns DecodeRecord gives every record of `block`, in order.
std::vector<ValueColumn> RecordColumns(const MeasurementBlock& block, const ColumnTypes& columns);

// The record's date ("dd", separator, "mm", separator, "20yy") and time
// ("hh:mm:ss") as the record rows show them.
std::string RecordDateText(const RecordTimeStamp& t, std::string_view separator);
std::string RecordTimeText(const RecordTimeStamp& t);
// Both, separated by a blank, as the series table and the statistics show a moment.
std::string RecordDateTimeText(const RecordTimeStamp& t, std::string_view separator);

}  // namespace quellon
