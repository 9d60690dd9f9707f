// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/table_export.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QString>

#include "quantities/record_moment.h"
#include "series/cached_texts.h"
#include "series/number_forms.h"
#include "series/series_plot.h"
#include "series/series_table.h"
#include "settings/ansi_text.h"

namespace quellon {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A cell as RFC 4180 writes it: quoted when it holds a separator, a quote or
// a line break, a quote doubled.
std::string Cell(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

std::string Utf8(const std::string& ansi) {
    return AnsiToUnicode(ansi).toStdString();
}

std::string ColumnTitle(const PlotLine& line) {
    return Utf8(line.Unit.empty() ? line.Title : line.Title + " [" + line.Unit + "]");
}

std::string IsoMoment(long long seconds) {
    const RecordTimeStamp t = MomentTimeStamp(seconds);
    return QStringLiteral("%1-%2-%3T%4:%5:%6")
        .arg(t.Year, 4, 10, QLatin1Char('0'))
        .arg(t.Month, 2, 10, QLatin1Char('0'))
        .arg(t.Day, 2, 10, QLatin1Char('0'))
        .arg(t.Hour, 2, 10, QLatin1Char('0'))
        .arg(t.Minute, 2, 10, QLatin1Char('0'))
        .arg(t.Second, 2, 10, QLatin1Char('0'))
        .toStdString();
}

// The lines of one series' chosen records (every record without a choice).
void AppendRecordLines(std::string& out, const SeriesPlot& plot, const std::vector<bool>& chosen,
                       const std::vector<std::string>& columns) {
    std::vector<std::size_t> columnOfLine;
    for (const PlotLine& line : plot.Lines) {
        columnOfLine.push_back(static_cast<std::size_t>(
            std::find(columns.begin(), columns.end(), ColumnTitle(line)) - columns.begin()));
    }
    const std::string point = Cell(Utf8(plot.MeasuringPoint));
    for (std::size_t r = 0; r < plot.Seconds.size(); ++r) {
        if (!chosen.empty() && (r >= chosen.size() || !chosen[r])) {
            continue;
        }
        std::vector<std::string> cells(columns.size());
        for (std::size_t l = 0; l < plot.Lines.size(); ++l) {
            if (const std::optional<double>& v = plot.Lines[l].Values[r]) {
                cells[columnOfLine[l]] = FixedThreeDecimals(*v, '.');
            }
        }
        out += std::to_string(plot.Number) + ',' + point + ',' + std::to_string(r + 1) + ',' +
               (plot.Placed[r] ? std::string() : IsoMoment(plot.Seconds[r]));
        for (const std::string& cell : cells) {
            out += ',' + cell;
        }
        out += kLineEnd;
    }
}

}  // namespace

std::string BuildTableCsv(const DeviceImageArray& image, std::vector<TableSeries> series,
                          const ValueOptions& options, const LanguageTexts& texts) {
    if (series.empty()) {
        for (const SeriesRow& row : ListSeries(image)) {
            series.push_back({row.Number, {}});
        }
    }
    CachedTexts cached(texts);
    std::vector<std::pair<SeriesPlot, std::vector<bool>>> plots;
    std::vector<std::string> columns;
    for (const TableSeries& s : series) {
        std::optional<SeriesPlot> plot =
            BuildSeriesPlot(image, s.Number, options.Units, options.Tables, cached);
        if (!plot) {
            continue;
        }
        for (const PlotLine& line : plot->Lines) {
            if (std::find(columns.begin(), columns.end(), ColumnTitle(line)) == columns.end()) {
                columns.push_back(ColumnTitle(line));
            }
        }
        plots.emplace_back(std::move(*plot), s.Records);
    }
    std::string out = "series,measuring_point,record,moment";
    for (const std::string& title : columns) {
        out += ',' + Cell(title);
    }
    out += kLineEnd;
    for (const auto& [plot, chosen] : plots) {
        AppendRecordLines(out, plot, chosen, columns);
    }
    return out;
}

}  // namespace quellon
