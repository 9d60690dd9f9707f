// SPDX-License-Identifier: GPL-3.0-or-later
#include "series/statistics_table.h"

#include <optional>

#include "device/read_pace.h"
#include "quantities/record_moment.h"
#include "series/number_forms.h"
#include "series/record_cells.h"
#include "settings/numbered_key.h"

namespace quellon {

namespace {

class CellWriter {
public:
    CellWriter(char decimalSeparator, CachedTexts& texts)
        : separator_(decimalSeparator), texts_(texts) {}

    std::string Number(const std::optional<double>& v) const {
        return v ? FixedThreeDecimals(*v, separator_) : std::string();
    }

    std::string Moment(const std::optional<Extreme>& e) const {
        if (!e) {
            return {};
        }
        return e->Moment
                   ? RecordDateTimeText(MomentTimeStamp(*e->Moment), texts_.System("date_sep"))
                   : texts_.System("ser_bad_date");
    }

private:
    char separator_;
    CachedTexts& texts_;
};

std::optional<double> ValueOf(const std::optional<Extreme>& e) {
    return e ? std::optional(e->Value) : std::nullopt;
}

}  // namespace

std::vector<std::string> StatisticsTableHeadings(CachedTexts& texts) {
    std::vector<std::string> headings;
    for (const char* key :
         {"stat_channel", "stat_unit", "stat_valid", "stat_invalid", "stat_min", "stat_min_at",
          "stat_max", "stat_max_at", "stat_mean", "stat_quantity", "stat_quantity_unit"}) {
        headings.push_back(texts.System(key));
    }
    return headings;
}

bool StatisticsColumnHoldsNumber(StatisticsColumn column) {
    switch (column) {
        case StatisticsColumn::Valid:
        case StatisticsColumn::Invalid:
        case StatisticsColumn::Minimum:
        case StatisticsColumn::Maximum:
        case StatisticsColumn::Mean:
        case StatisticsColumn::Quantity:
            return true;
        default:
            return false;
    }
}

std::vector<std::string> StatisticsTableCells(const PlotLine& line, const LineStatistics& s,
                                              int flowUnit, char decimalSeparator,
                                              CachedTexts& texts) {
    const CellWriter cells(decimalSeparator, texts);
    return {line.Title,
            line.Unit,
            std::to_string(s.Valid),
            std::to_string(s.Invalid),
            cells.Number(ValueOf(s.Minimum)),
            cells.Moment(s.Minimum),
            cells.Number(ValueOf(s.Maximum)),
            cells.Moment(s.Maximum),
            cells.Number(s.Mean),
            cells.Number(s.Quantity),
            s.Quantity ? texts.System(QuantityUnitKey(flowUnit)) : std::string()};
}

std::vector<std::string> StatisticsRemarks(const SeriesPlot& plot, const PauseSummary& pauses,
                                           CachedTexts& texts) {
    if (plot.Seconds.empty()) {
        return {texts.System("ser_no_records")};
    }
    return {texts.System("stat_pauses") + ": " + std::to_string(pauses.Count) + ", " +
            texts.System("stat_pause_total") + " " + DurationText(pauses.Seconds)};
}

std::string QuantityUnitKey(int flowUnit) {
    return NumberedKey("amounts", flowUnit);
}

}  // namespace quellon
