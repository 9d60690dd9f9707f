// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <QDateTime>

#include "export/whole_series_cases.h"

namespace quellon::test {

// The raw lines of a CSV section, CR LF kept, the closing empty line included.
inline std::vector<std::string> RawLines(const std::string& section) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = section.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        lines.push_back(section.substr(start, end + 2 - start));
    }
    return lines;
}

// Which records of a section lie in a period, by the section's own date and
// time cells: those with a calendar moment from `from` to `to`, both included.
inline std::vector<bool> RecordsBetween(const CsvSeries& s, const std::optional<QDateTime>& from,
                                        const std::optional<QDateTime>& to) {
    std::vector<bool> chosen;
    for (const std::optional<QDateTime>& m : s.Moments) {
        chosen.push_back(m && (!from || *m >= *from) && (!to || *m <= *to));
    }
    return chosen;
}

// The section as a period's export must write it: the heading lines, the
// record rows of the chosen records as the whole section has them, the empty
// line.
inline std::string SectionOfRecords(const std::string& section, const std::vector<bool>& chosen) {
    const std::vector<std::string> lines = RawLines(section);
    const std::size_t firstRecord = lines.size() - 1 - chosen.size();
    std::string out;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const bool record = l >= firstRecord && l + 1 < lines.size();
        if (!record || chosen[l - firstRecord]) {
            out += lines[l];
        }
    }
    return out;
}

// A column's statistics computed from the CSV's cells of the chosen records.
struct CellStatistics {
    int Valid = 0;
    int Invalid = 0;
    std::optional<double> Min, Max, Mean;
};

inline CellStatistics StatisticsOfCells(const std::vector<std::optional<double>>& column,
                                        const std::vector<bool>& chosen) {
    CellStatistics s;
    double sum = 0;
    for (std::size_t r = 0; r < column.size(); ++r) {
        if (!chosen[r]) {
            continue;
        }
        if (!column[r]) {
            ++s.Invalid;
            continue;
        }
        ++s.Valid;
        sum += *column[r];
        s.Min = std::min(s.Min.value_or(*column[r]), *column[r]);
        s.Max = std::max(s.Max.value_or(*column[r]), *column[r]);
    }
    if (s.Valid > 0) {
        s.Mean = sum / s.Valid;
    }
    return s;
}

}  // namespace quellon::test
