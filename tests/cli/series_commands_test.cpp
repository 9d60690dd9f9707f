// SPDX-License-Identifier: GPL-3.0-or-later
// quellon export --series, quellon series and quellon plot on data files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "export/csv_sections.h"
#include "export/series_image.h"
#include "export/whole_series_cases.h"
#include "files/data_file.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "sim/demo_memory.h"
#include "support/data_home.h"
#include "support/pdf_tools.h"
#include "support/quellon_run.h"

namespace quellon {
namespace {

// A group of texts in an SVG drawing of a chart: where it is drawn and its
// lines (a time label has two, date and time).
struct SvgLabel {
    // The offset the group's matrix moves its texts by; Y grows down the picture.
    double X = 0, Y = 0;
    bool Rotated = false;  // the title of a value axis
    QStringList Lines;
};

// Works on the text of the SVG without an XML parser: one pattern finds groups that have a matrix
// and hold nothing but text elements, a second takes each text out of them. The labels keep the
// order of the drawing, which NumberRuns and AxesOf rely on.
std::vector<SvgLabel> SvgLabels(const QByteArray& svg) {
    static const QRegularExpression kGroup(QStringLiteral(
        R"re(<g [^>]*transform="matrix\(([^)]*)\)"[^>]*>((?:\s*<text[^>]*>[^<]*</text>)+))re"));
    static const QRegularExpression kText(QStringLiteral(R"re(<text[^>]*>([^<]*)</text>)re"));
    std::vector<SvgLabel> labels;
    for (const QRegularExpressionMatch& g : kGroup.globalMatch(QString::fromUtf8(svg))) {
        // An SVG matrix is written a,b,c,d,e,f: e and f are the offset, and b is 0 unless the text
        // is turned. "0,-1,1,0,20,150" gives X 20, Y 150 and Rotated.
        const QStringList m = g.captured(1).split(QLatin1Char(','));
        SvgLabel label{m[4].toDouble(), m[5].toDouble(), m[1].toDouble() != 0, {}};
        for (const QRegularExpressionMatch& t : kText.globalMatch(g.captured(2))) {
            label.Lines << t.captured(1);
        }
        labels.push_back(label);
    }
    return labels;
}

// The tick labels of the drawing's axes in the order they are drawn, each
// axis' labels from its lowest to its highest: a vertical axis' run up the
// picture, a horizontal one's to the right.
struct AxisRun {
    // Only a guess while the run has a single number; the second number settles it.
    bool Vertical = true;
    std::vector<double> Numbers;
};

// Splits the labels into axes by their positions alone, since the drawing does not say which axis
// a label belongs to. A run goes on while each number lies above the one before, or to its right
// on the same height. Anything else starts a new run.
std::vector<AxisRun> NumberRuns(const std::vector<SvgLabel>& labels) {
    std::vector<AxisRun> runs;
    const SvgLabel* previous = nullptr;
    for (const SvgLabel& label : labels) {
        bool number = false;
        const double value = label.Lines.size() == 1 ? label.Lines[0].toDouble(&number) : 0;
        if (!number || label.Rotated) {
            // A title or other text between two numbers ends the run, even if the next number
            // would continue it by position.
            previous = nullptr;
            continue;
        }
        // Y grows downwards in SVG, so a smaller Y is higher up.
        const bool up = previous != nullptr && label.Y < previous->Y;
        const bool right = previous != nullptr && label.Y == previous->Y && label.X > previous->X;
        // Numbers at (40,300), (40,200), (40,100) and then (60,300) give two runs: the last is
        // neither higher nor on the same height. The second condition splits a run that would
        // change direction midway. runs.back() is reached only when there is a previous number,
        // and then a run exists.
        if (previous == nullptr || !(up || right) ||
            (runs.back().Numbers.size() > 1 && runs.back().Vertical != up)) {
            runs.push_back({true, {}});
        } else if (runs.back().Numbers.size() == 1) {
            // The second number shows which way the axis runs. An axis with a single number stays
            // vertical.
            runs.back().Vertical = up;
        }
        runs.back().Numbers.push_back(value);
        previous = &label;
    }
    return runs;
}

// The title of the value axis each CSV column is drawn on, by the column's
// header, in the texts of a language file.
std::map<std::string, std::string> AxisOfColumn(const QString& languageFile) {
    // A text the language file lacks becomes "?", so the gap shows up in a failed comparison
    // instead of stopping the helper.
    const auto text = [&](const char* section, const char* key) {
        return ReadIniStringQuietly(languageFile, section, key).value_or("?");
    };
    std::map<std::string, std::string> axisOfColumn;
    // Nine columns share seven axes: both Pt temperatures are drawn on one, and so are both
    // current ranges. The first entry spells out std::pair to give the braced ones after it their
    // type.
    for (const auto& [column, axis] : {std::pair{"frequenz", "axis_frequency"},
                                       {"fluss", "axis_flow"},
                                       {"speed", "axis_speed"},
                                       {"pt1000", "axis_temp"},
                                       {"pt100", "axis_temp"},
                                       {"mA020", "axis_current"},
                                       {"ma420", "axis_current"},
                                       {"V010", "axis_voltage"},
                                       {"pressure", "axis_pressure"}}) {
        // Keys and values are the translated texts, because these are what the CSV headings and
        // the drawing show.
        axisOfColumn[text("csv", column)] = text("system", axis);
    }
    return axisOfColumn;
}

// What a plot's labels name: the moments of its time axis and the titles of
// its value axes (rotated labels). A time label has two lines, date and time,
// or, where the axis lies within one day, the time alone with the date in the
// axis' title; steps of whole days show the date alone.
struct PlotAxes {
    // In the order of the drawing, so the first and the last can be taken as the ends of the axis.
    std::vector<QDateTime> Ticks;
    QStringList ValueAxes;
};

// Goes over the labels twice: times standing alone need the date from the axis' title, and the
// title may come after them in the drawing. The patterns expect dates as the English texts write
// them, day/month/year, so the plot has to be drawn with that language.
PlotAxes AxesOf(const std::vector<SvgLabel>& labels) {
    // Matches a date in brackets at the very end of the title, such as "(03/09/2012)", and
    // captures it without the brackets.
    static const QRegularExpression kTitleDate(QStringLiteral(R"re(\((\d\d/\d\d/\d{4})\)$)re"));
    static const QRegularExpression kTime(QStringLiteral(R"re(^\d\d:\d\d(:\d\d)?$)re"));
    static const QRegularExpression kDate(QStringLiteral(R"re(^\d\d/\d\d/\d{4}$)re"));
    std::string titleDate;
    for (const SvgLabel& label : labels) {
        const QRegularExpressionMatch m =
            label.Lines.size() == 1 ? kTitleDate.match(label.Lines[0]) : QRegularExpressionMatch();
        // Rotated labels are titles of value axes and are not searched for the date.
        if (!label.Rotated && m.hasMatch()) {
            titleDate = m.captured(1).toStdString();
        }
    }
    PlotAxes axes;
    for (const SvgLabel& label : labels) {
        if (label.Lines.size() == 2) {
            // Labels may leave out the seconds while the moment is parsed with them: "08:00" has
            // five characters and becomes "08:00:00".
            const QString time =
                label.Lines[1].size() == 5 ? label.Lines[1] + ":00" : label.Lines[1];
            axes.Ticks.push_back(
                *test::CsvMoment(label.Lines[0].toStdString(), time.toStdString()));
        } else if (label.Rotated) {
            // Tested before the patterns for times and dates, so that a value axis' title is never
            // taken for a tick.
            axes.ValueAxes << label.Lines[0];
        } else if (!titleDate.empty() && kTime.match(label.Lines[0]).hasMatch()) {
            // Reached only when the title gave a date; without one, a bare time belongs to no
            // known day and is passed over.
            const QString time =
                label.Lines[0].size() == 5 ? label.Lines[0] + ":00" : label.Lines[0];
            axes.Ticks.push_back(*test::CsvMoment(titleDate, time.toStdString()));
        } else if (kDate.match(label.Lines[0]).hasMatch()) {
            // A label with the date alone marks the start of that day.
            axes.Ticks.push_back(*test::CsvMoment(label.Lines[0].toStdString(), "00:00:00"));
        }
    }
    return axes;
}

class SeriesCommandsTest : public ::testing::Test {
protected:
    // A file that cannot be opened gives "<missing>", which differs from the empty result of an
    // empty file, so a comparison fails with a telling text.
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Hands back the path so that the call can stand directly in a list of arguments. Saving under
    // a name used before in the same test is meant to replace that file.
    QString Save(const QString& name, const DeviceImageArray& image) {
        QString path = dir_.filePath(name);
        EXPECT_TRUE(SaveDataFile(path, image).Ok);
        return path;
    }

    QString SaveDemo() {
        const std::vector<std::uint8_t> memory = BuildDemoMemory();
        // Zeroed first, so bytes the demo memory does not fill have a fixed value. The demo memory
        // must not be longer than the image.
        DeviceImageArray image{};
        std::copy(memory.begin(), memory.end(), image.begin());
        return Save(QStringLiteral("demo.dat"), image);
    }

    // The tests compare texts and dates literally, so they name this language file instead of
    // relying on the machine's. It is looked up under QUELLON_BIN_DIR, which has to be set for the
    // test run.
    static QString English() {
        return qEnvironmentVariable("QUELLON_BIN_DIR") + QStringLiteral("/language/english.lng");
    }

    // Each test gets a fresh folder, removed with everything in it when the test ends.
    QTemporaryDir dir_;
};

TEST_F(SeriesCommandsTest, ExportOfOneSeriesIsItsSectionOfTheWholeExport) {
    const QString data = Save(QStringLiteral("memory.dat"), test::SeriesImage());
    // The same options go to the whole export and to each single one: the sections are compared
    // byte for byte, and a differing unit or decimal separator would make them differ.
    const QStringList units = {"--language",
                               English(),
                               "--flow",
                               "4",
                               "--temp",
                               "1",
                               "--speed",
                               "0",
                               "--pressure",
                               "3",
                               "--decimal-separator",
                               ","};
    const test::QuellonRun whole =
        test::RunQuellon(QStringList{"export", data, "-o", dir_.filePath("all.csv")} + units);
    ASSERT_EQ(whole.ExitCode, 0) << whole.Err.toStdString();
    const std::vector<std::string> sections =
        test::CsvSections(Read(dir_.filePath("all.csv")).toStdString());
    // An ASSERT, since the loop below indexes the sections by series number.
    ASSERT_EQ(static_cast<int>(sections.size()), test::kSeriesImageSeries);

    // Series are numbered from 1 on the command line, the sections from 0 in the vector.
    for (int n = 1; n <= test::kSeriesImageSeries; ++n) {
        const QString out = dir_.filePath(QStringLiteral("series%1.csv").arg(n));
        const test::QuellonRun run = test::RunQuellon(
            QStringList{"export", data, "--series", QString::number(n), "-o", out} + units);
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_EQ(Read(out).toStdString(), sections[static_cast<std::size_t>(n - 1)]) << n;
    }

    // No such series: a message, and an existing file stays as it was.
    const QString kept = dir_.filePath("kept.csv");
    // Filled beforehand, so that an export which opened its output before looking for the series
    // would be seen to have emptied it.
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    const test::QuellonRun missing =
        test::RunQuellon(QStringList{"export", data, "--series", "5", "-o", kept} + units);
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_TRUE(missing.Err.contains("has no measurement series 5")) << missing.Err.toStdString();
    EXPECT_EQ(Read(kept), "keep me");
    // A number no series can have, or none at all, is an error of usage and gives 2; a proper
    // number that the data lacks gives 1, as above.
    for (const char* bad : {"0", "-1", "x"}) {
        EXPECT_EQ(test::RunQuellon({"export", data, "--series", bad}).ExitCode, 2) << bad;
    }
}

TEST_F(SeriesCommandsTest, SeriesListsTheDemoMemory) {
    const QString demo = SaveDemo();
    // Without --format the command prints its table for reading.
    const test::QuellonRun text = test::RunQuellon({"series", demo, "--language", English()});
    ASSERT_EQ(text.ExitCode, 0) << text.Err.toStdString();
    EXPECT_TRUE(text.Err.isEmpty()) << text.Err.toStdString();
    // The output ends in a newline; trimmed removes it, as split would otherwise add an empty last
    // line to the count.
    const QList<QByteArray> lines = text.Out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 5);  // the headings and four series
    EXPECT_TRUE(lines[0].startsWith("No.  Measuring point")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("1    Heizung Vorlauf")) << lines[1].toStdString();

    const test::QuellonRun csv =
        test::RunQuellon({"series", demo, "--language", English(), "--format", "csv"});
    ASSERT_EQ(csv.ExitCode, 0) << csv.Err.toStdString();
    const QList<QByteArray> rows = csv.Out.trimmed().split('\n');
    ASSERT_EQ(rows.size(), 5);
    // The 180 records are 20 seconds apart: 179 steps make 3580 seconds, which leads from 08:00:00
    // to 08:59:40. The last cell is empty because no record of this series has an invalid moment.
    EXPECT_EQ(rows[1],
              "\"1\";\"Heizung Vorlauf\";\"Flow sensor, code 4\";\"53.1 mm\";\"0 %\";\"Flow, Flow "
              "velocity, Temperature Pt1000\";\"03/09/2012 08:00:00\";\"03/09/2012 "
              "08:59:40\";\"180\";\"\"");

    // The last series of this image has records whose dates are not in the calendar, and the final
    // cell has to say so. The format is given as --format=csv here, the other accepted spelling.
    const test::QuellonRun flagged = test::RunQuellon(
        {"series", Save("bad.dat", test::SeriesImage()), "--language", English(), "--format=csv"});
    EXPECT_TRUE(flagged.Out.trimmed().split('\n').last().endsWith("\"5\";\"invalid date or time\""))
        << flagged.Out.toStdString();

    // A file that cannot be read gives 1, a format that does not exist gives 2.
    EXPECT_EQ(test::RunQuellon({"series", dir_.filePath("none.dat")}).ExitCode, 1);
    EXPECT_EQ(test::RunQuellon({"series", demo, "--format", "xml"}).ExitCode, 2);
}

// The date and time cells of a CSV record row (day, month, year as the
// language's date separator divides them) as an ISO 8601 moment; empty when
// they are no calendar moment.
QString CsvMoment(const std::vector<std::string>& row) {
    // Cells 2 and 3 hold date and time, so the row needs at least four cells; the callers choose
    // their rows accordingly.
    const QStringList date = QString::fromStdString(row[2]).split(u'/');
    const QTime time =
        QTime::fromString(QString::fromStdString(row[3]), QStringLiteral("HH:mm:ss"));
    if (date.size() != 3) {
        return {};
    }
    // QDate takes year, month, day, the reverse of the cell's order. "31/04/2013" splits into
    // three numbers but April has 30 days, so isValid is false and the result is empty.
    const QDate day(date[2].toInt(), date[1].toInt(), date[0].toInt());
    return day.isValid() && time.isValid() ? QDateTime(day, time).toString(Qt::ISODate) : QString();
}

TEST_F(SeriesCommandsTest, SeriesJsonAgreesWithTheCsvExport) {
    // The first image has invalid moments among its records, the demo memory gives the ordinary
    // case.
    for (const QString& data :
         {Save(QStringLiteral("series.dat"), test::SeriesImage()), SaveDemo()}) {
        const test::QuellonRun json =
            test::RunQuellon({"series", data, "--format", "json", "--language", English()});
        ASSERT_EQ(json.ExitCode, 0) << json.Err.toStdString();
        QJsonParseError error{};
        const QJsonObject root = QJsonDocument::fromJson(json.Out, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        EXPECT_EQ(root.value("file").toString(), data);
        const QJsonArray series = root.value("series").toArray();

        const QString csvPath = dir_.filePath("all.csv");
        const test::QuellonRun csv =
            test::RunQuellon({"export", data, "-o", csvPath, "--language", English()});
        ASSERT_EQ(csv.ExitCode, 0) << csv.Err.toStdString();
        const std::vector<std::string> sections = test::CsvSections(Read(csvPath).toStdString());
        // The loop uses one index for both lists, so their lengths have to agree first.
        ASSERT_EQ(static_cast<std::size_t>(series.size()), sections.size()) << data.toStdString();

        for (std::size_t i = 0; i < sections.size(); ++i) {
            const QJsonObject s = series[static_cast<qsizetype>(i)].toObject();
            std::vector<std::vector<std::string>> records;
            for (const std::vector<std::string>& row : test::CsvLines(sections[i])) {
                // Keeps the record rows and drops the headings of the section: a record's first
                // cell is a number of four characters, such as "0001". The size is tested before
                // the first character is read, and more than three cells are required because the
                // date and time stand in cells 2 and 3.
                if (row.size() > 3 && row[0].size() == 4 && std::isdigit(row[0][0]) != 0) {
                    records.push_back(row);
                }
            }
            // front() and back() below need at least one record.
            ASSERT_FALSE(records.empty());
            // Comparing QJsonValue objects compares the types too, so the number written as a
            // string would fail.
            EXPECT_EQ(s.value("number"), QJsonValue(static_cast<int>(i) + 1));
            EXPECT_EQ(s.value("records"), QJsonValue(static_cast<int>(records.size())));
            // A moment outside the calendar has to be null in the JSON. The key must still be
            // there: a missing one reads as undefined, which does not equal null.
            const auto expectMoment = [&](const char* key, const std::vector<std::string>& row) {
                const QString moment = CsvMoment(row);
                EXPECT_EQ(s.value(key), moment.isEmpty() ? QJsonValue() : QJsonValue(moment))
                    << key << ' ' << row[2] << ' ' << row[3];
            };
            expectMoment("first_record", records.front());
            expectMoment("last_record", records.back());
            // One bad record anywhere in the series is enough, even if the first and the last are
            // good.
            const bool anyInvalid = std::any_of(records.begin(), records.end(), [](const auto& r) {
                return CsvMoment(r).isEmpty();
            });
            EXPECT_EQ(s.value("invalid_moments"), QJsonValue(anyInvalid));
        }
    }

    // Numbers as numbers, units beside them, text in UTF-8.
    const test::QuellonRun json = test::RunQuellon(
        {"series", Save("s.dat", test::SeriesImage()), "--format=json", "--language", English()});
    const QJsonArray series = QJsonDocument::fromJson(json.Out).object().value("series").toArray();
    ASSERT_EQ(series.size(), test::kSeriesImageSeries);
    const QJsonObject sensor = series[0].toObject().value("flow_sensor").toObject();
    // The diameter must be a JSON number, with its unit in a key of its own, not a text such as
    // "53.1 mm".
    EXPECT_TRUE(sensor.value("pipe_diameter").isDouble());
    EXPECT_EQ(sensor.value("pipe_diameter_unit"), QJsonValue("mm"));
    EXPECT_EQ(sensor.value("glycol_concentration"), QJsonValue(30));
    EXPECT_EQ(sensor.value("glycol_concentration_unit"), QJsonValue("%"));
    // A series without a flow sensor keeps the key with null, so readers of the JSON need not test
    // whether it exists.
    EXPECT_TRUE(series[1].toObject().value("flow_sensor").isNull());
    EXPECT_EQ(series[2].toObject().value("measuring_point"),
              QJsonValue(QStringLiteral("Alle Kan\u00e4le")));
    // Parsing would turn an escape back into the letter and hide the difference; looking at the
    // raw output shows that the two UTF-8 bytes themselves were written.
    EXPECT_TRUE(json.Out.contains("Alle Kan\xC3\xA4le"));
}

// Under cron XDG_RUNTIME_DIR is unset, after su or sudo it may be another
// user's: the plot is drawn without a word on stderr, and the private folder
// it makes meanwhile is gone afterwards.
TEST_F(SeriesCommandsTest, PlotIsQuietWithoutAUsableRuntimeFolder) {
    const QString demo = SaveDemo();
    QTemporaryDir temp;
    QTemporaryDir shared;  // readable by all: not private, so not usable
    // Readable and searchable by others, so the folder exists and can be used by its owner but is
    // not private.
    ASSERT_TRUE(QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ExeOwner | QFile::ReadOther |
                                                         QFile::ExeOther));
    // The empty string stands for the variable being unset.
    for (const QString& runtime : {QString(), shared.path()}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Whatever the test run itself has set is taken out first, so that only the two cases of
        // the loop decide. Without DISPLAY and QT_QPA_PLATFORM the program has to manage without a
        // screen by itself, as it would under cron.
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("DISPLAY"));
        if (!runtime.isEmpty()) {
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        }
        // A temporary folder of the test's own, in which anything left behind can be seen.
        environment.insert(QStringLiteral("TMPDIR"), temp.path());
        QProcess plot;
        plot.setProcessEnvironment(environment);
        // The picture goes to dir_ and not to the temporary folder, which has to be empty at the
        // end.
        plot.start(test::QuellonProgram(),
                   {"plot", demo, "--series", "1", "-o", dir_.filePath("cron.png")});
        ASSERT_TRUE(plot.waitForFinished(60000));
        EXPECT_EQ(plot.exitCode(), 0);
        EXPECT_EQ(plot.readAllStandardError().toStdString(), "") << runtime.toStdString();
        EXPECT_FALSE(QImage(dir_.filePath("cron.png")).isNull());
        // Hidden is included because a leftover whose name begins with a dot would otherwise be
        // missed.
        EXPECT_TRUE(
            QDir(temp.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
}

TEST_F(SeriesCommandsTest, StatsOfASeriesAsJson) {
    const QString data = Save(QStringLiteral("memory.dat"), test::SeriesImage());
    // Runs the command with the shared options and gives back the parsed object. It returns a
    // value, so its checks are EXPECTs, and after a failed run the later comparisons work on an
    // empty object.
    const auto stats = [&](const QStringList& more) {
        const test::QuellonRun run = test::RunQuellon(
            QStringList{"series", data, "--stats", "--format", "json", "--language", English()} +
            more);
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(run.Out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << run.Out.toStdString();
        return doc.object();
    };

    // The pressure sensor in mA: 3.999 and 20.001 are out of range.
    const QJsonObject pressure = stats({"--series", "2", "--pressure", "5"});
    EXPECT_EQ(pressure["series"].toInt(), 2);
    EXPECT_EQ(pressure["measuring_point"].toString(), "Pumpe 3");
    const QJsonArray pressureChannels = pressure["channels"].toArray();
    ASSERT_EQ(pressureChannels.size(), 1);
    const QJsonObject mA = pressureChannels[0].toObject();
    EXPECT_EQ(mA["name"].toString(), "Pressure");
    EXPECT_EQ(mA["unit"].toString(), "mA");
    // The limits belong to the range: 4.0 and 20.0 count as valid and are the minimum and maximum,
    // while the two values just outside count as invalid.
    EXPECT_EQ(mA["valid"].toInt(), 4);
    EXPECT_EQ(mA["invalid"].toInt(), 2);
    EXPECT_EQ(mA["min"].toDouble(), 4.0);
    // Record number and moment describe the same record: minimum and maximum are three records and
    // three minutes apart.
    EXPECT_EQ(mA["min_time"].toString(), "2013-01-02T08:01:00");
    EXPECT_EQ(mA["min_record"].toInt(), 2);
    EXPECT_EQ(mA["max"].toDouble(), 20.0);
    EXPECT_EQ(mA["max_time"].toString(), "2013-01-02T08:04:00");
    EXPECT_EQ(mA["max_record"].toInt(), 5);
    // Only the four valid values enter: they add up to 55.5, and 55.5 / 4 = 13.875. With 3.999 and
    // 20.001 included it would be 79.5 / 6 = 13.25.
    EXPECT_DOUBLE_EQ(mA["mean"].toDouble(), 13.875);
    // Pressure adds up to no quantity, so the key is left out altogether. For a flow that has none
    // to give, the key stays and is null, as checked further down.
    EXPECT_FALSE(mA.contains("quantity"));

    // Series 4: the Pt1000's highest value first on a record dated 31 April, and
    // no two neighbouring records with a valid flow and a calendar moment.
    const QJsonArray channels = stats({"--series", "4", "--temp", "0"})["channels"].toArray();
    ASSERT_EQ(channels.size(), 4);
    QStringList names;
    // Names and units are joined into one text, so a single comparison covers them and their
    // order.
    for (const auto& c : channels) {
        const QJsonObject channel = c.toObject();
        names << channel["name"].toString() + " [" + channel["unit"].toString() + "]";
    }
    EXPECT_EQ(names.join(", "),
              QString::fromUtf8("Flow [l/min], Flow velocity [m/min], Temperature Pt1000 [°C], "
                                "Temperature Pt100 [°C]"));
    const QJsonObject pt1000 = channels[2].toObject();
    // A record with an impossible date still counts for the values: its 30.0 is the maximum. Only
    // the time of the maximum is null, and the record number tells where it is.
    EXPECT_EQ(pt1000["valid"].toInt(), 4);
    EXPECT_EQ(pt1000["max"].toDouble(), 30.0);
    EXPECT_EQ(pt1000["max_record"].toInt(), 4);
    EXPECT_TRUE(pt1000["max_time"].isNull());
    EXPECT_EQ(channels[0]["quantity_unit"].toString(), "l");
    // Null and not 0: without two usable neighbours there is no span of time to add up, which is
    // different from nothing having flowed.
    EXPECT_TRUE(channels[0]["quantity"].isNull());

    // The flow of the demo memory's first series: the quantity's unit follows the
    // flow unit, and litres from l/min agree with litres from l/h.
    const QString demo = SaveDemo();
    // Each call runs the program again on the same series with only the flow unit changed.
    const auto flow = [&](int unit) {
        const test::QuellonRun run =
            test::RunQuellon({"series", demo, "--series", "1", "--stats", "--format=json",
                              "--language", English(), "--flow", QString::number(unit)});
        return QJsonDocument::fromJson(run.Out)["channels"][0].toObject();
    };
    // Indexed by the number given to --flow, so the order must follow the program's numbering of
    // the units: the first three give litres, the fourth cubic metres, the last three kilograms.
    const char* const units[] = {"l", "l", "l", "m\u00b3", "kg", "kg", "kg"};
    for (int unit = 0; unit < 7; ++unit) {
        const QJsonObject f = flow(unit);
        EXPECT_EQ(f["quantity_unit"].toString(), QString::fromUtf8(units[unit])) << unit;
        EXPECT_GT(f["quantity"].toDouble(), 0) << unit;
    }
    // The same water counted by way of two units. A thousandth of the quantity is allowed, because
    // the conversions and their rounding differ.
    const double perMinute = flow(1)["quantity"].toDouble();
    EXPECT_NEAR(flow(2)["quantity"].toDouble(), perMinute, perMinute * 1e-3);
}

TEST_F(SeriesCommandsTest, StatsAsTextAndCsvAndTheirErrors) {
    const QString data = Save(QStringLiteral("memory.dat"), test::SeriesImage());
    // The arguments both formats share; each run adds only what differs.
    const QStringList pressure = {"series",     data,      "--stats",    "--series", "2",
                                  "--language", English(), "--pressure", "5"};
    const test::QuellonRun csv = test::RunQuellon(pressure + QStringList{"--format", "csv"});
    ASSERT_EQ(csv.ExitCode, 0) << csv.Err.toStdString();
    // Compared as a whole, with separators, quotes and the final newline. The last two cells are
    // empty but present, so each row has as many cells as the heading.
    EXPECT_EQ(csv.Out,
              "\"Channel\";\"Unit\";\"Valid\";\"Invalid\";\"Minimum\";\"Minimum at\";\"Maximum\";"
              "\"Maximum at\";\"Mean\";\"Quantity passed\";\"Quantity unit\"\n"
              "\"Pressure\";\"mA\";\"4\";\"2\";\"4.000\";\"02/01/2013 08:01:00\";\"20.000\";"
              "\"02/01/2013 08:04:00\";\"13.875\";\"\";\"\"\n");
    // No --format gives the text table, and the separator option has to reach its numbers: 4.000
    // becomes 4,000.
    const test::QuellonRun text =
        test::RunQuellon(pressure + QStringList{"--decimal-separator", ","});
    ASSERT_EQ(text.ExitCode, 0) << text.Err.toStdString();
    const QList<QByteArray> lines = text.Out.trimmed().split('\n');
    // The headings, the one channel and the line about pauses.
    ASSERT_EQ(lines.size(), 3);
    // simplified() reduces each run of blanks to one, so the widths of the columns do not matter
    // here.
    EXPECT_EQ(lines[0].simplified(),
              "Channel Unit Valid Invalid Minimum Minimum at Maximum Maximum at Mean Quantity "
              "passed Quantity unit");
    EXPECT_EQ(lines[1].simplified(),
              "Pressure mA 4 2 4,000 02/01/2013 08:01:00 20,000 02/01/2013 08:04:00 13,875");
    EXPECT_EQ(lines[2],
              "Pauses in the records (longer than three record intervals): 0, in all 0:00");

    // The series number is proper but not in the data: 1, as with export.
    const test::QuellonRun missing =
        test::RunQuellon({"series", data, "--stats", "--series", "5", "--language", English()});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_TRUE(missing.Err.contains("has no measurement series 5")) << missing.Err.toStdString();
    // The two options need each other: statistics without a series, or a series without
    // statistics, are errors of usage.
    EXPECT_EQ(test::RunQuellon({"series", data, "--stats"}).ExitCode, 2);
    EXPECT_EQ(test::RunQuellon({"series", data, "--series", "2"}).ExitCode, 2);
}

// The archive of reads listed newest first, in text and JSON; a listed file is
// a data file as any other for the other commands.
TEST_F(SeriesCommandsTest, ReadsListsTheArchiveAndItsFilesServeTheOtherCommands) {
    // Has to be in force before the first run, since it places the archive below the test's
    // folder, where the files are then laid by hand.
    const test::DataHome dataHome(dir_.path());
    const QString folder = dir_.filePath(QStringLiteral("quellon-view/reads"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The file's name carries the moment of the read. Both files are made while the test runs, so
    // the listed 14/12/2026 09:00:00 can only come from the name.
    const QString older = folder + QStringLiteral("/2026-12-14T09-00-00.dat");
    ASSERT_TRUE(QFile::copy(SaveDemo(), older));
    const QString newer = folder + QStringLiteral("/2026-12-15T10-42-07.dat");
    // Five bytes are far too few for a memory. The damaged file has the later name, so it has to
    // be listed first, and it must not keep the other from being listed.
    QFile damaged(newer);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("short");
    damaged.close();

    const test::QuellonRun text = test::RunQuellon({"reads", "--language", English()});
    ASSERT_EQ(text.ExitCode, 0) << text.Err.toStdString();
    const QStringList lines = QString::fromUtf8(text.Out).split(u'\n', Qt::SkipEmptyParts);
    // The headings and one line for each file.
    ASSERT_EQ(lines.size(), 3) << text.Out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Read at"))) << lines[0].toStdString();
    // Where a good read has its number of series, a damaged one has the reason it cannot be read.
    EXPECT_TRUE(lines[1].startsWith(
        QStringLiteral("15/12/2026 10:42:07  The file has 5 bytes instead of 65536.")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(newer));
    // The space after the 4 keeps a number such as 40 from matching.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("14/12/2026 09:00:00  4 ")))
        << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(older));

    const test::QuellonRun json =
        test::RunQuellon({"reads", "--format", "json", "--language", English()});
    ASSERT_EQ(json.ExitCode, 0) << json.Err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(json.Out).object();
    EXPECT_EQ(root[QStringLiteral("folder")].toString(), folder);
    const QJsonArray reads = root[QStringLiteral("reads")].toArray();
    ASSERT_EQ(reads.size(), 2);
    EXPECT_EQ(reads[0][QStringLiteral("path")].toString(), newer);
    // Null, because the number of series is unknown; 0 would mean a readable memory without any.
    EXPECT_TRUE(reads[0][QStringLiteral("series")].isNull());
    EXPECT_EQ(reads[0][QStringLiteral("problem")].toString(),
              QStringLiteral("The file has 5 bytes instead of 65536."));
    EXPECT_EQ(reads[1][QStringLiteral("path")].toString(), older);
    EXPECT_EQ(reads[1][QStringLiteral("series")].toInt(), 4);
    // Only the part up to the seconds is compared, so anything after them is left open.
    EXPECT_TRUE(reads[1][QStringLiteral("moment")].toString().startsWith(
        QStringLiteral("2026-12-14T09:00:00")));
    EXPECT_EQ(reads[1][QStringLiteral("first_record")].toString(),
              QStringLiteral("2012-09-03T08:00:00"));
    EXPECT_TRUE(reads[1][QStringLiteral("problem")].isNull());

    // Takes the path from the archive as it stands, and the four series agree with the number the
    // listing gave.
    const test::QuellonRun series = test::RunQuellon({"series", older, "--format", "json"});
    ASSERT_EQ(series.ExitCode, 0) << series.Err.toStdString();
    EXPECT_EQ(
        QJsonDocument::fromJson(series.Out).object()[QStringLiteral("series")].toArray().size(), 4);
}

TEST_F(SeriesCommandsTest, PlotWritesPngSvgAndPdfAfterTheExtensionWithoutADisplay) {
    const QString demo = SaveDemo();
    const QString png = dir_.filePath("plot.png");
    // Capitals in the extension on purpose: the format has to be recognised whatever the case, as
    // with "plot.Pdf" below.
    const QString svg = dir_.filePath("plot.SVG");
    const test::QuellonRun first = test::RunQuellon(
        {"plot", demo, "--series", "2", "-o", png, "--width", "800", "--height", "500"});
    ASSERT_EQ(first.ExitCode, 0) << first.Err.toStdString();
    const QImage picture(png);
    // The size asked for is the size of the picture in pixels.
    EXPECT_EQ(picture.size(), QSize(800, 500));
    const test::QuellonRun second = test::RunQuellon(
        {"plot", demo, "--series", "3", "-o", svg, "--language", English(), "--pressure", "1"});
    ASSERT_EQ(second.ExitCode, 0) << second.Err.toStdString();
    // The contents are checked and not just the name, so a PNG written under an SVG name would
    // fail. The measuring point and the axis title with its unit show that series, language and
    // pressure unit arrived.
    const QByteArray drawing = Read(svg);
    EXPECT_TRUE(drawing.startsWith("<?xml")) << drawing.left(100).toStdString();
    EXPECT_TRUE(drawing.contains("<svg"));
    EXPECT_TRUE(drawing.contains("Druckleitung P2"));
    EXPECT_TRUE(drawing.contains("Pressure [mbar]"));

    const QString pdf = dir_.filePath("plot.Pdf");
    const test::QuellonRun third = test::RunQuellon(
        {"plot", demo, "--series", "3", "-o", pdf, "--language", English(), "--pressure", "0"});
    ASSERT_EQ(third.ExitCode, 0) << third.Err.toStdString();
    EXPECT_TRUE(Read(pdf).startsWith("%PDF-"));
    const test::PdfContent page = test::ReadPdf(pdf);
    // The other fields say something only if the PDF could be read.
    ASSERT_TRUE(page.Read);
    EXPECT_EQ(page.Pages, 1);
    EXPECT_TRUE(page.Text.contains(QStringLiteral("Druckleitung P2"))) << page.Text.toStdString();
    EXPECT_TRUE(page.Text.contains(QStringLiteral("Pressure [bar]"))) << page.Text.toStdString();
    EXPECT_TRUE(test::EveryFontEmbedded(page)) << page.Fonts.toStdString();
    // An unknown extension, none at all, and one where only the last part counts: "plot.png.txt"
    // is refused although .png occurs in it. The message has to name the possible formats, and no
    // file may appear.
    for (const char* name : {"plot.xyz", "plot", "plot.png.txt"}) {
        const test::QuellonRun refused =
            test::RunQuellon({"plot", demo, "--series", "1", "-o", dir_.filePath(name)});
        EXPECT_EQ(refused.ExitCode, 2) << name;
        EXPECT_TRUE(refused.Err.contains(".pdf")) << refused.Err.toStdString();
        EXPECT_FALSE(QFile::exists(dir_.filePath(name))) << name;
    }

    // As with export, a series the data lacks gives 1, and no empty picture is left behind.
    const test::QuellonRun missing =
        test::RunQuellon({"plot", demo, "--series", "9", "-o", dir_.filePath("none.png")});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_FALSE(QFile::exists(dir_.filePath("none.png")));
    // A plot needs both the series and the file to write; leaving out either is an error of usage.
    EXPECT_EQ(test::RunQuellon({"plot", demo, "-o", png}).ExitCode, 2);
    EXPECT_EQ(test::RunQuellon({"plot", demo, "--series", "1"}).ExitCode, 2);
}

// quellon plot draws each series whole: its time axis' labels span every valid
// moment the CSV export writes (the record numbers when there is none), and
// each value axis' labels every valid value of its lines.
TEST_F(SeriesCommandsTest, PlotShowsEveryValidMomentAndValueWithinItsAxes) {
    const QString data = Save(QStringLiteral("whole.dat"), test::WholeSeriesImage());
    const QStringList language = {"--language", English()};
    // The separator is set to a point so that the CSV's values can be read back as numbers and
    // compared with the labels.
    ASSERT_EQ(test::RunQuellon(QStringList{"export", data, "-o", dir_.filePath("all.csv"),
                                           "--decimal-separator", "."} +
                               language)
                  .ExitCode,
              0);
    const std::vector<std::string> sections =
        test::CsvSections(Read(dir_.filePath("all.csv")).toStdString());
    const std::vector<test::WholeSeriesCase> cases = test::WholeSeriesCases();
    // Section, case and series number are matched by position, so the counts have to agree.
    ASSERT_EQ(sections.size(), cases.size());
    const auto text = [](const char* section, const char* key) {
        return ReadIniStringQuietly(English(), section, key).value_or("?");
    };
    const std::map<std::string, std::string> axisOfColumn = AxisOfColumn(English());

    // n is the series number for the command; the vectors are indexed with n - 1.
    for (std::size_t n = 1; n <= cases.size(); ++n) {
        SCOPED_TRACE(cases[n - 1].Name);
        const QString svg = dir_.filePath(QStringLiteral("plot%1.svg").arg(n));
        const test::QuellonRun run = test::RunQuellon(
            QStringList{"plot", data, "--series", QString::number(n), "-o", svg} + language);
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        const QByteArray drawing = Read(svg);
        const std::vector<SvgLabel> labels = SvgLabels(drawing);
        const std::vector<AxisRun> runs = NumberRuns(labels);
        const test::CsvSeries csv = test::ReadCsvSeries(sections[n - 1], text("csv", "speed"));
        const auto [ticks, valueAxes] = AxesOf(labels);
        // Will point to the first run that belongs to a value axis. With a time axis that is the
        // first run of all, because labels with dates or times are not numbers.
        auto vertical = runs.begin();
        // Without a single valid moment the records are drawn over their numbers.
        if (std::none_of(csv.Moments.begin(), csv.Moments.end(),
                         [](const auto& m) { return m.has_value(); })) {
            EXPECT_TRUE(ticks.empty());
            // A missing moment treated as zero would appear as a date in 1970.
            EXPECT_FALSE(drawing.contains("1970"));
            EXPECT_TRUE(drawing.contains(QByteArray::fromStdString(text("system", "axis_record"))));
            // The record axis is drawn first, so its numbers are the first run. The two ASSERTs
            // guard the access to its ends.
            ASSERT_FALSE(runs.empty());
            ASSERT_FALSE(runs.front().Vertical);
            // The labels have to enclose all record numbers: for 7 records, labels from 0 to 8
            // pass and labels from 0 to 6 do not.
            EXPECT_LE(runs.front().Numbers.front(), 1);
            EXPECT_GE(runs.front().Numbers.back(), static_cast<double>(csv.Moments.size()));
            // Steps over the record axis, so that the runs left over are those of the value axes.
            ++vertical;
        } else {
            // One label alone could not span anything, and front() and back() need the list
            // filled.
            ASSERT_GE(ticks.size(), 2u);
            for (const std::optional<QDateTime>& moment : csv.Moments) {
                // Records outside the calendar have no place on the time axis and are passed over.
                if (moment) {
                    EXPECT_LE(ticks.front(), *moment);
                    EXPECT_GE(ticks.back(), *moment);
                }
            }
        }
        // Runs and titles are matched by position below, which holds only if there is one run for
        // each title.
        ASSERT_EQ(static_cast<std::size_t>(runs.end() - vertical), valueAxes.size());
        for (std::size_t c = 0; c < csv.Titles.size(); ++c) {
            SCOPED_TRACE(csv.Titles[c]);
            // Puts the title together as the plot writes it, for instance "Pressure [bar]". The
            // language file's texts are in an ANSI code page and have to be converted before they
            // can equal the SVG's.
            const QString title =
                AnsiToUnicode(axisOfColumn.at(csv.Titles[c]) + " [" + csv.Units[c] + "]");
            const auto axis = std::find(valueAxes.begin(), valueAxes.end(), title);
            ASSERT_NE(axis, valueAxes.end())
                << title.toStdString() << " among " << valueAxes.join(", ").toStdString();
            // The title's position is also the run's: the second title belongs to the second run
            // after vertical. Columns that share an axis, such as the two Pt temperatures, lead to
            // the same run, which has to hold the values of both.
            const AxisRun& ticksOfAxis = *(vertical + (axis - valueAxes.begin()));
            ASSERT_TRUE(ticksOfAxis.Vertical);
            // Values the export marks as invalid are empty here and do not have to fit the axis.
            for (const std::optional<double>& v : csv.Values[c]) {
                if (v) {
                    EXPECT_LE(ticksOfAxis.Numbers.front(), *v);
                    EXPECT_GE(ticksOfAxis.Numbers.back(), *v);
                }
            }
        }
    }
}

}  // namespace
}  // namespace quellon
