// SPDX-License-Identifier: GPL-3.0-or-later
// The report of a job as quellon report writes it, read back with pdftotext:
// every number it prints is the CSV export's.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "export/section_range.h"
#include "export/series_image.h"
#include "export/whole_series_cases.h"
#include "files/data_file.h"
#include "settings/ansi_text.h"
#include "sim/demo_memory.h"
#include "support/pdf_tools.h"
#include "support/quellon_run.h"

namespace quellon {
namespace {

QString English() {
    return qEnvironmentVariable("QUELLON_BIN_DIR") + QStringLiteral("/language/english.lng");
}

DeviceImageArray DemoImage() {
    const std::vector<std::uint8_t> memory = BuildDemoMemory();
    DeviceImageArray image{};
    image.fill(255);
    std::copy(memory.begin(), memory.end(), image.begin());
    return image;
}

DeviceImageArray OneRecordImage() {
    test::BlockSpec b;
    b.MeasuringPoint = "Einzelwert";
    b.ValueCount = 2;
    b.ChannelMask = 0x84;  // Pt1000, pressure
    b.Records = {{test::PackTimeStamp(3, 9, 2012, 8, 10, 0), {21.25f, 12.0f}}};
    return test::ImageBuilder().Add(b).Image();
}

struct ReportCase {
    const char* Name;
    DeviceImageArray (*Image)();
    std::vector<int> Series;  // empty: all
    const char* From;         // "" for none
    const char* To;
};

// The moment cells of the CSV ("dd/mm/yyyy hh:mm:ss" in English).
QString MomentText(const QDateTime& m) {
    return m.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

QString Fixed(double v) {
    return QString::number(v, 'f', 3);
}

class ReportDocumentTest : public ::testing::Test {
protected:
    QString Save(const DeviceImageArray& image) {
        QString path = dir_.filePath(QStringLiteral("data%1.dat").arg(++files_));
        EXPECT_TRUE(SaveDataFile(path, image).Ok);
        return path;
    }
    // The CSV export of one series (or its period), as the report must show it.
    std::string SeriesCsv(const QString& data, int series) {
        const test::QuellonRun run =
            test::RunQuellon({"export", data, "--series", QString::number(series), "-o", "-",
                              "--language", English(), "--decimal-separator", "."});
        return run.ExitCode == 0 ? run.Out.toStdString() : std::string();
    }
    QTemporaryDir dir_;
    int files_ = 0;
};

// Whether some line of the text holds the cells in this order.
bool LineHolds(const QString& text, const QStringList& cells) {
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        qsizetype at = 0;
        bool all = true;
        for (const QString& cell : cells) {
            at = line.indexOf(cell, at);
            if (at < 0) {
                all = false;
                break;
            }
            at += cell.size();
        }
        if (all) {
            return true;
        }
    }
    return false;
}

void ExpectSeriesShown(const QString& text, const std::string& csv,
                       const std::optional<QDateTime>& from, const std::optional<QDateTime>& to) {
    const test::CsvSeries cells = test::ReadCsvSeries(csv, "Flow velocity");
    const std::vector<bool> chosen = test::RecordsBetween(cells, from, to);
    const auto lines = test::CsvLines(csv);
    const QString point = AnsiToUnicode(lines[2][2].substr(1)).remove(QChar(0)).trimmed();
    EXPECT_TRUE(text.contains(point)) << point.toStdString() << "\n" << text.toStdString();

    std::optional<QDateTime> first, last;
    for (std::size_t r = 0; r < chosen.size(); ++r) {
        if (chosen[r]) {
            first = std::min(first.value_or(*cells.Moments[r]), *cells.Moments[r]);
            last = std::max(last.value_or(*cells.Moments[r]), *cells.Moments[r]);
        }
    }
    if (first) {
        EXPECT_TRUE(
            LineHolds(text, {QStringLiteral("Period"), MomentText(*first), MomentText(*last)}))
            << point.toStdString();
    } else {
        EXPECT_TRUE(LineHolds(text, {QStringLiteral("Period"), QStringLiteral("no record")}));
    }
    const std::vector<bool> counted =
        from || to ? chosen : std::vector<bool>(cells.Moments.size(), true);
    for (std::size_t k = 0; k < cells.Titles.size(); ++k) {
        const test::CellStatistics s = test::StatisticsOfCells(cells.Values[k], counted);
        QStringList row = {AnsiToUnicode(cells.Titles[k]), QString::number(s.Valid),
                           QString::number(s.Invalid)};
        if (s.Min) {
            row << Fixed(*s.Min) << Fixed(*s.Max) << Fixed(*s.Mean);
        }
        EXPECT_TRUE(LineHolds(text, row))
            << point.toStdString() << ": " << row.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(ReportDocumentTest, ReportOfATableOfImagesShowsTheCsvExportsNumbers) {
    const ReportCase cases[] = {
        {"the demo memory", DemoImage, {}, "", ""},
        {"invalid values and invalid dates", test::SeriesImage, {}, "", ""},
        {"every flow invalid", test::WholeSeriesImage, {5}, "", ""},
        {"one record", OneRecordImage, {}, "", ""},
        {"no valid date", test::WholeSeriesImage, {6}, "", ""},
        {"a chosen range",
         test::WholeSeriesImage,
         {1, 2},
         "2024-03-10T09:10:00",
         "2024-03-11T10:15:00"},
    };
    const QString customer = QString::fromUtf8("M\u00fcller & S\u00f6hne GmbH");
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString data = Save(c.Image());
        const QString pdf = dir_.filePath(QStringLiteral("report%1.pdf").arg(files_));
        QStringList arguments = {"report",
                                 data,
                                 "-o",
                                 pdf,
                                 "--language",
                                 English(),
                                 "--decimal-separator",
                                 ".",
                                 "--customer",
                                 customer,
                                 "--site",
                                 "Heizzentrale Nord",
                                 "--technician",
                                 "J. Janssen",
                                 "--remarks",
                                 "Pumpe 2 <ausgetauscht>"};
        for (const int n : c.Series) {
            arguments << "--series" << QString::number(n);
        }
        const std::optional<QDateTime> from =
            *c.From != '\0' ? std::optional(QDateTime::fromString(c.From, Qt::ISODate))
                            : std::nullopt;
        const std::optional<QDateTime> to =
            *c.To != '\0' ? std::optional(QDateTime::fromString(c.To, Qt::ISODate)) : std::nullopt;
        if (from) {
            arguments << "--from" << c.From << "--to" << c.To;
        }
        const test::QuellonRun run = test::RunQuellon(arguments);
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        const test::PdfContent report = test::ReadPdf(pdf);
        ASSERT_TRUE(report.Read);
        EXPECT_TRUE(test::EveryFontEmbedded(report)) << report.Fonts.toStdString();
        for (const QString& field :
             {customer, QStringLiteral("Heizzentrale Nord"), QStringLiteral("J. Janssen"),
              QStringLiteral("Pumpe 2 <ausgetauscht>")}) {
            EXPECT_TRUE(report.Text.contains(field)) << field.toStdString();
        }
        std::vector<int> series = c.Series;
        if (series.empty()) {
            for (int n = 1; !SeriesCsv(data, n).empty(); ++n) {
                series.push_back(n);
            }
        }
        for (const int n : series) {
            ExpectSeriesShown(report.Text, SeriesCsv(data, n), from, to);
        }
        // Each series on a page of its own, a footer on every page.
        EXPECT_EQ(report.Pages, static_cast<int>(series.size()));
        for (int page = 1; page <= report.Pages; ++page) {
            EXPECT_TRUE(
                report.Text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(report.Pages)))
                << page;
        }
        EXPECT_EQ(report.Text.count(QStringLiteral("Quellon-view ")), report.Pages);
    }
}

}  // namespace
}  // namespace quellon
