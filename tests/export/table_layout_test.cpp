// SPDX-License-Identifier: GPL-3.0-or-later
// quellon export --layout table read as analysis tools read it: Python's csv
// module and a plain float() under a German locale.
#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "export/section_range.h"
#include "export/series_image.h"
#include "export/whole_series_cases.h"
#include "files/data_file.h"
#include "settings/ansi_text.h"
#include "sim/demo_memory.h"
#include "support/quellon_run.h"
#include "support/users_locale.h"

namespace quellon {
namespace {

// Every data row of the table as Python reads it: the series number, the
// record number, the moment and each column's float() or None for an empty cell.
constexpr const char* kReader = R"(
import csv, json, locale, sys
locale.setlocale(locale.LC_ALL, "de_DE.UTF-8")
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f))
out = {"heading": rows[0], "rows": []}
for row in rows[1:]:
    out["rows"].append([int(row[0]), row[1], int(row[2]), row[3]] +
                       [float(c) if c != "" else None for c in row[4:]])
print(json.dumps(out))
)";

DeviceImageArray DemoImage() {
    const std::vector<std::uint8_t> memory = BuildDemoMemory();
    DeviceImageArray image{};
    image.fill(255);
    std::copy(memory.begin(), memory.end(), image.begin());
    return image;
}

// German as a desktop sets it, the locale made with localedef (LOCPATH), since
// build machines have none: Python's setlocale fails without it.
QProcessEnvironment German() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LOCPATH"), test::UsersLocaleFolder(QStringLiteral("de_DE.UTF-8")));
    env.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    return env;
}

QByteArray RunGerman(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setProcessEnvironment(German());
    p.start(program, arguments);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// The table's column of the export's value column k: its title with the unit
// the unit row names ("Flow [l/min]"). The unit row names five channels at
// most; a later one is found by its title alone.
qsizetype ColumnOf(const QJsonArray& heading, const test::CsvSeries& cells, std::size_t k) {
    const QString title = AnsiToUnicode(cells.Titles[k]);
    const QString unit = AnsiToUnicode(cells.Units[k]);
    for (qsizetype c = 4; c < heading.size(); ++c) {
        const QString h = heading[c].toString();
        if (unit.isEmpty() ? h == title || h.startsWith(title + QStringLiteral(" ["))
                           : h == QStringLiteral("%1 [%2]").arg(title, unit)) {
            return c;
        }
    }
    return -1;
}

TEST(TableLayout, PythonReadsEveryValidValueOfTheByteExactExport) {
    ASSERT_FALSE(test::UsersLocaleFolder(QStringLiteral("de_DE.UTF-8")).isEmpty())
        << "localedef could not make de_DE.UTF-8";
    QTemporaryDir dir;
    const QString english =
        qEnvironmentVariable("QUELLON_BIN_DIR") + QStringLiteral("/language/english.lng");
    const DeviceImageArray images[] = {DemoImage(), test::SeriesImage(), test::WholeSeriesImage()};
    for (std::size_t i = 0; i < std::size(images); ++i) {
        SCOPED_TRACE(i);
        const QString data = dir.filePath(QStringLiteral("%1.dat").arg(i));
        ASSERT_TRUE(SaveDataFile(data, images[i]).Ok);
        const QString table = dir.filePath(QStringLiteral("%1.table.csv").arg(i));
        RunGerman(test::QuellonProgram(),
                  {"export", data, "--layout", "table", "-o", table, "--language", english});
        // The byte-exact export in the same locale: decimal commas.
        const std::string exact =
            RunGerman(test::QuellonProgram(), {"export", data, "-o", "-", "--language", english})
                .toStdString();
        ASSERT_NE(exact.find(','), std::string::npos);
        const QJsonObject read =
            QJsonDocument::fromJson(RunGerman(QStringLiteral("python3"), {"-c", kReader, table}))
                .object();
        const QJsonArray heading = read["heading"].toArray();
        const QJsonArray rows = read["rows"].toArray();
        qsizetype row = 0;
        const std::vector<std::string> sections = test::CsvSections(exact);
        for (std::size_t s = 0; s < sections.size(); ++s) {
            std::string section = sections[s];
            std::replace(section.begin(), section.end(), ',', '.');
            const test::CsvSeries cells = test::ReadCsvSeries(section, "Flow velocity");
            for (std::size_t r = 0; r < cells.Moments.size(); ++r, ++row) {
                ASSERT_LT(row, rows.size());
                const QJsonArray line = rows[row].toArray();
                EXPECT_EQ(line[0].toInt(), static_cast<int>(s + 1));
                EXPECT_EQ(line[2].toInt(), static_cast<int>(r + 1));
                EXPECT_EQ(line[3].toString(),
                          cells.Moments[r] ? cells.Moments[r]->toString(Qt::ISODate) : QString());
                for (std::size_t k = 0; k < cells.Titles.size(); ++k) {
                    const qsizetype column = ColumnOf(heading, cells, k);
                    const std::string title = cells.Titles[k];
                    ASSERT_GE(column, 4) << title;
                    const QJsonValue value = line[column];
                    if (cells.Values[k][r]) {
                        EXPECT_EQ(value.toDouble(), *cells.Values[k][r]) << title;
                    } else {
                        EXPECT_TRUE(value.isNull()) << title;
                    }
                }
            }
        }
        EXPECT_EQ(row, rows.size()) << "one row per record";
    }
}

}  // namespace
}  // namespace quellon
