// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include <QStringList>

namespace quellon::cli {

// A table a command prints: the headings, then one row of cells per line.
using TextTable = std::vector<QStringList>;

// Columns padded with blanks, two between neighbours, no blanks at line ends.
void PrintTextTable(const TextTable& table);

// Every cell in double quotes (a quote inside doubled), separated by ";".
void PrintCsvTable(const TextTable& table);

// A row of Windows-1252 cells in Unicode.
QStringList UnicodeRow(const std::vector<std::string>& cells);

}  // namespace quellon::cli
