// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QDateTime>

#include "device/image_builder.h"
#include "export/csv_sections.h"

namespace quellon::test {

// Series whose plot easily shows only part of them, one series each, records
// one minute apart unless the case says otherwise.
struct WholeSeriesCase {
    const char* Name;
    BlockSpec Block;
};

inline std::vector<WholeSeriesCase> WholeSeriesCases() {
    const auto flowBlock = [](const char* point) {
        BlockSpec b;
        b.MeasuringPoint = point;
        b.PipeDiameter = 250;
        b.ValueCount = 2;
        b.ChannelMask = 0x06;  // flow sensor, Pt1000
        b.SensorCode = 3;
        return b;
    };
    std::vector<WholeSeriesCase> cases;

    BlockSpec gap = flowBlock("Gap in flow");
    for (int i = 0; i <= 30; ++i) {
        const float frequency =
            i >= 12 && i < 17 ? 0.0f : 50.0f + 10.0f * std::sin(static_cast<float>(i) / 5.0f);
        gap.Records.push_back({PackTimeStamp(10, 3, 2024, 9, i, 0),
                               {frequency, 20.0f + static_cast<float>(i) / 10.0f}});
    }
    cases.push_back({"flow invalid for five minutes in the middle", gap});

    BlockSpec shuffled = flowBlock("Out of order");
    for (const int minute : {10, 12, 14, 0, 2, 4, 6, 8, 20, 22, 16, 18}) {
        shuffled.Records.push_back(
            {PackTimeStamp(11, 3, 2024, 10, minute, 0),
             {40.0f + static_cast<float>(minute), 20.0f + static_cast<float>(minute) / 2.0f}});
    }
    cases.push_back({"records out of time order", shuffled});

    BlockSpec signal;
    signal.MeasuringPoint = "Current, voltage";
    signal.CurrentUnitText = "mA    ";
    signal.VoltageUnitText = "V     ";
    signal.ValueCount = 2;
    signal.ChannelMask = 0x50;  // current 0-20 mA, voltage 0-10 V
    for (int i = 0; i < 20; ++i) {
        signal.Records.push_back({PackTimeStamp(12, 3, 2024, 8, i, 0),
                                  {10.9f + 3.1f * static_cast<float>(i) / 19.0f,
                                   3.2f + 0.3f * static_cast<float>(i * 7 % 20) / 19.0f}});
    }
    cases.push_back({"current and voltage of very different size", signal});

    const auto probeBlock = [](const char* point, std::uint8_t channel) {
        BlockSpec b;
        b.MeasuringPoint = point;
        b.ValueCount = 1;
        b.ChannelMask = channel;
        return b;
    };
    BlockSpec rising = probeBlock("Rising", 0x08);  // Pt100
    for (int i = 0; i < 20; ++i) {
        const float t = i < 8 ? 20.0f + static_cast<float>(i) * 0.2f
                              : (i < 10 ? -5.0f : 60.0f + static_cast<float>(i));
        rising.Records.push_back({PackTimeStamp(13, 3, 2024, 8, i, 30), {t}});
    }
    cases.push_back({"a temperature far above its first piece after a gap", rising});

    BlockSpec noFlow = flowBlock("No flow");
    for (int i = 0; i < 10; ++i) {
        noFlow.Records.push_back({PackTimeStamp(14, 3, 2024, 8, i, 0), {0.0f, 20.0f}});
    }
    cases.push_back({"every flow below the sensor's range", noFlow});

    BlockSpec noDate = probeBlock("No date", 0x04);  // Pt1000
    for (int i = 0; i < 10; ++i) {
        noDate.Records.push_back(
            {PackTimeStamp(0, 0, 2024, 8, i, 0), {12.0f + static_cast<float>(i) * 0.5f}});
    }
    cases.push_back({"no record with a calendar date", noDate});
    return cases;
}

inline DeviceImageArray WholeSeriesImage() {
    ImageBuilder builder;
    for (const WholeSeriesCase& c : WholeSeriesCases()) {
        builder.Add(c.Block);
    }
    return builder.Image();
}

// What the CSV export writes for one series (with "." as decimal separator),
// as a plot must hold it.
struct CsvSeries {
    std::vector<std::string> Titles;  // of the value columns
    std::vector<std::string> Units;   // "" where the unit row has no cell for the column
    std::vector<std::optional<QDateTime>> Moments;  // per record; none without a calendar one
    // Per column and record: the number, none where the cell is marked as out
    // of range (and for the speed of an invalid flow, whose 0 measures nothing).
    std::vector<std::vector<std::optional<double>>> Values;
};

inline std::optional<QDateTime> CsvMoment(const std::string& date, const std::string& time) {
    const QDate d(std::stoi(date.substr(6, 4)), std::stoi(date.substr(3, 2)),
                  std::stoi(date.substr(0, 2)));
    const QTime t(std::stoi(time.substr(0, 2)), std::stoi(time.substr(3, 2)),
                  std::stoi(time.substr(6, 2)));
    if (!d.isValid() || !t.isValid()) {
        return std::nullopt;
    }
    return QDateTime(d, t);
}

inline CsvSeries ReadCsvSeries(const std::string& section, const std::string& speedTitle) {
    const std::string below = "\xAB\xAB\xAB", above = "\xBB\xBB\xBB";
    const auto lines = CsvLines(section);
    const std::size_t title = lines[3][0] != " " ? 8 : 4;  // after the flow sensor's lines
    CsvSeries s;
    s.Titles.assign(lines[title].begin() + 4, lines[title].end());
    for (std::size_t c = 0; c < s.Titles.size(); ++c) {
        const std::size_t cell = 4 + c;
        std::string unit = cell < lines[title + 1].size() ? lines[title + 1][cell] : "";
        // Current and voltage units are the block's texts, filled with blanks.
        unit.erase(unit.find_last_not_of(' ') + 1);
        s.Units.push_back(!unit.empty() && unit.front() == '\'' ? unit.substr(1) : unit);
    }
    s.Values.resize(s.Titles.size());
    for (std::size_t r = title + 2; r < lines.size(); ++r) {
        const auto& cells = lines[r];
        s.Moments.push_back(CsvMoment(cells[2], cells[3]));
        for (std::size_t c = 0; c < s.Titles.size(); ++c) {
            const std::string& cell = cells[4 + c];
            const bool invalidFlow = s.Titles[c] == speedTitle && cells[3 + c] == below;
            s.Values[c].push_back(cell == below || cell == above || invalidFlow
                                      ? std::nullopt
                                      : std::optional<double>(std::stod(cell)));
        }
    }
    return s;
}

}  // namespace quellon::test
