// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class QTableWidget;

namespace quellon {

// Windows-1252 texts of a table: its headings (none: the table keeps its own)
// and its rows of cells.
struct TableRows {
    std::vector<std::string> Headings;
    std::vector<std::vector<std::string>> Rows;
};

// Replaces the headings and rows of `table` with `rows`, one read-only item a
// cell; the columns for which `holdsNumber` says so are aligned to the right.
void FillTable(QTableWidget& table, const TableRows& rows,
               const std::function<bool(std::size_t column)>& holdsNumber);

}  // namespace quellon
