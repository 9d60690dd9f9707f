// SPDX-License-Identifier: GPL-3.0-or-later
// The chosen period of quellon export --series, series --stats and plot.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "export/section_range.h"
#include "export/series_image.h"
#include "export/whole_series_cases.h"
#include "files/data_file.h"
#include "settings/ansi_text.h"
#include "support/quellon_run.h"

namespace quellon {
namespace {

// Gives the placeholder <missing> instead of failing when the file cannot be opened. The
// placeholder does not contain "<svg", so a picture that was never written fails the check in the
// caller.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Built from QUELLON_BIN_DIR, which must be set for the run. Without it the path would start at
// /language.
QString English() {
    return qEnvironmentVariable("QUELLON_BIN_DIR") + QStringLiteral("/language/english.lng");
}

// One period on one series. Name becomes the trace text, so a failing check in the shared loop
// tells which row it came from.
struct PeriodCase {
    const char* Name;
    bool WholeSeriesImage;  // else the image of four kinds of series
    int Series;
    const char* From;  // "" for an open end
    const char* To;
    int Records;  // in the period
};

// Turns the text of an option into the moment the tool is expected to use. The end flag matters
// for a bare date of ten characters: 2012-06-15 becomes 00:00:00 as a start and 23:59:59 as an
// end. Longer text such as 2021-04-03T10:04 is taken as written, with seconds zero. An empty text
// means no bound, which differs from an invalid QDateTime.
std::optional<QDateTime> Moment(const char* text, bool end) {
    if (*text == '\0') {
        return std::nullopt;
    }
    const QString t = QString::fromLatin1(text);
    if (t.size() == 10) {
        const QDate day = QDate::fromString(t, Qt::ISODate);
        return end ? QDateTime(day, QTime(23, 59, 59)) : QDateTime(day, QTime(0, 0));
    }
    return QDateTime::fromString(t, Qt::ISODate);
}

class PeriodCommandsTest : public ::testing::Test {
protected:
    // A failed save is recorded but does not stop the test; the path is returned either way. The
    // file lives in the fixture's folder and goes with it.
    QString Save(const QString& name, const DeviceImageArray& image) {
        QString path = dir_.filePath(name);
        EXPECT_TRUE(SaveDataFile(path, image).Ok);
        return path;
    }
    QTemporaryDir dir_;
};

// The records and statistics of a period are those of the whole section's
// record rows in it, by their own date and time cells.
TEST_F(PeriodCommandsTest, ExportAndStatisticsOfAPeriodAreThoseOfItsRecordRows) {
    const QString kinds = Save(QStringLiteral("kinds.dat"), test::SeriesImage());
    const QString whole = Save(QStringLiteral("whole.dat"), test::WholeSeriesImage());
    const PeriodCase cases[] = {
        {"invalid dates inside the period are left out", false, 4, "2021-04-03T10:01:00",
         "2021-04-03T10:04", 2},
        {"only an end", false, 2, "", "2013-01-02T08:02:00", 3},
        {"a date alone takes the whole day", false, 1, "2012-06-15", "2012-06-15", 3},
        {"records out of time order", true, 2, "2024-03-11T10:05:00", "2024-03-11T10:15:00", 5},
        {"an invalid flow in the period", true, 1, "2024-03-10T09:10:00", "2024-03-10T09:20:00",
         11},
        {"no record in the period", false, 3, "2030-01-01T00:00:00", "", 0},
        {"no record with a calendar moment", true, 6, "2000-01-01", "2099-12-31", 0},
    };
    // The expected values are read back from the CSV text, so language and decimal sign are fixed
    // here. Otherwise the title "Flow velocity" and the numbers could depend on the settings of
    // the machine.
    const QStringList values = {"--language", English(), "--decimal-separator", "."};
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString data = c.WholeSeriesImage ? whole : kinds;
        QStringList period;
        // An open end leaves its option out altogether instead of passing an empty value.
        if (*c.From != '\0') {
            period << "--from" << c.From;
        }
        if (*c.To != '\0') {
            period << "--to" << c.To;
        }
        const QString series = QString::number(c.Series);
        // This run has no period. Its output is the reference from which the expected rows and
        // statistics are worked out below.
        const test::QuellonRun section =
            test::RunQuellon(QStringList{"export", data, "--series", series, "-o", "-"} + values);
        ASSERT_EQ(section.ExitCode, 0) << section.Err.toStdString();
        const std::string csv = section.Out.toStdString();
        const test::CsvSeries cells = test::ReadCsvSeries(csv, "Flow velocity");
        const std::vector<bool> chosen =
            test::RecordsBetween(cells, Moment(c.From, false), Moment(c.To, true));
        // The count written by hand in the table guards the reference itself. If the helper chose
        // no rows by mistake, the comparisons below could agree on nothing.
        EXPECT_EQ(std::count(chosen.begin(), chosen.end(), true), c.Records);

        const test::QuellonRun part = test::RunQuellon(
            QStringList{"export", data, "--series", series, "-o", "-"} + values + period);
        ASSERT_EQ(part.ExitCode, 0) << part.Err.toStdString();
        // The text must match exactly, so the period may change which rows appear but not how they
        // are written.
        EXPECT_EQ(part.Out.toStdString(), test::SectionOfRecords(csv, chosen));

        const test::QuellonRun stats = test::RunQuellon(
            QStringList{"series", data, "--series", series, "--stats", "--format", "json"} +
            values + period);
        ASSERT_EQ(stats.ExitCode, 0) << stats.Err.toStdString();
        const QJsonArray channels = QJsonDocument::fromJson(stats.Out)["channels"].toArray();
        // Has to stop the test on a mismatch, because the loop uses one index for both lists.
        ASSERT_EQ(static_cast<std::size_t>(channels.size()), cells.Titles.size());
        for (std::size_t k = 0; k < cells.Titles.size(); ++k) {
            const QJsonObject channel = channels[static_cast<qsizetype>(k)].toObject();
            const test::CellStatistics expected = test::StatisticsOfCells(cells.Values[k], chosen);
            SCOPED_TRACE(channel["name"].toString().toStdString());
            EXPECT_EQ(channel["valid"].toInt(), expected.Valid);
            EXPECT_EQ(channel["invalid"].toInt(), expected.Invalid);
            EXPECT_EQ(channel["min"].isNull(), !expected.Min);
            EXPECT_EQ(channel["min"].toDouble(), expected.Min.value_or(0));
            EXPECT_EQ(channel["max"].toDouble(), expected.Max.value_or(0));
            // The mean comes from summing and dividing, where rounding can differ slightly between
            // two calculations; minimum and maximum are compared exactly.
            EXPECT_NEAR(channel["mean"].toDouble(), expected.Mean.value_or(0), 1e-9);
        }

        const QString picture = dir_.filePath(QStringLiteral("%1.svg").arg(c.Series));
        const test::QuellonRun plot = test::RunQuellon(
            QStringList{"plot", data, "--series", series, "-o", picture} + values + period);
        // Holds for the rows with 0 records too: an empty period still has to give a picture and
        // exit code 0.
        EXPECT_EQ(plot.ExitCode, 0) << plot.Err.toStdString();
        EXPECT_TRUE(ReadFile(picture).contains("<svg"));
    }
}

TEST_F(PeriodCommandsTest, WrongPeriodsAreUsageErrors) {
    const QString data = Save(QStringLiteral("kinds.dat"), test::SeriesImage());
    // In order: a date not in ISO form, a day that does not exist, a time with a zone offset, a
    // start after the end, a period without --series for export and for series, and a word instead
    // of a date. The data file is real, so a missing input is not the cause of the errors.
    const QStringList wrong[] = {
        {"export", data, "--series", "1", "--from", "03.09.2012"},
        {"export", data, "--series", "1", "--from", "2012-02-30T00:00:00"},
        {"export", data, "--series", "1", "--to", "2012-09-03T08:10:00+02:00"},
        {"export", data, "--series", "1", "--from", "2012-09-04", "--to", "2012-09-03"},
        {"export", data, "--from", "2012-09-03"},
        {"series", data, "--from", "2012-09-03"},
        {"plot", data, "--series", "1", "-o", dir_.filePath("p.png"), "--to", "tomorrow"},
    };
    for (const QStringList& arguments : wrong) {
        const test::QuellonRun run = test::RunQuellon(arguments);
        EXPECT_EQ(run.ExitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_FALSE(run.Err.isEmpty());
    }
    // The plot call with the wrong period must not leave a picture behind.
    EXPECT_FALSE(QFile::exists(dir_.filePath("p.png")));
}

}  // namespace
}  // namespace quellon
