// SPDX-License-Identifier: GPL-3.0-or-later
// The Earlier reads: searching the archive, sorting, the measuring points
// across reads, the layout kept, and files in the folder that are no reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/earlier_reads/archive_reads_model.h"
#include "app/earlier_reads/archive_reads_view.h"
#include "app/earlier_reads/earlier_reads_window.h"
#include "app/earlier_reads/measuring_points_view.h"
#include "app/series_browser/series_browser_window.h"
#include "app/window_fixture.h"
#include "archive/read_archive.h"
#include "archive/read_sidecar.h"
#include "device/image_builder.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "support/data_home.h"
#include "support/fake_instrument_port.h"

namespace quellon::test {
namespace {

// A series of one current channel, `records` records a minute apart from
// 08:00 of the day.
BlockSpec Series(const std::string& point, int day, int month, int year, int records = 3) {
    BlockSpec b;
    b.MeasuringPoint = point;
    b.ValueCount = 1;
    b.ChannelMask = 0x80;
    for (int i = 0; i < records; ++i) {
        b.Records.push_back({PackTimeStamp(day, month, year, 8, i, 0), {4.0f + float(i)}});
    }
    return b;
}

// Three archived reads: A and C share the measuring point "Ruecklauf Nord";
// A has job fields and an adapter; C has ten series, the shared one second.
struct Archive {
    QString A, B, C;
    QDateTime MomentA{QDate(2026, 3, 14), QTime(10, 0, 0), Qt::UTC};
    QDateTime MomentB{QDate(2026, 3, 20), QTime(9, 0, 0), Qt::UTC};
    QDateTime MomentC{QDate(2025, 12, 28), QTime(15, 0, 0), Qt::UTC};
};

QString Archived(const DeviceImageArray& image, const QDateTime& moment) {
    const ArchiveResult result = ArchiveRead(ReadArchiveFolder(), image, moment);
    EXPECT_EQ(result.Status, ArchiveStatus::Stored);
    return result.Path;
}

Archive MakeArchive() {
    Archive a;
    a.A = Archived(ImageBuilder()
                       .Add(Series("Vorlauf Nord", 14, 3, 2026))
                       .Add(Series("Ruecklauf Nord", 14, 3, 2026))
                       .Image(),
                   a.MomentA);
    EXPECT_TRUE(
        WriteJobDetails(a.A, {QStringLiteral("Stadtwerke Nord"), QStringLiteral("Heizwerk 2"),
                              QStringLiteral("Meier"), QStringLiteral("<b>Pumpe</b> laut")})
            .Ok);
    EXPECT_TRUE(
        WriteInstrumentDetails(a.A, {QStringLiteral("FT4XK2A9"), QStringLiteral("USB <-> Serial")})
            .Ok);
    a.B = Archived(ImageBuilder().Add(Series("Ruecklauf Sued", 20, 3, 2026)).Image(), a.MomentB);
    EXPECT_TRUE(WriteJobDetails(a.B, {QStringLiteral("Klinikum West"), {}, {}, {}}).Ok);
    ImageBuilder c;
    c.Add(Series("Kessel", 28, 12, 2025)).Add(Series("Ruecklauf Nord", 28, 12, 2025, 5));
    for (int n = 1; n <= 8; ++n) {
        c.Add(Series("Pumpe " + std::to_string(n), 29, 12, 2025));
    }
    a.C = Archived(c.Image(), a.MomentC);
    return a;
}

// A read's moment as the list shows it in German.
QString Shown(const QDateTime& moment) {
    return moment.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString Cell(const QAbstractItemView& view, int row, ReadsColumn column) {
    return view.model()->index(row, static_cast<int>(column)).data().toString();
}

// The moments of the rows the list shows, top to bottom.
QStringList ShownMoments(const QAbstractItemView& view) {
    QStringList moments;
    for (int r = 0; r < view.model()->rowCount(); ++r) {
        moments << Cell(view, r, ReadsColumn::Moment);
    }
    return moments;
}

class EarlierReads : public ::testing::Test {
protected:
    EarlierReads() : dataHome_(home_.path()) {}

    // The window from the File menu, its listing done.
    EarlierReadsWindow& Open() {
        MainWindow& w = f_.Window();
        w.Controls().FileMenu->findChild<QAction*>(QStringLiteral("mnu_reads"))->trigger();
        auto* list = w.findChild<EarlierReadsWindow*>(QStringLiteral("EarlierReads"));
        EXPECT_NE(list, nullptr);
        EXPECT_TRUE(list->Listing());
        EXPECT_TRUE(WaitUntil([list] { return !list->Listing(); }, 10000));
        return *list;
    }

    void Type(EarlierReadsWindow& list, const QString& text) {
        list.SearchField()->clear();
        QTest::keyClicks(list.SearchField(), text);
    }

    std::string Lang(const char* section, const char* key) const {
        return ReadIniStringQuietly(f_.ProgramFolder() + "/language/deutsch.lng", section, key)
            .value_or("?");
    }

    QTemporaryDir home_;
    DataHome dataHome_;
    FakeInstrumentPort port_;
    WindowFixture f_;
};

// Each search leaves the reads it matches; Enter then loads the one left as
// Load does.
TEST_F(EarlierReads, TheSearchLeavesTheMatchingReadsAndEnterLoadsTheOneLeft) {
    const Archive archive = MakeArchive();
    f_.Create(port_);
    EarlierReadsWindow& list = Open();
    const QString a = Shown(archive.MomentA), b = Shown(archive.MomentB),
                  c = Shown(archive.MomentC);
    ASSERT_EQ(ShownMoments(*list.Table()), (QStringList{b, a, c}));
    EXPECT_EQ(Cell(*list.Table(), 1, ReadsColumn::Instrument), QStringLiteral("FT4XK2A9"));
    EXPECT_EQ(Cell(*list.Table(), 1, ReadsColumn::Customer), QStringLiteral("Stadtwerke Nord"));
    EXPECT_EQ(Cell(*list.Table(), 1, ReadsColumn::Site), QStringLiteral("Heizwerk 2"));
    EXPECT_EQ(Cell(*list.Table(), 1, ReadsColumn::Period),
              QStringLiteral("14.03.2026 08:00:00 \u2013 08:02:00"));
    EXPECT_EQ(Cell(*list.Table(), 2, ReadsColumn::Period),
              QStringLiteral("28.12.2025 \u2013 29.12.2025"));
    EXPECT_EQ(Cell(*list.Table(), 2, ReadsColumn::Points),
              QStringLiteral("Kessel, Ruecklauf Nord, Pumpe 1, +7"));
    // Every point in the tooltip; the job's remarks shown as written.
    const QModelIndex points = list.Table()->model()->index(2, int(ReadsColumn::Points));
    EXPECT_TRUE(points.data(Qt::ToolTipRole).toString().contains(QStringLiteral("Pumpe 8")));
    const QModelIndex site = list.Table()->model()->index(1, int(ReadsColumn::Site));
    EXPECT_TRUE(site.data(Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("&lt;b&gt;Pumpe&lt;/b&gt; laut")));

    const struct {
        const char* Search;
        QStringList Left;
    } cases[] = {
        {"nord", {a, c}},
        {"Ruecklauf  NORD", {a, c}},  // words in any case, blanks between them
        {"stadtwerke", {a}},          // customer
        {"heizwerk", {a}},            // site
        {"meier", {a}},               // technician
        {"ft4xk2", {a}},              // the adapter's serial number
        {"20.03.2026", {b}},          // a date as the list writes it
        {"2025-12-29", {c}},          // and in ISO 8601
        {"klinikum sued", {b}},       // words found in different fields
        {"nord klinikum", {}},
    };
    for (const auto& test : cases) {
        Type(list, QString::fromUtf8(test.Search));
        EXPECT_EQ(ShownMoments(*list.Table()), test.Left) << test.Search;
    }
    Type(list, QStringLiteral("stadtwerke"));
    EXPECT_EQ(UnicodeToAnsi(list.findChild<QLabel*>(QStringLiteral("reads_status"))->text()),
              "Auslesungen: 1 von 3");
    QTest::keyClick(list.SearchField(), Qt::Key_Return);
    EXPECT_EQ(f_.Dialogs.Texts().back(), Lang("dialog", "load_ok"));
    EXPECT_EQ(f_.Window().State().ArchivedFile, archive.A);
    EXPECT_EQ(f_.Window().State().ReadMoment, archive.MomentA.toLocalTime());

    // Show in folder hands the archive's folder to the file manager.
    std::vector<QUrl> opened;
    list.SetUrlOpener([&opened](const QUrl& url) {
        opened.push_back(url);
        return false;
    });
    list.findChild<QPushButton*>(QStringLiteral("reads_show_folder"))->click();
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(ReadArchiveFolder())});
    EXPECT_EQ(f_.Dialogs.Texts().back(),
              Lang("dialog", "folder_error") + "\r\n" + UnicodeToAnsi(ReadArchiveFolder()));
}

// The second tab: each measuring point once, its series from every read
// newest first; the one chosen is loaded and shown in the series browser.
TEST_F(EarlierReads, AMeasuringPointsSeriesOpensInTheSeriesBrowser) {
    const Archive archive = MakeArchive();
    f_.Create(port_);
    EarlierReadsWindow& list = Open();
    list.Tabs()->setCurrentIndex(1);
    MeasuringPointsView& points = *list.Points();
    const QAbstractItemModel& shown = *points.model();
    ASSERT_EQ(shown.rowCount(), 12);  // 2 + 1 + 10 points, one of them in two reads
    EXPECT_EQ(shown.index(0, 0).data().toString(), QStringLiteral("Kessel"));

    auto* showSeries = list.findChild<QPushButton*>(QStringLiteral("reads_show_series"));
    EXPECT_TRUE(showSeries->isVisible());
    EXPECT_FALSE(list.findChild<QPushButton*>(QStringLiteral("reads_load"))->isVisible());
    EXPECT_FALSE(showSeries->isEnabled());
    Type(list, QStringLiteral("ruecklauf nord"));
    ASSERT_EQ(shown.rowCount(), 1);
    const QModelIndex point = shown.index(0, 0);
    EXPECT_EQ(point.data().toString(), QStringLiteral("Ruecklauf Nord"));
    ASSERT_EQ(shown.rowCount(point), 2);
    EXPECT_TRUE(points.isExpanded(point));
    EXPECT_EQ(shown.index(0, int(PointsColumn::Moment), point).data().toString(),
              Shown(archive.MomentA));
    EXPECT_EQ(shown.index(1, int(PointsColumn::Moment), point).data().toString(),
              Shown(archive.MomentC));
    EXPECT_EQ(shown.index(1, int(PointsColumn::Records), point).data().toString(),
              QStringLiteral("5"));
    EXPECT_EQ(shown.index(1, int(PointsColumn::Number), point).data().toString(),
              QStringLiteral("2"));

    points.setCurrentIndex(shown.index(1, 0, point));
    ASSERT_TRUE(showSeries->isEnabled());
    showSeries->click();
    EXPECT_EQ(f_.Window().State().ArchivedFile, archive.C);
    auto* browser = f_.Window().findChild<SeriesBrowserWindow*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(browser->SelectedSeries(), 2);

    // A date of one read leaves only that read's series of the point.
    Type(list, QStringLiteral("ruecklauf 14.03.2026"));
    ASSERT_EQ(shown.rowCount(), 1);
    EXPECT_EQ(shown.rowCount(shown.index(0, 0)), 1);
}

// A click on a heading sorts by its column, again the other way round:
// moments by time, counts as numbers, texts as texts.
TEST_F(EarlierReads, AClickOnAHeadingSortsByItsColumn) {
    const Archive archive = MakeArchive();
    f_.Create(port_);
    EarlierReadsWindow& list = Open();
    const QString a = Shown(archive.MomentA), b = Shown(archive.MomentB),
                  c = Shown(archive.MomentC);
    QHeaderView& header = *list.Table()->horizontalHeader();
    const auto click = [&](ReadsColumn column) {
        const int x =
            header.sectionViewportPosition(int(column)) + header.sectionSize(int(column)) / 2;
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, QPoint(x, header.height() / 2));
    };
    const struct {
        ReadsColumn Column;
        QStringList Ascending;
    } cases[] = {
        {ReadsColumn::Moment, {c, a, b}},      // as text 14.03. < 20.03. < 28.12.2025
        {ReadsColumn::Series, {b, a, c}},      // 1, 2, 10; as text 10 < 2
        {ReadsColumn::Period, {c, a, b}},      // by the first record
        {ReadsColumn::Customer, {c, b, a}},    // none, Klinikum, Stadtwerke
        {ReadsColumn::Instrument, {b, c, a}},  // none twice in the order listed
    };
    for (const auto& test : cases) {
        click(test.Column);
        if (header.sortIndicatorOrder() == Qt::DescendingOrder) {
            click(test.Column);
        }
        EXPECT_EQ(header.sortIndicatorSection(), int(test.Column));
        EXPECT_EQ(ShownMoments(*list.Table()), test.Ascending) << int(test.Column);
        click(test.Column);
        QStringList descending = test.Ascending;
        std::reverse(descending.begin(), descending.end());
        if (test.Column != ReadsColumn::Instrument) {  // ties keep their order
            EXPECT_EQ(ShownMoments(*list.Table()), descending) << int(test.Column);
        }
    }
}

// The size and the columns' widths the user gave the window are there again
// when it is opened after the program was started anew.
TEST_F(EarlierReads, TheWindowsSizeAndColumnWidthsSurviveReopening) {
    MakeArchive();
    f_.Create(port_);
    EarlierReadsWindow& list = Open();
    list.resize(900, 380);
    list.Table()->horizontalHeader()->resizeSection(int(ReadsColumn::Points), 333);
    list.Points()->header()->resizeSection(int(PointsColumn::Point), 210);
    list.close();
    EXPECT_EQ(f_.Setting("WINDOWS", "reads_size"), "900 380");

    f_.Create(port_);  // a new main window: the program started anew
    EarlierReadsWindow& again = Open();
    EXPECT_EQ(again.size(), QSize(900, 380));
    EXPECT_EQ(again.Table()->horizontalHeader()->sectionSize(int(ReadsColumn::Points)), 333);
    EXPECT_EQ(again.Points()->header()->sectionSize(int(PointsColumn::Point)), 210);

    // A damaged value is not used: the columns are fitted to the reads.
    again.close();
    f_.SetSetting("WINDOWS", "reads_widths", "1 2 x");
    f_.Create(port_);
    EarlierReadsWindow& fitted = Open();
    EXPECT_NE(fitted.Table()->horizontalHeader()->sectionSize(int(ReadsColumn::Points)), 333);
    EXPECT_GT(fitted.Table()->horizontalHeader()->sectionSize(int(ReadsColumn::Moment)), 60);
    // Fitted, a column holds its cells, those of the series below the folded
    // measuring points too.
    const MeasuringPointsView& points = *fitted.Points();
    const QModelIndex firstPoint = points.model()->index(0, 0);
    ASSERT_FALSE(points.isExpanded(firstPoint));
    for (const PointsColumn column : {PointsColumn::Moment, PointsColumn::Period}) {
        const QModelIndex cell = points.model()->index(0, int(column), firstPoint);
        EXPECT_GE(points.header()->sectionSize(int(column)), points.sizeHintForIndex(cell).width())
            << int(column);
    }
}

// Files in the folder that are no data files are listed with what is wrong
// with them and cannot be loaded; the list goes on past them.
TEST_F(EarlierReads, FilesThatAreNoReadsAreListedWithTheirProblem) {
    const QString good = Archived(ImageBuilder().Add(Series("Kessel", 1, 2, 2026)).Image(),
                                  QDateTime(QDate(2026, 2, 1), QTime(9, 0), Qt::UTC));
    const QString folder = ReadArchiveFolder();
    const auto write = [&folder](const char* name, const QByteArray& bytes) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const struct {
        const char* Name;
        QByteArray Bytes;
        std::string Problem;  // empty: a data file, which loads
        const char* Series;   // how many it lists, where that is known
    } cases[] = {
        {"2026-01-05T10-00-00Z.dat", QByteArray(100, 'x'), "Die Datei hat 100 Bytes statt 65536.",
         ""},
        {"2026-01-06T10-00-00Z.dat", QByteArray(65537, 0), "Die Datei hat 65537 Bytes statt 65536.",
         ""},
        {"2026-01-07T10-00-00Z.dat", QByteArray(65536, 0), "", "0"},
        {"2026-01-08T10-00-00Z.dat", QByteArray(65536, '\xDA'), "", nullptr},  // markers only
    };
    for (const auto& test : cases) {
        write(test.Name, test.Bytes);
    }
    // A job file that holds no JSON loses nothing else.
    write("2026-02-01T09-00-00Z.json", QByteArray("{\"job\": [1, 2"));
    f_.Create(port_);
    EarlierReadsWindow& list = Open();
    const ArchiveReadsView& table = *list.Table();
    ASSERT_EQ(table.model()->rowCount(), 5);
    EXPECT_EQ(Cell(table, 0, ReadsColumn::Points), QStringLiteral("Kessel"));
    auto* load = list.findChild<QPushButton*>(QStringLiteral("reads_load"));
    for (int r = 1; r < 5; ++r) {
        const auto& test = cases[4 - r];
        list.Table()->selectRow(r);
        if (test.Problem.empty()) {
            if (test.Series != nullptr) {
                EXPECT_EQ(Cell(table, r, ReadsColumn::Series), QLatin1String(test.Series));
            }
            EXPECT_TRUE(load->isEnabled()) << test.Name;
        } else {
            EXPECT_EQ(UnicodeToAnsi(Cell(table, r, ReadsColumn::Points)), test.Problem);
            EXPECT_TRUE(Cell(table, r, ReadsColumn::Series).isEmpty());
            EXPECT_FALSE(load->isEnabled()) << test.Name;
        }
    }
    list.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(list.Points()->model()->index(0, 0).data().toString(), QStringLiteral("Kessel"));
    Type(list, QStringLiteral("2026-01-05"));  // a damaged file is found by its moment
    EXPECT_EQ(list.Points()->model()->rowCount(), 0);
    list.Tabs()->setCurrentIndex(0);
    EXPECT_EQ(table.model()->rowCount(), 1);
}

}  // namespace
}  // namespace quellon::test
