// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/text_table.h"

#include <algorithm>
#include <cstdio>

#include "settings/ansi_text.h"

namespace quellon::cli {

namespace {

void PrintLine(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
}

}  // namespace

void PrintTextTable(const TextTable& table) {
    std::vector<qsizetype> widths;
    for (const QStringList& row : table) {
        widths.resize(std::max(widths.size(), static_cast<std::size_t>(row.size())), 0);
        for (qsizetype c = 0; c < row.size(); ++c) {
            widths[static_cast<std::size_t>(c)] =
                std::max(widths[static_cast<std::size_t>(c)], row[c].size());
        }
    }
    for (const QStringList& row : table) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c) {
            line += c + 1 < row.size()
                        ? row[c].leftJustified(widths[static_cast<std::size_t>(c)] + 2)
                        : row[c];
        }
        PrintLine(line.trimmed());
    }
}

void PrintCsvTable(const TextTable& table) {
    for (const QStringList& row : table) {
        QStringList cells;
        for (QString cell : row) {
            cells << QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                         QLatin1Char('"');
        }
        PrintLine(cells.join(QLatin1Char(';')));
    }
}

QStringList UnicodeRow(const std::vector<std::string>& cells) {
    QStringList row;
    for (const std::string& cell : cells) {
        row << AnsiToUnicode(cell);
    }
    return row;
}

}  // namespace quellon::cli
