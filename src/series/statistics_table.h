// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "series/cached_texts.h"
#include "series/series_plot.h"
#include "series/series_statistics.h"

namespace quellon {

// The columns of the statistics table.
enum class StatisticsColumn : std::uint8_t {
    Channel,
    Unit,
    Valid,
    Invalid,
    Minimum,
    MinimumAt,
    Maximum,
    MaximumAt,
    Mean,
    Quantity,
    QuantityUnit,
};
inline constexpr std::size_t kStatisticsTableColumns =
    static_cast<std::size_t>(StatisticsColumn::QuantityUnit) + 1;

// Headings and cells as the series browser and the command line show them, in
// Windows-1252; numbers with three decimals as the CSV export writes them,
// moments as its record rows do. Cells without a number stay empty.
std::vector<std::string> StatisticsTableHeadings(CachedTexts& texts);
// Whether a column holds numbers (counts, values, the quantity), which a table
// aligns to the right.
bool StatisticsColumnHoldsNumber(StatisticsColumn column);
std::vector<std::string> StatisticsTableCells(const PlotLine& line, const LineStatistics& s,
                                              int flowUnit, char decimalSeparator,
                                              CachedTexts& texts);

// What the table alone does not say about the range, one sentence a line: that
// the series holds no records, and how many pauses in the records (PauseSummary)
// the range holds and how long they are in all ("h:mm:ss").
std::vector<std::string> StatisticsRemarks(const SeriesPlot& plot, const PauseSummary& pauses,
                                           CachedTexts& texts);

// The key (section "system") of the unit of the quantity that passed for a flow
// unit index, numbered as the flow units' "flows" keys are: litres for the
// volume flows per second, minute and hour, cubic metres for m³/h, kilograms
// for the mass flows.
std::string QuantityUnitKey(int flowUnit);

}  // namespace quellon
