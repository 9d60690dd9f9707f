// SPDX-License-Identifier: GPL-3.0-or-later
#include "series/record_cells.h"

#include <cmath>

#include "quantities/flow_model.h"
#include "quantities/value_decoding.h"
#include "series/number_forms.h"
#include "settings/numbered_key.h"

namespace quellon {

namespace {

// Decodes stored records into a time and typed cells, and supplies the titles, ids, units and date
// texts that go with them. BlockColumns turns a channel mask into channels by position; that table
// goes to RecordColumns for the list of columns and to DecodeRecord for each row. Both walk the
// positions in the same order and count a flow channel twice, once for flow and once for speed, so
// cell n of a row belongs to column n. A change to one walk must be made in the other.
double ValueAt(const DeviceImageArray& image, std::size_t p) {
    return DecodeSingle(image[p], image[p + 1], image[p + 2], image[p + 3]);
}

// A reading with a valid range: outside it the cell only says on which side.
ValueCell RangeCell(ValueColumn column, double v, double low, double high, double converted) {
    if (v < low) {
        return {column, CellState::BelowRange, 0};
    }
    if (v > high) {
        return {column, CellState::AboveRange, 0};
    }
    return {column, CellState::Valid, converted};
}

// Holds references only, so it must not outlive the arguments of the DecodeRecord call that
// creates it.
class RecordDecoder {
public:
    RecordDecoder(const DeviceImageArray& image, const MeasurementBlock& block,
                  const UnitChoice& units, const FlowSensorTables& tables)
        : image_(image), block_(block), units_(units), tables_(tables) {}

    // Adds two cells for a flow value and one for any other channel, even when the reading is
    // unusable, so the row keeps its alignment with RecordColumns.
    void AddCells(RecordCells& row, std::uint8_t channel, std::size_t p, bool lastOfRecord) const {
        const double v = ValueAt(image_, p);
        const ValueColumn column{channel, false};
        switch (channel) {
            case FlowChannel:
                AddFlowCells(row, p, lastOfRecord);
                return;
            case PressureChannel:
                // The limits apply to the stored value, before conversion, so they are the same
                // for every unit chosen. Exactly 4 and exactly 20 are still valid.
                Add(row, RangeCell(column, v, 4, 20, ConvertPressureUnit(v, units_.Pressure)));
                return;
            case Pt1000Channel:
            case Pt100Channel:
                Add(row, RangeCell(column, v, 0, 100,
                                   RoundToTenths(ConvertTemperatureUnit(v, units_.Temperature))));
                return;
            default:
                Add(row, {column, CellState::Valid, RoundToHundredths(v)});
                return;
        }
    }

private:
    // No bounds check: a mask with all eight bits set yields nine cells, as flow adds two, and
    // row.Cells needs room for them.
    static void Add(RecordCells& row, const ValueCell& cell) { row.Cells[row.Count++] = cell; }

    void AddFlowCells(RecordCells& row, std::size_t p, bool lastOfRecord) const {
        const ValueColumn flowColumn{FlowChannel, false};
        const ValueColumn speedColumn{FlowChannel, true};
        // The medium temperature is the value stored right after the flow value; it
        // is read again as the next column's own value.
        if (!lastOfRecord) {
            // A sensor code beyond the table gives row -1, so the table is never read past its
            // end.
            const std::size_t code = block_.SensorCode;
            const int sensorRow = code < tables_.SensorRow.size() ? tables_.SensorRow[code] : -1;
            const FlowResult flow =
                ComputeFlow(ValueAt(image_, p), ValueAt(image_, p + kValueBytes), block_.GlycolByte,
                            sensorRow, tables_);
            if (flow.VolumeFlow != kInvalidFlow) {
                const double r =
                    RoundToHundredths(ConvertFlowUnit(flow.VolumeFlow, flow.MassFlow, units_.Flow));
                const double s = RoundToHundredths(
                    ComputeFlowSpeed(flow.VolumeFlow, block_.PipeDiameter, units_.Speed));
                // An infinite or undefined result for either number drops both cells to the
                // invalid pair below.
                if (std::isfinite(r) && std::isfinite(s)) {
                    Add(row, {flowColumn, CellState::Valid, r});
                    // Without a positive pipe diameter the flow stays valid and only the speed is
                    // marked.
                    Add(row,
                        {speedColumn,
                         block_.PipeDiameter > 0 ? CellState::Valid : CellState::WithoutPipe, s});
                    return;
                }
            }
        }
        // Reached when flow is the record's last value, so that no temperature follows it, when
        // ComputeFlow reports kInvalidFlow, or when a result is not finite.
        Add(row, {flowColumn, CellState::BelowRange, 0});
        Add(row, {speedColumn, CellState::WithoutFlow, 0});
    }

    const DeviceImageArray& image_;
    const MeasurementBlock& block_;
    const UnitChoice& units_;
    const FlowSensorTables& tables_;
};

}  // namespace

// Values are stored in the order of the mask's bits, lowest first, without gaps for missing
// channels. Positions count from 1 and entry 0 stays 0: the mask 0x12 puts 0x02 at position 1 and
// 0x10 at position 2, and the rest stay 0.
ColumnTypes BlockColumns(std::uint8_t channelMask) {
    ColumnTypes columns{};
    std::size_t position = 1;
    for (int bit = 0; bit < 8; ++bit) {
        const auto channel = static_cast<std::uint8_t>(1u << bit);
        if ((channelMask & channel) != 0) {
            columns[position++] = channel;
        }
    }
    return columns;
}

// Keys for looking up a title, unlike the fixed names from ColumnId. A channel without a case of
// its own is treated as pressure, here and in the two functions below.
std::string_view ColumnTitleKey(ValueColumn column) {
    switch (column.Channel) {
        case FrequencyChannel:
            return "frequenz";
        case FlowChannel:
            return column.Speed ? "speed" : "fluss";
        case Pt1000Channel:
            return "pt1000";
        case Pt100Channel:
            return "pt100";
        case Current020Channel:
            return "mA020";
        case Current420Channel:
            return "ma420";
        case VoltageChannel:
            return "V010";
        default:
            return "pressure";
    }
}

std::string_view ColumnId(ValueColumn column) {
    switch (column.Channel) {
        case FrequencyChannel:
            return "frequency";
        case FlowChannel:
            return column.Speed ? "velocity" : "flow";
        case Pt1000Channel:
            return "pt1000";
        case Pt100Channel:
            return "pt100";
        case Current020Channel:
            return "current_0_20ma";
        case Current420Channel:
            return "current_4_20ma";
        case VoltageChannel:
            return "voltage_0_10v";
        default:
            return "pressure";
    }
}

// Gives either a section and key of the language texts or, for current and voltage, the unit text
// held by the block itself. Just one of the two is filled in.
ColumnUnit ColumnUnitOf(ValueColumn column, const MeasurementBlock& block,
                        const UnitChoice& units) {
    switch (column.Channel) {
        case FrequencyChannel:
            return {"csv", "unit_f", {}};
        case FlowChannel:
            return column.Speed ? ColumnUnit{"system", NumberedKey("speeds", units.Speed), {}}
                                : ColumnUnit{"system", NumberedKey("flows", units.Flow), {}};
        case Pt1000Channel:
        case Pt100Channel:
            return {"system", NumberedKey("temps", units.Temperature), {}};
        case Current020Channel:
        case Current420Channel:
            return {{}, {}, block.CurrentUnitText};
        case VoltageChannel:
            return {{}, {}, block.VoltageUnitText};
        default:
            return {"system", NumberedKey("pressures", units.Pressure), {}};
    }
}

// `index` must be a record the block holds; it is not checked here. `columns` must come from
// BlockColumns for the same block, or values are read as the wrong channel.
RecordCells DecodeRecord(const DeviceImageArray& image, const MeasurementBlock& block,
                         const ColumnTypes& columns, std::size_t index, const UnitChoice& units,
                         const FlowSensorTables& tables) {
    std::size_t p = block.RecordPosition(index);
    RecordCells row;
    row.Time = UnpackTimeStamp(image[p], image[p + 1], image[p + 2], image[p + 3]);
    p += kTimeStampBytes;
    const RecordDecoder decoder(image, block, units, tables);
    // p moves on by one value even when the position has no channel, so it always matches
    // `position`.
    for (std::size_t position = 1; position <= block.ValueCount; ++position, p += kValueBytes) {
        // Values beyond the eighth belong to no channel.
        const std::uint8_t channel = position < columns.size() ? columns[position] : 0;
        if (channel != 0) {
            decoder.AddCells(row, channel, p, position == block.ValueCount);
        }
    }
    return row;
}

// Stops at the block's value count or the end of the table, whichever comes first, which are the
// limits DecodeRecord applies to its cells.
std::vector<ValueColumn> RecordColumns(const MeasurementBlock& block, const ColumnTypes& columns) {
    std::vector<ValueColumn> all;
    for (std::size_t position = 1; position <= block.ValueCount && position < columns.size();
         ++position) {
        if (columns[position] != 0) {
            all.push_back({columns[position], false});
        }
        // The speed has no stored value of its own; its column follows the flow from which it is
        // computed.
        if (columns[position] == FlowChannel) {
            all.push_back({FlowChannel, true});
        }
    }
    return all;
}

std::string RecordDateText(const RecordTimeStamp& t, std::string_view separator) {
    std::string text = PaddedNumber(t.Day, 2);
    text += separator;
    text += PaddedNumber(t.Month, 2);
    text += separator;
    // The century is written as text and the rest padded to two digits: 2007 gives "20" and "07".
    text += "20" + PaddedNumber(t.Year - 2000, 2);
    return text;
}

std::string RecordTimeText(const RecordTimeStamp& t) {
    return PaddedNumber(t.Hour, 2) + ":" + PaddedNumber(t.Minute, 2) + ":" +
           PaddedNumber(t.Second, 2);
}

std::string RecordDateTimeText(const RecordTimeStamp& t, std::string_view separator) {
    return RecordDateText(t, separator) + " " + RecordTimeText(t);
}

}  // namespace quellon
