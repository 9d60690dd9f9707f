// SPDX-License-Identifier: GPL-3.0-or-later
// The windows in a German desktop session: Qt has set the C library's locale
// from the environment, and every number the windows show or export is the one
// they show under "C".
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

#include <QAction>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTableWidget>
#include <QTemporaryDir>

#include "app/series_browser/series_browser_window.h"
#include "app/window_fixture.h"
#include "files/data_file.h"
#include "settings/ansi_text.h"
#include "sim/demo_memory.h"
#include "support/fake_instrument_port.h"
#include "support/users_locale.h"

namespace quellon::test {
namespace {

// Cells by the place they are found at ("csv 12:5", "series 2 statistics 0:4").
using Cells = std::vector<std::pair<std::string, std::string>>;

void AddTable(Cells& cells, const std::string& name, const QTableWidget& table) {
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < table.columnCount(); ++column) {
            const QTableWidgetItem* item = table.item(row, column);
            cells.emplace_back(name + ' ' + std::to_string(row) + ':' + std::to_string(column),
                               item != nullptr ? UnicodeToAnsi(item->text()) : "<none>");
        }
    }
}

void AddCsv(Cells& cells, const QByteArray& csv) {
    const QList<QByteArray> lines = csv.split('\n');
    for (qsizetype line = 0; line < lines.size(); ++line) {
        const QList<QByteArray> fields = lines[line].split(';');
        for (qsizetype field = 0; field < fields.size(); ++field) {
            cells.emplace_back("csv " + std::to_string(line + 1) + ':' + std::to_string(field + 1),
                               fields[field].toStdString());
        }
    }
}

// The main window with the demo memory loaded: its CSV export, and the series
// browser's table and the statistics of each series in it, all with a comma.
Cells WindowOutputs() {
    QTemporaryDir dir;
    const std::vector<std::uint8_t> memory = BuildDemoMemory();
    DeviceImageArray image{};
    image.fill(255);
    std::copy(memory.begin(), memory.end(), image.begin());
    const QString data = dir.filePath(QStringLiteral("demo.dat"));
    EXPECT_TRUE(SaveDataFile(data, image).Ok);

    FakeInstrumentPort port;
    WindowFixture f;
    f.SetSetting("SYSTEM", "language", "1");  // English
    MainWindow& w = f.Create(port);
    w.SetDecimalPoint([] { return QStringLiteral(","); });
    const QString csv = dir.filePath(QStringLiteral("export.csv"));
    f.Dialogs.Paths = {data, csv};
    w.LoadDataFile();
    w.ExportCsv();
    Cells cells;
    QFile written(csv);
    EXPECT_TRUE(written.open(QIODevice::ReadOnly));
    AddCsv(cells, written.readAll());

    w.findChild<QAction*>(QStringLiteral("mnu_series"))->trigger();
    auto* browser = w.findChild<SeriesBrowserWindow*>();
    EXPECT_NE(browser, nullptr);
    if (browser == nullptr) {
        return cells;
    }
    browser->resize(1200, 700);
    AddTable(cells, "series table", *browser->Table());
    for (int series = 1; series <= browser->Table()->rowCount(); ++series) {
        browser->SelectSeries(series);
        AddTable(cells, "series " + std::to_string(series) + " statistics", *browser->Statistics());
    }
    return cells;
}

TEST(WindowsInAGermanSession, ShowAndExportTheNumbersTheyDoUnderC) {
    const Cells plain = WindowOutputs();
    ASSERT_GT(plain.size(), 100U);
    // Every category German, as Qt's setlocale(LC_ALL, "") sets them in a
    // session with LANG or LC_ALL=de_DE.UTF-8.
    const UsersLocale german(QStringLiteral("de_DE.UTF-8"), LC_ALL);
    ASSERT_TRUE(german.IsSet()) << "localedef could not make de_DE.UTF-8";
    const Cells inGerman = WindowOutputs();
    ASSERT_EQ(inGerman.size(), plain.size());
    int differing = 0;
    std::string first;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (inGerman[i].second != plain[i].second && ++differing <= 5) {
            first +=
                plain[i].first + ": " + plain[i].second + " became " + inGerman[i].second + '\n';
        }
    }
    EXPECT_EQ(differing, 0) << first;
    // What is compared holds the numbers, with the window's comma: the first
    // flow value of the export and the first series' least flow.
    const auto at = [&plain](const std::string& place) {
        const auto cell = std::find_if(plain.begin(), plain.end(),
                                       [&place](const auto& c) { return c.first == place; });
        return cell != plain.end() ? cell->second : "<none>";
    };
    EXPECT_EQ(at("csv 11:5"), "\"17,790\"");
    EXPECT_EQ(at("series 1 statistics 0:4"), "15,590");
}

}  // namespace
}  // namespace quellon::test
