// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the series, the statistics of each series and the archive entry of a
// fuzzed image in every form the command line has (text table, CSV, JSON):
// nothing may read outside the image or misbehave, every table row must be one
// whole line without a control byte, every CSV row must have its table row's
// number of cells, and the JSON must read back.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QJsonDocument>
#include <QRegularExpression>

#include "archive/listing/archive_listing.h"
#include "cli/archive_output.h"
#include "cli/command_messages.h"
#include "cli/series_output.h"
#include "cli/series_statistics_json.h"
#include "cli/text_table.h"
#include "fuzz_image.h"
#include "fuzz_texts.h"
#include "series/cached_texts.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"

using namespace quellon;

namespace {

// The shipped English texts; fuzz/CMakeLists.txt names the file.
#ifndef QUELLON_LANGUAGE_FILE
#define QUELLON_LANGUAGE_FILE "data/install/language/english.lng"
#endif

// Series beyond this many are listed, not each printed with statistics.
constexpr long long kSeriesWithStatistics = 4;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Whole lines, one per row, no control byte but their ends.
void CheckLines(const QByteArray& bytes, std::size_t rows) {
    Require(bytes.endsWith('\n') || rows == 0);
    Require(static_cast<std::size_t>(bytes.count('\n')) == rows);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        Require(c == '\n' || (byte >= 0x20 && byte != 0x7F));
    }
}

// The number of cells of a line of quoted cells separated by ";" (a quote
// inside doubled); -1 when the line is not one.
int CsvCells(const QByteArray& line) {
    static const QRegularExpression kLine(
        QStringLiteral(R"(^"(?:[^"]|"")*"(?:;"(?:[^"]|"")*")*$)"));
    static const QRegularExpression kCell(QStringLiteral(R"("(?:[^"]|"")*")"));
    const QString text = QString::fromUtf8(line);
    if (!kLine.match(text).hasMatch()) {
        return -1;
    }
    int cells = 0;
    for (auto it = kCell.globalMatch(text); it.hasNext(); it.next()) {
        ++cells;
    }
    return cells;
}

void CheckTable(const cli::TextTable& table) {
    CheckLines(cli::TextTableBytes(table), table.size());
    const QByteArray csv = cli::CsvTableBytes(table);
    CheckLines(csv, table.size());
    const QList<QByteArray> lines = csv.split('\n');
    for (std::size_t r = 0; r < table.size(); ++r) {
        Require(CsvCells(lines[static_cast<qsizetype>(r)]) == table[r].size());
    }
}

void CheckJson(const QJsonObject& object) {
    QJsonParseError error{};
    QJsonDocument::fromJson(QJsonDocument(object).toJson(), &error);
    Require(error.error == QJsonParseError::NoError);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const int flowUnit = data[0] % 7;
    const UnitChoice units{flowUnit, data[1] % 3, (data[1] / 3) % 2, (data[1] / 6) % 6};
    const DeviceImageArray& image = fuzz::FuzzImage(data + 2, size - 2);

    fuzz::SilentDialogs dialogs;
    const IniAccess ini(dialogs);
    const LanguageTexts language(ini, QStringLiteral(QUELLON_LANGUAGE_FILE));
    CachedTexts texts(language);

    const std::vector<SeriesRow> rows = ListSeries(image);
    CheckTable(cli::SeriesTable(rows, texts));
    CheckJson(cli::SeriesListJson(QStringLiteral("fuzz.dat"), rows, texts));
    for (long long n = 1; n <= std::min<long long>(kSeriesWithStatistics, rows.size()); ++n) {
        const std::optional<SeriesPlot> plot =
            BuildSeriesPlot(image, n, units, StandardFlowSensorTables(), texts);
        Require(plot.has_value());
        const std::vector<LineStatistics> stats = SeriesStatistics(*plot, flowUnit);
        CheckTable(cli::StatisticsTable(*plot, stats, flowUnit, ',', texts));
        CheckJson(cli::SeriesStatisticsJson(QStringLiteral("fuzz.dat"), *plot, stats,
                                            SeriesPauses(*plot), flowUnit, texts));
    }

    const std::vector<ArchivedReadSummary> reads = {SummarizeImage(
        {QStringLiteral("/archive/2026-12-15T19-49-24Z.dat"), QDateTime::currentDateTime()},
        image)};
    const cli::CommandMessages messages(language);
    CheckTable(cli::ArchiveTable(reads, texts, messages));
    CheckJson(cli::ArchiveListJson(QStringLiteral("/archive"), reads, messages));
    return 0;
}
