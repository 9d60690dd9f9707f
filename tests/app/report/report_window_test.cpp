// SPDX-License-Identifier: GPL-3.0-or-later
// The report made in the window: from the series browser over the shown range,
// written as a PDF or printed, and the shown range exported as CSV.
#include <gtest/gtest.h>

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>

#include "app/main_window/main_window.h"
#include "app/report/window_report.h"
#include "app/series_browser/series_browser_window.h"
#include "app/window_fixture.h"
#include "archive/read_sidecar.h"
#include "export/csv_export.h"
#include "export/section_range.h"
#include "files/data_file.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"
#include "sim/demo_memory.h"
#include "support/data_home.h"
#include "support/fake_instrument_port.h"
#include "support/pdf_tools.h"
#include "support/scripted_dialogs.h"
#include "support/scripted_report_dialogs.h"

namespace quellon::test {
namespace {

// Each test sets a scripted form or path, starts a report or CSV export, then reads the written
// file back and looks for the expected text. The browser and print tests share a fixture whose
// service callbacks read and write one job, so what a report keeps can be checked afterwards. The
// main window test works through the menu action and loads data files before asking for reports.
// The answer for a dialog has to be in place before the call that opens it.
DeviceImageArray DemoImage() {
    const std::vector<std::uint8_t> memory = BuildDemoMemory();
    DeviceImageArray image{};
    // Filled before the copy, so bytes past the end of the demo memory stay at 255.
    image.fill(255);
    std::copy(memory.begin(), memory.end(), image.begin());
    return image;
}

QString English() {
    return qEnvironmentVariable("QUELLON_BIN_DIR") + QStringLiteral("/language/english.lng");
}

// QTableWidget gives a null item for a cell that was never set; the placeholder then makes the
// text comparison fail readably instead of crashing.
QString Cell(const QTableWidget& table, int row, int column) {
    const QTableWidgetItem* item = table.item(row, column);
    return item != nullptr ? item->text() : QStringLiteral("<none>");
}

// Members are built in the order they are declared: dialogs_ comes before ini_, which takes it in
// its initializer. GoogleTest makes a new fixture for each test, so settings, job and output
// directory never carry over.
class ReportWindowTest : public ::testing::Test {
protected:
    ReportWindowTest() {
        reports_.Form =
            ReportForm{{QStringLiteral("Kessel & Rohr GmbH"), {QStringLiteral("Hauptstr. 1")}},
                       {QString::fromUtf8("B\u00e4ckerei M\u00fcller"),
                        QStringLiteral("Keller"),
                        QStringLiteral("A. Tech"),
                        {}},
                       false,
                       ReportForm::Output::Pdf};
        // Holds pointers to the members above, and both lambdas go to job_: the first hands the
        // kept job out, the second replaces it.
        services_ = {&ini_,
                     &dialogs_,
                     &reports_,
                     dir_.filePath(QStringLiteral("settings.ini")),
                     [this] { return job_; },
                     [this](const JobDetails& job) { job_ = job; }};
    }

    ScriptedDialogs dialogs_;
    IniAccess ini_{dialogs_};
    ScriptedReportDialogs reports_;
    QTemporaryDir dir_;
    JobDetails job_;
    WindowReportServices services_;
};

// Zoomed to ten minutes of the demo's first series (a record every 20 s from
// 08:00:00), the browser's report and CSV hold those records only.
TEST_F(ReportWindowTest, BrowserReportAndCsvFollowTheZoom) {
    // The last callback passes the browser's data straight to MakeWindowReport, so the test runs
    // the real path from window to PDF.
    SeriesBrowserWindow browser(
        {&ini_, &dialogs_, [] { return '.'; },
         [this](const WindowReportData& data) { MakeWindowReport(services_, data); }},
        nullptr);
    browser.SetUnits({1, 0, 1, 0});
    browser.SetLanguage(English());
    browser.SetImage(DemoImage(), StandardFlowSensorTables());
    browser.SelectSeries(1);
    browser.resize(1200, 700);
    browser.show();
    auto* time =
        qobject_cast<QDateTimeAxis*>(browser.ChartView()->chart()->axes(Qt::Horizontal).front());
    ASSERT_NE(time, nullptr);
    // Setting the axis range stands for the zoom. It comes before the minimum is read from the
    // table, so that cell already describes the ten minutes.
    time->setRange(QDateTime(QDate(2012, 9, 3), QTime(8, 10)),
                   QDateTime(QDate(2012, 9, 3), QTime(8, 20)));
    const QString minimum = Cell(*browser.Statistics(), 0, 4);
    const QString pdf = dir_.filePath(QStringLiteral("zoomed.pdf"));
    dialogs_.Paths = {pdf};
    browser.MakeReport();
    // Comparing the whole list also proves that no second message was shown.
    ASSERT_EQ(dialogs_.Texts(), std::vector<std::string>{"The report has been saved."});
    const PdfContent report = ReadPdf(pdf);
    ASSERT_TRUE(report.Read);
    EXPECT_TRUE(
        report.Text.contains(QStringLiteral("03/09/2012 08:10:00 \u2013 03/09/2012 08:20:00")))
        << report.Text.toStdString();
    // Both ends count: 600 s at one record every 20 s is 30 steps, hence 31 records. The full
    // series of 180 records lasts an hour.
    EXPECT_TRUE(report.Text.contains(QStringLiteral("31 of 180")));
    EXPECT_TRUE(report.Text.contains(minimum)) << minimum.toStdString();
    EXPECT_TRUE(report.Text.contains(QStringLiteral("Kessel & Rohr GmbH")));
    EXPECT_TRUE(report.Text.contains(QString::fromUtf8("B\u00e4ckerei M\u00fcller")));
    // The job reached job_ through the setter in services_, while the company header below went to
    // the settings file.
    EXPECT_EQ(job_.Customer, QString::fromUtf8("B\u00e4ckerei M\u00fcller"))
        << "kept with the data";
    EXPECT_EQ(LoadCompanyHeader(services_.SettingsFile).Name, "Kessel & Rohr GmbH");

    // The shown range as CSV: the whole section's record rows of those ten minutes.
    const QString csvPath = dir_.filePath(QStringLiteral("zoomed.csv"));
    dialogs_.Paths = {csvPath};
    browser.ExportShownRange();
    // Opened without the text flag, so line endings are compared exactly as written.
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    ValueOptions options;
    // Must match the units given to the browser above, or the expected values would differ from
    // the exported ones.
    options.Units = {1, 0, 1, 0};
    const LanguageTexts texts(ini_, English());
    const std::string section = BuildSeriesCsv(DemoImage(), 1, options, texts);
    // The expected file is built independently: the full section is made first, rows within the
    // range are marked, and the section is cut down to them.
    const std::vector<bool> chosen = RecordsBetween(ReadCsvSeries(section, "Flow velocity"),
                                                    QDateTime(QDate(2012, 9, 3), QTime(8, 10)),
                                                    QDateTime(QDate(2012, 9, 3), QTime(8, 20)));
    EXPECT_EQ(std::count(chosen.begin(), chosen.end(), true), 31);
    EXPECT_EQ(csv.readAll().toStdString(), SectionOfRecords(section, chosen));

    // A cancelled form writes nothing and asks nothing more; the next report works.
    reports_.Form.reset();
    // A path is still offered, so a report that ignored the cancelled form would leave this file
    // behind.
    dialogs_.Paths = {dir_.filePath(QStringLiteral("never.pdf"))};
    browser.MakeReport();
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("never.pdf"))));
    EXPECT_EQ(reports_.Initial.back().Job.Customer, job_.Customer) << "the form shows the job kept";
}

TEST_F(ReportWindowTest, PrintsThroughThePrintPathToAPdfPrinter) {
    const DeviceImageArray image = DemoImage();
    const QString printed = dir_.filePath(QStringLiteral("printed.pdf"));
    reports_.Form->Destination = ReportForm::Output::Print;
    reports_.PrintTo = printed;
    // The data holds the address of the local image, which therefore has to outlive both calls
    // below.
    WindowReportData data{&image, StandardFlowSensorTables(), English(), {1, 0, 1, 0}, ',', {}, {},
                          {}};
    MakeWindowReport(services_, data);
    // Unlike saving a PDF, printing ends without a message.
    EXPECT_TRUE(dialogs_.Shown.empty());
    const PdfContent report = ReadPdf(printed);
    ASSERT_TRUE(report.Read);
    EXPECT_GE(report.Pages, 2);
    EXPECT_TRUE(report.Text.contains(QStringLiteral("Heizung Vorlauf")))
        << report.Text.toStdString();
    // QString::arg replaces both markers, as they have the same number: with 3 pages the text
    // sought is "Page 3 of 3".
    EXPECT_TRUE(report.Text.contains(QStringLiteral("Page %1 of %1").arg(report.Pages)));

    // A cancelled print dialog says nothing; printing again works.
    QFile::remove(printed);
    // The earlier output was removed first, so the file check below can only find something this
    // cancelled run wrote.
    reports_.PrintTo.reset();
    MakeWindowReport(services_, data);
    EXPECT_TRUE(dialogs_.Shown.empty());
    EXPECT_FALSE(QFile::exists(printed));
    reports_.PrintTo = printed;
    MakeWindowReport(services_, data);
    EXPECT_TRUE(ReadPdf(printed).Read);
}

// File → Report on the main window: enabled with the data, every series; the
// job of a read loaded from the archive is kept beside it and comes back with
// it, that of a file elsewhere only for the run.
TEST(ReportInMainWindow, KeepsTheJobBesideTheArchivedReadItBelongsTo) {
    // Locals are destroyed in reverse order, so the window goes before the port and the data
    // directory it works with.
    QTemporaryDir home;
    const DataHome dataHome(home.path());
    FakeInstrumentPort port;
    WindowFixture f;
    MainWindow& window = f.Create(port);
    auto* entry = window.findChild<QAction*>(QStringLiteral("mnu_report"));
    ASSERT_NE(entry, nullptr);
    const QList<QAction*> menu = window.Controls().FileMenu->actions();
    // An entry missing from the menu would give -1, which can't equal the right side, as that is
    // at least 0.
    EXPECT_EQ(menu.indexOf(entry),
              menu.indexOf(window.findChild<QAction*>(QStringLiteral("mnu_series"))) + 1);
    EXPECT_FALSE(entry->isEnabled());

    const QString archived =
        home.filePath(QStringLiteral("quellon-view/reads/2012-09-03T10-00-00.dat"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(archived).path()));
    ASSERT_TRUE(SaveDataFile(archived, DemoImage()).Ok);
    f.Dialogs.Paths = {archived};
    window.LoadDataFile();
    EXPECT_TRUE(entry->isEnabled());

    const QString pdf = home.filePath(QStringLiteral("job.pdf"));
    f.Reports.Form =
        ReportForm{{}, {QStringLiteral("Kunde & Co"), {}, {}, {}}, true, ReportForm::Output::Pdf};
    // The same list answers the open and the save dialog, so it is set again before each step.
    f.Dialogs.Paths = {pdf};
    entry->trigger();
    EXPECT_TRUE(entry->isEnabled()) << "enabled again after the report";
    const PdfContent report = ReadPdf(pdf);
    ASSERT_TRUE(report.Read);
    EXPECT_TRUE(report.Text.contains(QStringLiteral("Kunde & Co")));
    // Read back from disk, beside the archived file, not from the window's memory.
    EXPECT_EQ(ReadJobDetails(archived).Customer, "Kunde & Co");

    // Another file, elsewhere: its job is not written beside it.
    const QString elsewhere = home.filePath(QStringLiteral("copy.dat"));
    ASSERT_TRUE(SaveDataFile(elsewhere, DemoImage()).Ok);
    f.Dialogs.Paths = {elsewhere};
    window.LoadDataFile();
    // Changes only the scripted answer. Initial records what the form was opened with, so the next
    // check still sees the job held before this answer.
    f.Reports.Form->Job.Customer = QStringLiteral("Nur heute");
    f.Dialogs.Paths = {pdf};
    entry->trigger();
    EXPECT_EQ(f.Reports.Initial.back().Job.Customer, "") << "no job kept with that file";
    EXPECT_FALSE(QFile::exists(JobDetailsPath(elsewhere)));
    // The second report on the same file shows the answer of the first, though no job file exists
    // for it.
    f.Dialogs.Paths = {pdf};
    entry->trigger();
    EXPECT_EQ(f.Reports.Initial.back().Job.Customer, "Nur heute") << "kept for the run";

    // Back to the archived read: its job comes back with it.
    f.Dialogs.Paths = {archived};
    // Loading replaces the job held in memory: "Nur heute" gives way to the one stored beside the
    // archived read.
    window.LoadDataFile();
    f.Dialogs.Paths = {pdf};
    entry->trigger();
    EXPECT_EQ(f.Reports.Initial.back().Job.Customer, "Kunde & Co");
}

}  // namespace
}  // namespace quellon::test
