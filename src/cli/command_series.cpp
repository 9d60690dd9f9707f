// SPDX-License-Identifier: GPL-3.0-or-later
// quellon series: the table of the measurement series in a data file, as the
// series browser lists them.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QStringList>

#include "cli/commands.h"
#include "cli/data_file_input.h"
#include "cli/export_settings.h"
#include "cli/stderr_dialogs.h"
#include "export/cached_texts.h"
#include "export/series_table.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"

namespace quellon::cli {

namespace {

constexpr const char* kUsage =
    "usage: quellon series DATAFILE [--format text|csv] [--language FILE]\n"
    "\n"
    "Lists the measurement series of a data file, one line each: number, measuring\n"
    "point, flow sensor, pipe diameter, glycol, channels, first and last record,\n"
    "number of records and a remark on records with an invalid date or time.\n"
    "\n"
    "  --format text            columns padded with blanks (the default)\n"
    "  --format csv             cells in double quotes, separated by \";\"\n"
    "  --language FILE          language file for the texts\n"
    "\n"
    "The texts are in the language of the window's settings.ini unless given.\n"
    "Exit status: 0 when the table was printed, 1 when the file could not be read,\n"
    "2 for wrong arguments.\n";

void PrintError(const QString& text) {
    std::fprintf(stderr, "quellon series: %s\n", text.toLocal8Bit().constData());
}

void PrintLine(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
}

void PrintText(const std::vector<QStringList>& table) {
    std::vector<qsizetype> widths(kSeriesTableColumns, 0);
    for (const QStringList& row : table) {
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

void PrintCsv(const std::vector<QStringList>& table) {
    for (const QStringList& row : table) {
        QStringList cells;
        for (QString cell : row) {
            cells << QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                         QLatin1Char('"');
        }
        PrintLine(cells.join(QLatin1Char(';')));
    }
}

QStringList Unicode(const std::vector<std::string>& cells) {
    QStringList row;
    for (const std::string& cell : cells) {
        row << AnsiToUnicode(cell);
    }
    return row;
}

}  // namespace

int RunSeries(const QStringList& arguments) {
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::printf("%s", kUsage);
        return 0;
    }
    QStringList dataFiles;
    ValueSettings values;
    bool csv = false;
    const auto option = [&](const QString& name, const QString& value) -> std::optional<QString> {
        if (name == QLatin1String("--language")) {
            values.languageFile = value;
        } else if (name == QLatin1String("--format") &&
                   (value == QLatin1String("text") || value == QLatin1String("csv"))) {
            csv = value == QLatin1String("csv");
        } else if (name == QLatin1String("--format")) {
            return QStringLiteral("--format takes text or csv");
        } else {
            return QStringLiteral("unknown option %1").arg(name);
        }
        return std::nullopt;
    };
    std::optional<QString> error = ParseArguments(arguments, dataFiles, option);
    if (!error && dataFiles.size() != 1) {
        error = QStringLiteral("give one data file");
    }
    if (error) {
        PrintError(*error);
        std::fprintf(stderr, "(see 'quellon series --help')\n");
        return 2;
    }

    QString readError;
    const std::optional<DeviceImageArray> image = ReadImageFile(dataFiles.first(), readError);
    if (!image) {
        PrintError(readError);
        return 1;
    }
    StderrDialogs dialogs;
    const IniAccess ini(dialogs);
    FillFromSettings(values, ini);
    const LanguageTexts language(ini, values.languageFile);
    CachedTexts texts(language);

    std::vector<QStringList> table = {Unicode(SeriesTableHeadings(texts))};
    for (const SeriesRow& row : ListSeries(*image)) {
        table.push_back(Unicode(SeriesTableCells(row, texts)));
    }
    if (csv) {
        PrintCsv(table);
    } else {
        PrintText(table);
    }
    return 0;
}

}  // namespace quellon::cli
