// SPDX-License-Identifier: GPL-3.0-or-later
#include "series/series_plot.h"

#include "device/measurement_block.h"
#include "quantities/record_moment.h"
#include "series/series_table.h"

namespace quellon {

// Builds the plot of one numbered series from the device image. BuildSeriesPlot finds the block,
// prepares one line per value column with its quantity, title and unit, then decodes the records
// one by one and spreads the cells of each row over the lines. The moments are gathered on the way
// and placed on the time axis after the last record. PauseBefore reads the placed Seconds and the
// RecordInterval, so it needs a finished plot.
Quantity QuantityOf(ValueColumn column) {
    switch (column.Channel) {
        case FlowChannel:
            return column.Speed ? Quantity::Speed : Quantity::Flow;
        case Pt1000Channel:
        case Pt100Channel:
            return Quantity::Temperature;
        case Current020Channel:
        case Current420Channel:
            return Quantity::Current;
        case VoltageChannel:
            return Quantity::Voltage;
        case PressureChannel:
            return Quantity::Pressure;
        default:
            return Quantity::Frequency;
    }
}

namespace {

std::optional<MeasurementBlock> FindBlock(const DeviceImageArray& image, long long number) {
    BlockWalker walker(image);
    // Blocks are counted from 1 as the walker yields them, so a number of 0 or less, or beyond the
    // last block, walks through them all and ends in nothing.
    for (long long n = 1; auto block = walker.Next(); ++n) {
        if (n == number) {
            return block;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<SeriesPlot> BuildSeriesPlot(const DeviceImageArray& image, long long number,
                                          const UnitChoice& units, const FlowSensorTables& tables,
                                          CachedTexts& texts) {
    const std::optional<MeasurementBlock> block = FindBlock(image, number);
    if (!block) {
        return std::nullopt;
    }
    SeriesPlot plot;
    plot.Number = number;
    plot.MeasuringPoint = TrimmedFieldText(block->MeasuringPoint);
    const ColumnTypes columns = BlockColumns(block->ChannelMask);
    for (const ValueColumn& column : RecordColumns(*block, columns)) {
        PlotLine line;
        line.Column = column;
        line.Kind = QuantityOf(column);
        line.Title = texts.Csv(ColumnTitleKey(column));
        const ColumnUnit unit = ColumnUnitOf(column, *block, units);
        line.Unit = unit.Section.empty() ? TrimmedFieldText(unit.BlockText)
                                         : texts.Text(unit.Section, unit.Key);
        line.Values.reserve(block->RecordCount);
        plot.Lines.push_back(std::move(line));
    }
    std::vector<std::optional<long long>> moments;
    moments.reserve(block->RecordCount);
    for (std::size_t r = 0; r < block->RecordCount; ++r) {
        const RecordCells row = DecodeRecord(image, *block, columns, r, units, tables);
        moments.push_back(RecordMoment(row.Time));
        // Cell i belongs to line i because RecordColumns lists the columns in the order
        // DecodeRecord fills them.
        for (std::size_t i = 0; i < row.Count && i < plot.Lines.size(); ++i) {
            const ValueCell& cell = row.Cells[i];
            // An invalid cell still adds an empty entry; without it the index into Values would no
            // longer be the record's index into Seconds.
            plot.Lines[i].Values.push_back(
                cell.State == CellState::Valid ? std::optional<double>(cell.Number) : std::nullopt);
        }
    }
    PlacedMoments placed = PlaceMoments(moments);
    plot.Seconds = std::move(placed.Seconds);
    plot.Placed = std::move(placed.Placed);
    plot.RecordInterval = placed.Interval;
    return plot;
}

bool PauseBefore(const SeriesPlot& plot, std::size_t r) {
    constexpr long long kPauseIntervals = 3;
    // With an interval of 60 seconds a gap of 180 is no pause, one of 181 is. The test r > 0 must
    // come first, as r - 1 would wrap around at 0.
    return r > 0 && r < plot.Seconds.size() &&
           plot.Seconds[r] - plot.Seconds[r - 1] > kPauseIntervals * plot.RecordInterval;
}

}  // namespace quellon
