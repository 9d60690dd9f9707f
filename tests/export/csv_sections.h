// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quellon::test {

// The sections of a CSV export, each from its first header line to the empty
// line that ends it (CR LF included).
inline std::vector<std::string> CsvSections(const std::string& csv) {
    std::vector<std::string> sections;
    std::size_t start = 0;
    for (std::size_t end; (end = csv.find("\r\n\r\n", start)) != std::string::npos;) {
        sections.push_back(csv.substr(start, end + 4 - start));
        start = end + 4;
    }
    return sections;
}

// The lines of a section without their CR LF, the closing empty line left out,
// each split into its cells with the quotes taken off.
inline std::vector<std::vector<std::string>> CsvLines(const std::string& section) {
    std::vector<std::vector<std::string>> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = section.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        const std::string_view line(section.data() + start, end - start);
        if (line.empty()) {
            continue;
        }
        std::vector<std::string> cells;
        std::size_t from = 0;
        while (from <= line.size()) {
            std::size_t to = line.find(';', from);
            if (to == std::string_view::npos) {
                to = line.size();
            }
            std::string cell(line.substr(from, to - from));
            if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') {
                cell = cell.substr(1, cell.size() - 2);
            }
            // A trailing ";" ends the line without a cell after it.
            if (!(to == line.size() && from == line.size() && !cells.empty())) {
                cells.push_back(cell);
            }
            from = to + 1;
        }
        lines.push_back(cells);
    }
    return lines;
}

}  // namespace quellon::test
