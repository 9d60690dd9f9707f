// SPDX-License-Identifier: GPL-3.0-or-later
#include "series/series_table.h"

#include "quantities/record_moment.h"
#include "series/number_forms.h"
#include "series/sensor_texts.h"
#include "settings/numbered_key.h"

namespace quellon {

namespace {

// Reads the series of a device image into rows and writes rows as the texts of a table. ListSeries
// walks the blocks and keeps values as numbers and raw field texts; SeriesTableCells formats them
// later in the order of SeriesColumn, which SeriesTableHeadings follows too, so the three must
// change together. Moments of records and of the PC's clock pass through the same MomentText, so
// both look alike.
RecordTimeStamp StampAt(const DeviceImageArray& image, std::size_t p) {
    return UnpackTimeStamp(image[p], image[p + 1], image[p + 2], image[p + 3]);
}

// SignedNumberForm without its sign blank.
std::string PlainNumber(double value) {
    std::string text = SignedNumberForm(value);
    if (!text.empty() && text.front() == ' ') {
        text.erase(0, 1);
    }
    // Comes after the blank is removed, so that " .5" first becomes ".5" and then "0.5".
    if (!text.empty() && text.front() == '.') {
        text = "0" + text;
    }
    return text;
}

}  // namespace

std::string MomentText(const std::optional<RecordTimeStamp>& t, CachedTexts& texts) {
    return MomentText(t, texts.System("date_sep"));
}

std::string MomentText(const QDateTime& moment, CachedTexts& texts) {
    return MomentText(moment, texts.System("date_sep"));
}

std::string MomentText(const std::optional<RecordTimeStamp>& t, std::string_view dateSeparator) {
    return t ? RecordDateTimeText(*t, dateSeparator) : std::string();
}

std::string MomentText(const QDateTime& moment, std::string_view dateSeparator) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    // The values are matched by position: minute, second, month, hour, day, year. Two swapped ones
    // would still compile.
    return MomentText(RecordTimeStamp{time.minute(), time.second(), date.month(), time.hour(),
                                      date.day(), date.year()},
                      dateSeparator);
}

std::vector<SeriesRow> ListSeries(const DeviceImageArray& image) {
    std::vector<SeriesRow> rows;
    BlockWalker walker(image);
    while (const auto block = walker.Next()) {
        SeriesRow row;
        row.Number = static_cast<long long>(rows.size()) + 1;
        row.MeasuringPoint = block->MeasuringPoint;
        row.FlowSensor = (block->ChannelMask & FlowChannel) != 0;
        row.SensorCode = block->SensorCode;
        row.PipeDiameter = block->PipeDiameter;
        // The low seven bits hold the concentration and the top bit the type: a byte of 158 gives
        // 158 % 128 = 30 and type 1.
        row.GlycolConcentration = block->GlycolByte % 128;
        row.GlycolType = block->GlycolByte > 127 ? 1 : 0;
        const ColumnTypes columns = BlockColumns(block->ChannelMask);
        // Position 0 is unused and the first 0 after it ends the record's channels.
        for (std::size_t k = 1; k < columns.size() && columns[k] != 0; ++k) {
            row.Columns.push_back({columns[k], false});
            // The flow channel stores one value but fills two columns, the speed directly after
            // the flow.
            if (columns[k] == FlowChannel) {
                row.Columns.push_back({FlowChannel, true});
            }
        }
        row.RecordCount = block->RecordCount;
        for (std::size_t r = 0; r < block->RecordCount; ++r) {
            const RecordTimeStamp t = StampAt(image, block->RecordPosition(r));
            // Once set, the flag stays set for the series, whatever later records hold.
            row.BadDate = row.BadDate || !RecordMoment(t);
            // First and Last go by the position in the block, not by the clock, and both stay
            // empty for a block without records.
            if (r == 0) {
                row.First = t;
            }
            row.Last = t;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> SeriesTableHeadings(CachedTexts& texts) {
    std::vector<std::string> headings;
    for (const char* key : {"ser_number", "ser_point", "ser_sensor", "ser_diameter", "ser_glycol",
                            "ser_channels", "ser_first", "ser_last", "ser_count", "ser_remark"}) {
        headings.push_back(texts.System(key));
    }
    return headings;
}

// The diameter is not among them, since its cell also carries a unit.
bool SeriesColumnHoldsNumber(SeriesColumn column) {
    return column == SeriesColumn::Number || column == SeriesColumn::RecordCount;
}

std::vector<std::string> SeriesTableCells(const SeriesRow& row, CachedTexts& texts) {
    std::string sensor, diameter, glycol;
    // Without a flow sensor the three texts stay empty, but their cells are still returned so that
    // the later ones keep their columns.
    if (row.FlowSensor) {
        sensor = SensorText(row.SensorCode, texts);
        diameter = PlainNumber(row.PipeDiameter) + " " + texts.Csv("dm_unit");
        glycol = std::to_string(row.GlycolConcentration) + " " + texts.Csv("gly_unit");
        if (row.GlycolConcentration != 0) {
            glycol += " " + texts.Csv(NumberedKey("glykoltyp", row.GlycolType));
        }
    }
    std::string channels;
    for (const ValueColumn& column : row.Columns) {
        channels += (channels.empty() ? "" : ", ") + texts.Csv(ColumnTitleKey(column));
    }
    return {std::to_string(row.Number),
            TrimmedFieldText(row.MeasuringPoint),
            sensor,
            diameter,
            glycol,
            channels,
            MomentText(row.First, texts),
            MomentText(row.Last, texts),
            std::to_string(row.RecordCount),
            row.BadDate ? texts.System("ser_bad_date") : std::string()};
}

std::string TrimmedFieldText(const std::string& text) {
    // The length 2 is needed: without it the literal would end at its zero byte and only blanks
    // would be trimmed. Blanks at the front or between words stay, and a text of nothing but
    // filling becomes empty.
    const std::size_t end = text.find_last_not_of(std::string_view(" \0", 2));
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace quellon
