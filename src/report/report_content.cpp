// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_content.h"

#include <algorithm>
#include <string>

#include "charts/chart_period.h"
#include "quantities/record_moment.h"
#include "series/number_forms.h"
#include "series/record_cells.h"
#include "series/sensor_texts.h"
#include "series/series_table.h"
#include "series/statistics_table.h"
#include "settings/ansi_text.h"
#include "settings/numbered_key.h"

namespace quellon {

namespace {

// The cells of one CSV line: each quoted, a doubled quote standing for one,
// separated by ";". Whatever a text of the language file holds stays in its cell.
QStringList CsvLineCells(std::string_view line) {
    QStringList cells;
    std::size_t i = 0;
    while (i < line.size() && line[i] == '"') {
        std::string cell;
        for (++i; i < line.size(); ++i) {
            if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (line[i] == '"') {
                break;
            } else {
                cell += line[i];
            }
        }
        cells << AnsiToUnicode(cell);
        i += 2;  // the closing quote and the ";"
    }
    return cells;
}

// The last `count` record rows of a CSV section, in their order.
std::vector<std::string_view> LastRecordRows(std::string_view section, std::size_t count) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = section.find("\r\n", start)) != std::string_view::npos;
         start = end + 2) {
        lines.push_back(section.substr(start, end - start));
    }
    if (!lines.empty()) {
        lines.pop_back();  // the empty line that ends the section
    }
    const std::size_t first = lines.size() >= count ? lines.size() - count : 0;
    return {lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end()};
}

class ContentBuilder {
public:
    ContentBuilder(const DeviceImageArray& image, const ReportRequest& request,
                   const LanguageTexts& language)
        : image_(image), request_(request), language_(language), texts_(language) {}

    ReportContent Build();

private:
    QString System(const char* key) { return AnsiToUnicode(texts_.System(key)); }
    QString Csv(std::string_view key) { return AnsiToUnicode(texts_.Csv(key)); }
    QString MomentText(long long seconds) {
        return AnsiToUnicode(
            RecordDateTimeText(MomentTimeStamp(seconds), texts_.System("date_sep")));
    }

    std::vector<bool> Chosen(const SeriesPlot& plot) const;
    ReportSeries BuildSeries(const SeriesRow& row, SeriesPlot plot);
    std::vector<ReportField> SeriesFields(const SeriesRow& row, const SeriesPlot& plot,
                                          const std::vector<bool>& chosen);
    ReportTable StatisticsTable(const SeriesPlot& plot, const std::vector<bool>& chosen);
    ReportTable RecordTable(const SeriesRow& row, const SeriesPlot& plot,
                            const std::vector<bool>& chosen);

    const DeviceImageArray& image_;
    const ReportRequest& request_;
    const LanguageTexts& language_;
    CachedTexts texts_;
};

ReportContent ContentBuilder::Build() {
    ReportContent c;
    c.Title = System("rep_title");
    if (!request_.Company.Name.isEmpty() || !request_.Company.Address.isEmpty()) {
        c.CompanyLines << request_.Company.Name << request_.Company.Address;
    }
    const QString separator = System("date_sep");
    c.MadeLine = System("rep_made") + QLatin1Char(' ') +
                 request_.Made.toString(QStringLiteral("dd'%1'MM'%1'yyyy hh:mm").arg(separator));
    c.JobHeading = System("rep_job");
    for (const auto& [key, value] : {std::pair{"rep_customer", &JobDetails::Customer},
                                     std::pair{"rep_site", &JobDetails::Site},
                                     std::pair{"rep_technician", &JobDetails::Technician},
                                     std::pair{"rep_remarks", &JobDetails::Remarks}}) {
        if (!(request_.Job.*value).trimmed().isEmpty()) {
            c.Job.push_back({System(key), request_.Job.*value});
        }
    }
    c.StatisticsHeading = System("rep_statistics");
    c.RecordsHeading = System("rep_appendix");
    c.PageFooter = System("rep_page");
    c.ProgramLine = request_.Program;
    c.NoSeries = System("rep_no_series");
    c.ChartTexts = LoadSeriesChartTexts(texts_);

    const std::vector<SeriesRow> rows = ListSeries(image_);
    std::vector<long long> numbers = request_.Series;
    if (numbers.empty()) {
        for (const SeriesRow& row : rows) {
            numbers.push_back(row.Number);
        }
    }
    for (const long long n : numbers) {
        if (n < 1 || n > static_cast<long long>(rows.size())) {
            continue;
        }
        std::optional<SeriesPlot> plot =
            BuildSeriesPlot(image_, n, request_.Values.Units, request_.Values.Tables, texts_);
        if (plot) {
            c.Series.push_back(
                BuildSeries(rows[static_cast<std::size_t>(n - 1)], std::move(*plot)));
        }
    }
    return c;
}

std::vector<bool> ContentBuilder::Chosen(const SeriesPlot& plot) const {
    if (request_.Range.Period) {
        return RecordsInRange(plot, *request_.Range.Period);
    }
    if (request_.Range.Shown) {
        return RecordsShown(plot, *request_.Range.Shown);
    }
    std::vector<bool> all(plot.Seconds.size(), true);
    return all;
}

ReportSeries ContentBuilder::BuildSeries(const SeriesRow& row, SeriesPlot plot) {
    ReportSeries s;
    const std::vector<bool> chosen = Chosen(plot);
    s.Heading = QStringLiteral("%1 %2").arg(System("rep_series")).arg(row.Number);
    s.Fields = SeriesFields(row, plot, chosen);
    s.Statistics = StatisticsTable(plot, chosen);
    const std::optional<SecondsRange> span = request_.Range.Period
                                                 ? std::optional(PeriodSpan(*request_.Range.Period))
                                                 : request_.Range.Shown;
    for (const std::string& remark : StatisticsRemarks(plot, SeriesPauses(plot, span), texts_)) {
        s.StatisticsRemarks << AnsiToUnicode(remark);
    }
    if (request_.Records) {
        s.Records = RecordTable(row, plot, chosen);
    }
    if (request_.Range.Period) {
        s.AxisSpan = AxisSpanOf(plot, *request_.Range.Period);
    } else if (request_.Range.Shown) {
        s.AxisSpan = request_.Range.Shown;
    }
    s.Plot = std::move(plot);
    return s;
}

std::vector<ReportField> ContentBuilder::SeriesFields(const SeriesRow& row, const SeriesPlot& plot,
                                                      const std::vector<bool>& chosen) {
    std::vector<ReportField> fields;
    fields.push_back({Csv("messstelle"), AnsiToUnicode(TrimmedFieldText(row.MeasuringPoint))});
    if (row.FlowSensor) {
        fields.push_back({Csv("sensor"), AnsiToUnicode(SensorText(row.SensorCode, texts_))});
        std::string diameter = SignedNumberForm(row.PipeDiameter);
        diameter.erase(0, diameter.find_first_not_of(' '));
        fields.push_back(
            {Csv("durchmesser"), AnsiToUnicode(diameter) + QLatin1Char(' ') + Csv("dm_unit")});
        QString glycol = QStringLiteral("%1 %2").arg(row.GlycolConcentration).arg(Csv("gly_unit"));
        if (row.GlycolConcentration != 0) {
            glycol += QLatin1Char(' ') + Csv(NumberedKey("glykoltyp", row.GlycolType));
        }
        fields.push_back({Csv("glykol"), glycol});
    }
    const std::optional<RecordPeriod> period = PeriodOf(plot, chosen);
    fields.push_back({System("rep_period"),
                      period ? QStringLiteral("%1 \u2013 %2")
                                   .arg(MomentText(period->First), MomentText(period->Last))
                             : System("rep_no_period")});
    const auto count = std::count(chosen.begin(), chosen.end(), true);
    fields.push_back(
        {System("rep_records"),
         static_cast<std::size_t>(count) == chosen.size()
             ? QString::number(count)
             : System("rep_records_of").arg(count).arg(static_cast<qulonglong>(chosen.size()))});
    return fields;
}

ReportTable ContentBuilder::StatisticsTable(const SeriesPlot& plot,
                                            const std::vector<bool>& chosen) {
    ReportTable table;
    for (const std::string& heading : StatisticsTableHeadings(texts_)) {
        table.Headings << AnsiToUnicode(heading);
    }
    for (std::size_t c = 0; c < kStatisticsTableColumns; ++c) {
        table.Numeric.push_back(StatisticsColumnHoldsNumber(static_cast<StatisticsColumn>(c)));
    }
    const int flowUnit = request_.Values.Units.Flow;
    const std::vector<LineStatistics> stats = SeriesStatistics(plot, flowUnit, chosen);
    for (std::size_t l = 0; l < stats.size(); ++l) {
        QStringList row;
        for (const std::string& cell : StatisticsTableCells(
                 plot.Lines[l], stats[l], flowUnit, request_.Values.DecimalSeparator, texts_)) {
            row << AnsiToUnicode(cell);
        }
        table.Rows.push_back(row);
    }
    return table;
}

// The record rows of the CSV export's section of the chosen records, without
// the series number that every row repeats.
ReportTable ContentBuilder::RecordTable(const SeriesRow& row, const SeriesPlot& plot,
                                        const std::vector<bool>& chosen) {
    ReportTable table;
    table.Headings << Csv("index") << Csv("datum") << Csv("zeit");
    table.Numeric = {true, false, false};
    for (const PlotLine& line : plot.Lines) {
        table.Headings << (line.Unit.empty()
                               ? AnsiToUnicode(line.Title)
                               : QStringLiteral("%1 [%2]").arg(AnsiToUnicode(line.Title),
                                                               AnsiToUnicode(line.Unit)));
        table.Numeric.push_back(true);
    }
    const std::string section =
        BuildSeriesRangeCsv(image_, row.Number, chosen, request_.Values, language_);
    const auto count = static_cast<std::size_t>(std::count(chosen.begin(), chosen.end(), true));
    for (const std::string_view line : LastRecordRows(section, count)) {
        QStringList cells = CsvLineCells(line);
        if (!cells.isEmpty()) {
            cells.removeFirst();
        }
        table.Rows.push_back(cells);
    }
    return table;
}

}  // namespace

ReportContent BuildReportContent(const DeviceImageArray& image, const ReportRequest& request,
                                 const LanguageTexts& language) {
    return ContentBuilder(image, request, language).Build();
}

}  // namespace quellon
