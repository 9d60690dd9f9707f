// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/text_table.h"

#include <algorithm>
#include <cstdio>

#include <QRegularExpression>

#include "settings/ansi_text.h"

namespace quellon::cli {

namespace {

bool IsControl(QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

void WriteBytes(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

// A text cell that starts like a formula: "=", "+", "-" or "@" followed by
// more than a plain number.
bool LooksLikeFormula(const QString& cell) {
    static const QRegularExpression kNumber(QStringLiteral(R"(^[-+]?\d+(?:[.,]\d+)?$)"));
    return cell.size() > 1 && QStringLiteral("=+-@").contains(cell.front()) &&
           !kNumber.match(cell).hasMatch();
}

}  // namespace

QString VisibleText(const QString& text) {
    if (std::none_of(text.begin(), text.end(), IsControl)) {
        return text;
    }
    QString visible;
    visible.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (IsControl(c)) {
            visible +=
                QStringLiteral("\\x") +
                QString::number(c.unicode(), 16).rightJustified(2, QLatin1Char('0')).toUpper();
        } else {
            visible += c;
        }
    }
    return visible;
}

QByteArray TextTableBytes(const TextTable& table) {
    std::vector<QStringList> shown;
    shown.reserve(table.size());
    std::vector<qsizetype> widths;
    for (const QStringList& row : table) {
        QStringList cells;
        for (const QString& cell : row) {
            cells << VisibleText(cell);
        }
        widths.resize(std::max(widths.size(), static_cast<std::size_t>(cells.size())), 0);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            widths[static_cast<std::size_t>(c)] =
                std::max(widths[static_cast<std::size_t>(c)], cells[c].size());
        }
        shown.push_back(std::move(cells));
    }
    QByteArray bytes;
    for (const QStringList& row : shown) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c) {
            line += c + 1 < row.size()
                        ? row[c].leftJustified(widths[static_cast<std::size_t>(c)] + 2)
                        : row[c];
        }
        bytes += line.trimmed().toLocal8Bit() + '\n';
    }
    return bytes;
}

QByteArray CsvTableBytes(const TextTable& table) {
    QByteArray bytes;
    for (const QStringList& row : table) {
        QStringList cells;
        for (const QString& cell : row) {
            QString shown = VisibleText(cell);
            if (LooksLikeFormula(shown)) {
                shown.prepend(QLatin1Char('\''));
            }
            cells << QLatin1Char('"') + shown.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                         QLatin1Char('"');
        }
        bytes += cells.join(QLatin1Char(';')).toLocal8Bit() + '\n';
    }
    return bytes;
}

void PrintTextTable(const TextTable& table) {
    WriteBytes(TextTableBytes(table));
}

void PrintCsvTable(const TextTable& table) {
    WriteBytes(CsvTableBytes(table));
}

void PrintLine(const QString& line) {
    WriteBytes(line.toLocal8Bit() + '\n');
}

QStringList UnicodeRow(const std::vector<std::string>& cells) {
    QStringList row;
    for (const std::string& cell : cells) {
        row << AnsiToUnicode(cell);
    }
    return row;
}

}  // namespace quellon::cli
