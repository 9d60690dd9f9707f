// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quellon::cli {

// A table a command prints: the headings, then one row of cells per line.
using TextTable = std::vector<QStringList>;

// Text from files and devices as every command prints it: each control
// character (U+0000..U+001F, U+007F..U+009F) becomes "\xHH", so that no byte
// of the data can end a line, cut it or steer the terminal; everything else
// stays as it is.
QString VisibleText(const QString& text);

// Columns padded with blanks, two between neighbours, no blanks at line ends;
// each line ends in "\n". Cells are shown as VisibleText.
QByteArray TextTableBytes(const TextTable& table);

// Every cell in double quotes (a quote inside doubled), separated by ";", each
// line ending in "\n". Cells are shown as VisibleText, and a text cell a
// spreadsheet would take for a formula gets a leading apostrophe, as in the
// CSV export.
QByteArray CsvTableBytes(const TextTable& table);

// The tables above on standard output.
void PrintTextTable(const TextTable& table);
void PrintCsvTable(const TextTable& table);

// A line of the program's own text on standard output, written with its
// length; data in it must already be VisibleText.
void PrintLine(const QString& line);

// A row of Windows-1252 cells in Unicode.
QStringList UnicodeRow(const std::vector<std::string>& cells);

}  // namespace quellon::cli
