// SPDX-License-Identifier: GPL-3.0-or-later
// The whole window against the simulated instrument on a real pseudo-terminal:
// connecting, setting the clock, and reading, saving, loading and exporting data.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include "app/earlier_reads/archive_reads_model.h"
#include "app/earlier_reads/archive_reads_view.h"
#include "app/earlier_reads/earlier_reads_window.h"
#include "app/window_fixture.h"
#include "archive/read_archive.h"
#include "device/device_reader.h"
#include "files/unprivileged.h"
#include "protocol/qt_serial_port_control.h"
#include "series/series_table.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "sim/demo_memory.h"
#include "support/data_home.h"
#include "support/sim_process.h"
#include "support/sim_request_log.h"
#include "support/special_files.h"

namespace quellon::test {
namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray DemoMemory() {
    const std::vector<std::uint8_t> m = BuildDemoMemory();
    return {reinterpret_cast<const char*>(m.data()), static_cast<qsizetype>(m.size())};
}

QByteArray ImageBytes(const MainWindow& w) {
    auto& image = const_cast<MainWindow&>(w).State().DeviceImage;
    return {reinterpret_cast<const char*>(image.data()), 65536};
}

std::string Lang(const WindowFixture& f, const char* key) {
    return ReadIniStringQuietly(f.ProgramFolder() + "/language/deutsch.lng", "dialog", key)
        .value_or("?");
}

// A window whose "port" setting names the simulator's pseudo-terminal.
class WindowWithSimulator : public ::testing::Test {
protected:
    void StartWith(const QStringList& simArguments) {
        ASSERT_TRUE(sim_.Start(simArguments)) << sim_.Error().toStdString();
        f_.SetSetting("SYSTEM", "port", UnicodeToAnsi(sim_.DevicePath()));
        f_.Create(port_);
    }

    // The port outlives the window, whose session closes it at the end.
    QtSerialPortControl port_;
    SimProcess sim_;
    WindowFixture f_;
};

TEST_F(WindowWithSimulator, ConnectsShowsTheClockAndSetsIt) {
    StartWith({});
    MainWindow& w = f_.Window();
    RunTick(w);
    EXPECT_EQ(w.Session().State().ComPortNumber, 1);
    EXPECT_EQ(TextOf(w, "TXT_TIME1").size(), 8U);
    EXPECT_EQ(TextOf(w, "TXT_DATE1").size(), 10U);
    EXPECT_NE(TextOf(w, "LAB_USB_INFO").find(UnicodeToAnsi(sim_.DevicePath())), std::string::npos);
    EXPECT_FALSE(port_.IsOpen());

    w.Controls().SetClockButton->click();
    RunTick(w);
    RunTick(w);
    // The simulator's clock runs on from what was written.
    const std::string time = TextOf(w, "TXT_TIME1");
    EXPECT_TRUE(time == "07:05:09" || time == "07:05:10" || time == "07:05:11") << time;
    EXPECT_EQ(TextOf(w, "TXT_DATE1"), "03.03.2012");
    EXPECT_TRUE(f_.Dialogs.Shown.empty());
}

TEST_F(WindowWithSimulator, ReadSaveLoadAndExportRoundTrip) {
    QTemporaryDir files;
    const QString memoryFile = files.filePath(QStringLiteral("memory.dat"));
    ASSERT_TRUE(WriteAll(memoryFile, DemoMemory()));
    StartWith({QStringLiteral("--bad-crc"), QStringLiteral("7"), memoryFile});
    MainWindow& w = f_.Window();

    w.Controls().ReadButton->click();
    RunTick(w);
    ASSERT_EQ(f_.Dialogs.Texts(), std::vector<std::string>{Lang(f_, "read_ok")});
    EXPECT_EQ(ImageBytes(w), DemoMemory());
    EXPECT_TRUE(w.State().UnsavedData);
    // The title names the read, with a star while it is unsaved.
    const std::string readTitle =
        ReadIniStringQuietly(f_.ProgramFolder() + "/language/deutsch.lng", "system", "title_read")
            .value_or("?");
    EXPECT_TRUE(w.windowTitle().startsWith(
        AnsiToUnicode(readTitle).replace(QStringLiteral("%1"),
                                         QStringLiteral("03.03.2012 07:05:09")) +
        QStringLiteral("[*] ")))
        << w.windowTitle().toStdString();
    EXPECT_TRUE(w.isWindowModified());

    // The save dialog suggests a name from the read's moment in the home
    // folder at first, and the folder chosen then.
    const QString saved = files.filePath(QStringLiteral("saved.dat"));
    f_.Dialogs.Paths = {saved};
    w.Controls().SaveButton->click();
    ASSERT_FALSE(f_.Dialogs.DialogStarts.empty());
    EXPECT_TRUE(f_.Dialogs.DialogStarts.back().startsWith(
        QDir::home().filePath(QStringLiteral("2012-03-03_0705"))))
        << f_.Dialogs.DialogStarts.back().toStdString();
    EXPECT_TRUE(f_.Dialogs.DialogStarts.back().endsWith(QStringLiteral(".dat")));
    EXPECT_EQ(ReadAll(saved), DemoMemory());
    EXPECT_FALSE(w.State().UnsavedData);
    EXPECT_EQ(f_.Dialogs.Texts().back(), Lang(f_, "save_ok") + "\r\n" + saved.toStdString());
    EXPECT_EQ(w.windowTitle().section(u' ', 0, 0), QStringLiteral("saved.dat[*]"));
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_EQ(AnsiToUnicode(f_.Setting("FOLDERS", "data")), files.path());
    f_.Dialogs.Paths = {std::nullopt};
    w.Controls().SaveButton->click();
    EXPECT_EQ(f_.Dialogs.DialogStarts.back(), saved);
    f_.Dialogs.Paths = {std::nullopt};
    w.Controls().CsvExportButton->click();
    EXPECT_EQ(f_.Dialogs.DialogStarts.back(), QDir::home().filePath(QStringLiteral("saved.csv")))
        << "each kind has a folder of its own";

    QtSerialPortControl otherPort;
    WindowFixture other;
    MainWindow& second = other.Create(otherPort);
    other.Dialogs.Paths = {saved};
    second.Controls().LoadButton->click();
    EXPECT_EQ(ImageBytes(second), DemoMemory());
    EXPECT_TRUE(second.State().DataPresent);
    EXPECT_FALSE(second.State().UnsavedData);

    const QString csv = files.filePath(QStringLiteral("export.csv"));
    other.Dialogs.Paths = {csv};
    second.Controls().CsvExportEntry->trigger();
    EXPECT_EQ(other.Dialogs.Texts().back(), Lang(other, "csv_ok") + "\r\n" + csv.toStdString());
    const QByteArray exported = ReadAll(csv);
    EXPECT_TRUE(exported.startsWith("\" \";\" \";\" \";\"")) << exported.left(40).toStdString();
    EXPECT_GT(exported.count("\r\n"), 20);
}

// A stop ends that read only: the window reaches the instrument again at the
// next tick, and the next read gives the whole memory with its bars full.
TEST_F(WindowWithSimulator, ReadStopRead) {
    QTemporaryDir files;
    const QString memoryFile = files.filePath(QStringLiteral("memory.dat"));
    ASSERT_TRUE(WriteAll(memoryFile, DemoMemory()));
    StartWith({QStringLiteral("--line-baud"), QStringLiteral("115200"), memoryFile});
    MainWindow& w = f_.Window();
    const MainWindowControls& c = w.Controls();
    w.show();

    c.ReadButton->click();
    w.Session().Tick();
    ASSERT_TRUE(WaitUntil([&c] { return c.CoarseProgressBar->value() > 0; }, 60000));
    c.StopReadButton->click();
    ASSERT_TRUE(WaitUntil([&w] { return !w.Session().TickRunning(); }, 60000));
    EXPECT_EQ(f_.Dialogs.Texts(), std::vector<std::string>{Lang(f_, "read_stopped")});

    RunTick(w);
    EXPECT_EQ(w.Session().State().ComPortNumber, 1);
    EXPECT_EQ(TextOf(w, "TXT_TIME1").size(), 8U);

    std::vector<std::pair<int, int>> barsAtMessage;
    f_.Dialogs.WhileShown = [&c, &barsAtMessage](const ScriptedDialogs::Box&) {
        barsAtMessage.emplace_back(c.FineProgressBar->value() - c.FineProgressBar->maximum(),
                                   c.CoarseProgressBar->value() - c.CoarseProgressBar->maximum());
    };
    c.ReadButton->click();
    RunTick(w);
    EXPECT_EQ(f_.Dialogs.Texts().back(), Lang(f_, "read_ok"));
    EXPECT_EQ(barsAtMessage, (std::vector<std::pair<int, int>>{{0, 0}})) << "full bars";
    EXPECT_EQ(ImageBytes(w), DemoMemory());
    EXPECT_TRUE(w.State().UnsavedData);
    EXPECT_FALSE(c.StopReadButton->isVisible());
}

TEST_F(WindowWithSimulator, AReadIsArchivedAndLoadsFromEarlierReadsAsLoadDoes) {
    QTemporaryDir home;
    const DataHome dataHome(home.path());
    QTemporaryDir files;
    const QString memoryFile = files.filePath(QStringLiteral("memory.dat"));
    ASSERT_TRUE(WriteAll(memoryFile, DemoMemory()));
    StartWith({memoryFile});
    MainWindow& w = f_.Window();

    w.Controls().ReadButton->click();
    RunTick(w);
    ASSERT_EQ(f_.Dialogs.Texts(), std::vector<std::string>{Lang(f_, "read_ok")});
    const QStringList archived = DataHome::Archived(home.path());
    // Named after the PC clock's moment in UTC.
    ASSERT_EQ(archived, QStringList{ArchiveFileName(QDateTime(QDate(2012, 3, 3), QTime(7, 5, 9)))});

    // Giving up the read: the question says that it is kept.
    f_.Dialogs.Answers = {UserDialogs::Answer::No};
    w.Controls().ReadButton->click();
    EXPECT_EQ(f_.Dialogs.Texts().back(), Lang(f_, "not_saved 1") + "\r\n" +
                                             Lang(f_, "not_saved 4") + "\r\n" +
                                             Lang(f_, "not_saved 3"));

    // Other data, then the archived read chosen from the list.
    w.State().DeviceImage.fill(0x5A);
    auto* entry = w.Controls().FileMenu->findChild<QAction*>(QStringLiteral("mnu_reads"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    auto* list = w.findChild<EarlierReadsWindow*>(QStringLiteral("EarlierReads"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(WaitUntil([list] { return !list->Listing(); }, 10000));
    const QAbstractItemModel& reads = *list->Table()->model();
    const auto cell = [&reads](ReadsColumn column) {
        return reads.index(0, static_cast<int>(column)).data().toString();
    };
    ASSERT_EQ(reads.rowCount(), 1);
    EXPECT_EQ(cell(ReadsColumn::Moment), QStringLiteral("03.03.2012 07:05:09"));
    DeviceImageArray demo{};
    std::copy_n(DemoMemory().constData(), 65536, demo.begin());
    EXPECT_EQ(cell(ReadsColumn::Series).toInt(), static_cast<int>(ListSeries(demo).size()));
    EXPECT_FALSE(cell(ReadsColumn::Period).isEmpty());
    f_.Dialogs.Answers = {UserDialogs::Answer::Yes};  // discard the unsaved data
    list->findChild<QPushButton*>(QStringLiteral("reads_load"))->click();
    EXPECT_EQ(f_.Dialogs.Texts().back(), Lang(f_, "load_ok"));
    EXPECT_EQ(ImageBytes(w), DemoMemory());
    EXPECT_TRUE(w.State().DataPresent);
    EXPECT_FALSE(w.State().UnsavedData);

    const QString csv = files.filePath(QStringLiteral("export.csv"));
    f_.Dialogs.Paths = {csv};
    w.Controls().CsvExportEntry->trigger();
    EXPECT_EQ(f_.Dialogs.Texts().back(), Lang(f_, "csv_ok") + "\r\n" + csv.toStdString());
    EXPECT_GT(ReadAll(csv).count("\r\n"), 20);
    EXPECT_EQ(DataHome::Archived(home.path()), archived);
}

// A read takes what the archive holds, File > Read complete memory reads it
// all, and the log of the last read is kept and saved from the Help menu.
TEST_F(WindowWithSimulator, ReadsContinueTheArchiveAndTheLastReadsLogIsKept) {
    QTemporaryDir home;
    const DataHome dataHome(home.path());
    const QByteArray oldState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", home.filePath(QStringLiteral("state")).toLocal8Bit());
    const QString lastLog = home.filePath(QStringLiteral("state/quellon-view/last-read.log"));
    QTemporaryDir files;
    const QString memoryFile = files.filePath(QStringLiteral("memory.dat"));
    ASSERT_TRUE(WriteAll(memoryFile, DemoMemory()));
    StartWith({memoryFile});
    MainWindow& w = f_.Window();
    qputenv("XDG_STATE_HOME", oldState);

    // No read yet: nothing to save.
    w.Controls().SaveLogEntry->trigger();
    EXPECT_EQ(f_.Dialogs.Texts().back(), Lang(f_, "log_none"));

    w.Controls().ReadButton->click();
    RunTick(w);
    EXPECT_EQ(f_.Dialogs.Texts().back(), Lang(f_, "read_ok"));
    const QByteArray firstLog = ReadAll(lastLog);
    EXPECT_TRUE(firstLog.contains("protocol request  30 31 50 4C 00 10"))
        << firstLog.left(400).toStdString();

    // Continued from the archived read: the message says how many registers
    // were read and where the rest came from.
    const QString archived = home.filePath(QStringLiteral("quellon-view/reads/") +
                                           DataHome::Archived(home.path()).first());
    w.Controls().ReadEntry->trigger();
    RunTick(w);
    const std::string text = f_.Dialogs.Texts().back();
    EXPECT_EQ(text.rfind(Lang(f_, "read_ok") + "\r\n", 0), 0U) << text;
    EXPECT_NE(text.find(UnicodeToAnsi(archived)), std::string::npos) << text;
    EXPECT_EQ(text.find("%1"), std::string::npos) << text;
    EXPECT_EQ(ImageBytes(w), DemoMemory());
    EXPECT_TRUE(ReadAll(lastLog).contains("continuing"));

    // A full read, whatever the archive holds; its log replaces the one before.
    // The same bytes are not kept twice: the message names the file that holds
    // them.
    ASSERT_TRUE(w.Controls().FullReadEntry->isEnabled());
    w.Controls().FullReadEntry->trigger();
    RunTick(w);
    EXPECT_EQ(f_.Dialogs.Texts().back(), Lang(f_, "read_ok") + "\r\n" +
                                             Lang(f_, "archive_kept_before") + "\r\n" +
                                             UnicodeToAnsi(archived));
    EXPECT_EQ(DataHome::Archived(home.path()).size(), 1);
    EXPECT_EQ(ImageBytes(w), DemoMemory());
    const QByteArray fullLog = ReadAll(lastLog);
    EXPECT_TRUE(fullLog.contains("session  full read"));
    EXPECT_FALSE(fullLog.contains("continuing"));

    const QString saved = files.filePath(QStringLiteral("diagnostic.log"));
    f_.Dialogs.Paths = {saved};
    w.Controls().SaveLogEntry->trigger();
    EXPECT_EQ(f_.Dialogs.Texts().back(), Lang(f_, "log_ok"));
    EXPECT_EQ(ReadAll(saved), fullLog);
}

struct ArchiveCase {
    const char* Name;
    const char* Setting;    // of "archive"
    bool BlockedFolder;     // a file stands where the data folder should be
    const char* ExtraText;  // key of the text after "read_ok", or none
};

// Without a copy in the archive the read is as good, and the messages say so.
TEST_F(WindowWithSimulator, AReadWithoutACopyInTheArchive) {
    const ArchiveCase cases[] = {
        {"archive off", "0", false, nullptr},
        {"data folder blocked", "1", true, "archive_error"},
    };
    QTemporaryDir files;
    const QString memoryFile = files.filePath(QStringLiteral("memory.dat"));
    ASSERT_TRUE(WriteAll(memoryFile, DemoMemory()));
    ASSERT_TRUE(sim_.Start({memoryFile})) << sim_.Error().toStdString();
    for (const ArchiveCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir home;
        const QString dataHome = home.filePath(QStringLiteral("share"));
        if (c.BlockedFolder) {
            ASSERT_TRUE(WriteAll(dataHome, "a file"));
        }
        const DataHome pointed(dataHome);
        QtSerialPortControl ownPort;
        WindowFixture own;
        own.SetSetting("SYSTEM", "port", UnicodeToAnsi(sim_.DevicePath()));
        own.SetSetting("SYSTEM", "archive", c.Setting);
        MainWindow& w = own.Create(ownPort);
        w.Controls().ReadButton->click();
        RunTick(w);
        ASSERT_EQ(own.Dialogs.Shown.size(), 1U);
        const std::string& text = own.Dialogs.Shown.front().Text;
        if (c.ExtraText == nullptr) {
            EXPECT_EQ(text, Lang(own, "read_ok"));
        } else {
            EXPECT_EQ(text.rfind(Lang(own, "read_ok") + "\r\n\r\n" + Lang(own, c.ExtraText), 0), 0U)
                << text;
            EXPECT_NE(text.find(UnicodeToAnsi(dataHome)), std::string::npos) << text;
            EXPECT_EQ(own.Dialogs.Shown.front().Icon, UserDialogs::Icon::Exclamation);
        }
        EXPECT_EQ(ImageBytes(w), DemoMemory());
        EXPECT_TRUE(w.State().UnsavedData);
        EXPECT_TRUE(DataHome::Archived(dataHome).isEmpty());

        // Nothing is said to be kept when nothing is.
        own.Dialogs.Answers = {UserDialogs::Answer::No};
        w.Controls().LoadButton->click();
        EXPECT_EQ(own.Dialogs.Texts().back(),
                  Lang(own, "not_saved 1") + "\r\n" + Lang(own, "not_saved 3"));
    }
}

enum class FileCommandUnderRead { Save, Load };

// A window holding an image of 0x5A bytes that was never saved.
MainWindow& CreateWithUnsavedData(WindowFixture& f, QtSerialPortControl& port) {
    MainWindow& w = f.Create(port);
    w.State().DeviceImage.fill(0x5A);
    w.State().DataPresent = true;
    w.State().UnsavedData = true;
    w.UpdateDataCommands();
    return w;
}

// A memory without an end mark: at the emulated line speed its read takes
// about 40 s, long enough to act while it runs.
QByteArray LongMemory() {
    QByteArray memory(65536, '\x11');
    for (qsizetype i = 0; i < memory.size(); ++i) {
        memory[i] = static_cast<char>(i % 251);
    }
    return memory;
}

class WindowDuringARead : public WindowWithSimulator {
protected:
    void StartLongRead() {
        ASSERT_TRUE(files_.isValid());
        const QString memoryFile = files_.filePath(QStringLiteral("long.dat"));
        ASSERT_TRUE(WriteAll(memoryFile, LongMemory()));
        StartWith({QStringLiteral("--line-baud"), QStringLiteral("115200"),
                   QStringLiteral("--request-log"), RequestLog(), memoryFile});
        MainWindow& w = f_.Window();
        w.show();
        w.State().DeviceImage.fill(0x33);
        w.State().DataPresent = true;
        w.Controls().ReadButton->click();
        w.Session().Tick();
        // Until the read has reported registers or the tick has ended (a
        // failed read); the time only keeps a fault from hanging the test.
        const QProgressBar& progress = *w.Controls().CoarseProgressBar;
        WaitUntil([&] { return progress.value() > 0 || !w.Session().TickRunning(); }, 60000);
        ASSERT_TRUE(w.Session().ReadRunning()) << ::testing::PrintToString(f_.Dialogs.Texts());
        ASSERT_GT(progress.value(), 0);
    }
    bool PortIsFree() {
        QtSerialPortControl second;
        return second.Open(sim_.DevicePath());
    }
    QString RequestLog() const { return files_.filePath(QStringLiteral("requests.log")); }
    // What the simulator was asked for falls short of the whole memory.
    void ReadEndedShortOfTheMemory() const {
        const int requests = DataRequestsIn(RequestLog());
        EXPECT_GT(requests, 0);
        EXPECT_LT(requests, kDataRegisterCount) << "the read went on to the end of the memory";
    }

    QTemporaryDir files_;
};

// The window's thread goes on handling events while the read runs: a timer's
// beats come between the read's steps of progress. A thread held for the whole
// read would handle none before its end. How long the thread is held at most is
// measured by bench_full_read.
TEST_F(WindowDuringARead, EventsAreHandledWhileTheReadGoesOn) {
    ASSERT_NO_FATAL_FAILURE(StartLongRead());
    MainWindow& w = f_.Window();
    const QProgressBar& progress = *w.Controls().CoarseProgressBar;
    std::vector<int> progressAtBeats;  // only while the read runs
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        if (w.Session().ReadRunning()) {
            progressAtBeats.push_back(progress.value());
        }
    });
    beat.start(10);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return !progressAtBeats.empty() && progressAtBeats.back() > progressAtBeats.front();
        },
        60000));
}

TEST_F(WindowDuringARead, StopEndsTheReadKeepsTheDataAndFreesThePort) {
    ASSERT_NO_FATAL_FAILURE(StartLongRead());
    MainWindow& w = f_.Window();
    ASSERT_TRUE(w.Controls().StopReadButton->isVisible());
    w.Controls().StopReadButton->click();
    // Longer than the whole read, which a stop left unheeded would let run; how
    // soon the read ends is measured by bench_stop_read.
    ASSERT_TRUE(WaitUntil([&w] { return !w.Session().TickRunning(); }, 120000));
    ReadEndedShortOfTheMemory();

    EXPECT_EQ(f_.Dialogs.Texts(), std::vector<std::string>{Lang(f_, "read_stopped")});
    EXPECT_TRUE(std::all_of(w.State().DeviceImage.begin(), w.State().DeviceImage.end() - 1,
                            [](std::uint8_t b) { return b == 0x33; }));
    EXPECT_TRUE(w.State().DataPresent);
    EXPECT_FALSE(w.State().UnsavedData);
    EXPECT_FALSE(w.Session().State().ReadRequested);
    EXPECT_FALSE(w.Controls().StopReadButton->isVisible());
    EXPECT_TRUE(PortIsFree());
}

TEST_F(WindowDuringARead, ConfirmedCloseStopsTheReadEndsTheProgramAndFreesThePort) {
    ASSERT_NO_FATAL_FAILURE(StartLongRead());
    MainWindow& w = f_.Window();
    bool ended = false;
    w.SetProgramEnd([&ended] { ended = true; });

    f_.Dialogs.Answers = {UserDialogs::Answer::Cancel};
    w.close();
    EXPECT_TRUE(w.Session().ReadRunning()) << "No goes on reading";
    ASSERT_EQ(f_.Dialogs.Shown.size(), 1U) << "a running read is asked about";
    EXPECT_EQ(f_.Dialogs.Shown[0].Text, Lang(f_, "read_exit"));

    // The close waits for the conversation's end: the read is stopped, not
    // waited for. How long the close takes is measured by bench_stop_read.
    f_.Dialogs.Answers = {UserDialogs::Answer::Ok};
    w.close();
    EXPECT_TRUE(ended);
    ReadEndedShortOfTheMemory();
    EXPECT_TRUE(PortIsFree());
}

// A read asked for while a file dialog is open waits until the dialog has
// closed, whatever was chosen in it; from then on until the read has ended no
// data command can be used.
struct DialogUnderReadCase {
    const char* Name;
    FileCommandUnderRead Command;
    bool Chosen;  // a file chosen in the dialog, else cancelled
};

TEST_F(WindowWithSimulator, AReadAskedForUnderAFileDialogWaitsForItAndLocksTheDataCommands) {
    const DialogUnderReadCase cases[] = {
        {"save cancelled", FileCommandUnderRead::Save, false},
        {"load cancelled", FileCommandUnderRead::Load, false},
        {"save chosen", FileCommandUnderRead::Save, true},
        {"load chosen", FileCommandUnderRead::Load, true},
    };
    QTemporaryDir files;
    const QString memoryFile = files.filePath(QStringLiteral("memory.dat"));
    ASSERT_TRUE(WriteAll(memoryFile, DemoMemory()));
    const QString other = files.filePath(QStringLiteral("other.dat"));
    ASSERT_TRUE(WriteAll(other, QByteArray(65536, '\x44')));
    StartWith({memoryFile});
    MainWindow& w = f_.Window();
    const MainWindowControls& c = w.Controls();
    const auto anyEnabled = [&c] {
        return c.ReadButton->isEnabled() || c.LoadButton->isEnabled() ||
               c.SaveButton->isEnabled() || c.CsvExportButton->isEnabled() ||
               c.ReadEntry->isEnabled() || c.LoadEntry->isEnabled() || c.SaveEntry->isEnabled() ||
               c.CsvExportEntry->isEnabled() || c.ReportEntry->isEnabled();
    };
    RunTick(w);
    ASSERT_EQ(w.Session().State().ComPortNumber, 1);

    for (const DialogUnderReadCase& k : cases) {
        SCOPED_TRACE(k.Name);
        w.State().DeviceImage.fill(0x33);
        w.State().DataPresent = true;
        w.State().UnsavedData = false;
        w.UpdateDataCommands();
        const QString saved = files.filePath(QStringLiteral("saved.dat"));
        QFile::remove(saved);

        bool readStartedUnderTheDialog = true;
        f_.Dialogs.WhileFileDialogOpen = [&w, &readStartedUnderTheDialog] {
            // As when the read was asked for before and the instrument answers now.
            w.Session().RequestRead();
            RunTick(w);
            readStartedUnderTheDialog = !w.Session().State().ReadRequested;
        };
        f_.Dialogs.Paths = {k.Chosen ? std::optional<QString>(
                                           k.Command == FileCommandUnderRead::Save ? saved : other)
                                     : std::nullopt};
        f_.Dialogs.Shown.clear();
        (k.Command == FileCommandUnderRead::Save ? c.SaveButton : c.LoadButton)->click();
        f_.Dialogs.WhileFileDialogOpen = nullptr;
        EXPECT_FALSE(readStartedUnderTheDialog);
        if (k.Chosen && k.Command == FileCommandUnderRead::Save) {
            EXPECT_EQ(ReadAll(saved), QByteArray(65536, '\x33'));
        } else if (k.Chosen) {
            EXPECT_EQ(ImageBytes(w), QByteArray(65536, '\x44'));
        } else {
            EXPECT_TRUE(f_.Dialogs.Shown.empty());
        }

        // The read waits for its tick: nothing else can start meanwhile.
        EXPECT_TRUE(w.Session().ReadPending());
        EXPECT_FALSE(anyEnabled());
        EXPECT_TRUE(c.StopReadEntry->isEnabled());
        int enabledDuringTheRead = 0;
        const QMetaObject::Connection watch =
            QObject::connect(c.CoarseProgressBar, &QProgressBar::valueChanged,
                             [&] { enabledDuringTheRead += anyEnabled() ? 1 : 0; });
        f_.Dialogs.WhileShown = [&](const ScriptedDialogs::Box&) {
            enabledDuringTheRead += anyEnabled() ? 1 : 0;
        };
        RunTick(w);
        QObject::disconnect(watch);
        f_.Dialogs.WhileShown = nullptr;
        // A read after the first one may also name the archived read it continued.
        EXPECT_TRUE(f_.Dialogs.Texts().back().starts_with(Lang(f_, "read_ok")));
        EXPECT_EQ(enabledDuringTheRead, 0);
        EXPECT_EQ(ImageBytes(w), DemoMemory());
        EXPECT_TRUE(c.ReadButton->isEnabled());
        EXPECT_TRUE(c.SaveEntry->isEnabled());
        EXPECT_TRUE(c.ReportEntry->isEnabled());
        EXPECT_FALSE(c.StopReadEntry->isEnabled());
    }
}

TEST(WindowDataFiles, RefusedOverwriteFailedSaveAndShortFileChangeNothing) {
    QtSerialPortControl port;
    WindowFixture f;
    MainWindow& w = CreateWithUnsavedData(f, port);
    QTemporaryDir files;

    const QString existing = files.filePath(QStringLiteral("old.dat"));
    ASSERT_TRUE(WriteAll(existing, "old contents"));
    f.Dialogs.Paths = {existing};
    f.Dialogs.Answers = {UserDialogs::Answer::No};
    w.Controls().SaveButton->click();
    ASSERT_FALSE(f.Dialogs.Shown.empty());
    EXPECT_EQ(ReadAll(existing), QByteArray("old contents"));
    EXPECT_EQ(f.Dialogs.Shown.back().Text, Lang(f, "file_exist"));
    EXPECT_TRUE(w.State().UnsavedData);

    f.Dialogs.Paths = {files.filePath(QStringLiteral("no/such/folder/new.dat"))};
    w.Controls().SaveButton->click();
    EXPECT_EQ(f.Dialogs.Shown.back().Text.rfind(Lang(f, "write_error"), 0), 0U);
    EXPECT_TRUE(w.State().UnsavedData);
    EXPECT_TRUE(w.Controls().SaveButton->isEnabled());

    // A disk that fills up while saving keeps the old file as it was.
    {
        const FileSizeLimit fullDisk(1000);
        f.Dialogs.Paths = {existing};
        f.Dialogs.Answers = {UserDialogs::Answer::Yes};
        w.Controls().SaveButton->click();
    }
    EXPECT_EQ(f.Dialogs.Shown.back().Text.rfind(Lang(f, "write_error"), 0), 0U);
    EXPECT_TRUE(f.Dialogs.Shown.back().Text.ends_with("\r\n" + Lang(f, "reason_no_space")));
    EXPECT_EQ(ReadAll(existing), QByteArray("old contents"));
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.dat")});
    EXPECT_TRUE(w.State().UnsavedData);

    const QString shortFile = files.filePath(QStringLiteral("short.dat"));
    ASSERT_TRUE(WriteAll(shortFile, QByteArray(65535, '\0')));
    f.Dialogs.Paths = {shortFile};
    f.Dialogs.Answers = {UserDialogs::Answer::Yes};  // discard the unsaved data
    w.Controls().LoadButton->click();
    EXPECT_EQ(f.Dialogs.Shown.back().Text.rfind(Lang(f, "short_file"), 0), 0U);
    EXPECT_EQ(w.State().DeviceImage[100], 0x5A);
    EXPECT_TRUE(w.State().UnsavedData);

    // A cancelled dialog leaves everything as it was and the commands enabled.
    f.Dialogs.Paths = {std::nullopt};
    w.Controls().LoadButton->click();
    EXPECT_TRUE(w.Controls().LoadButton->isEnabled());
    EXPECT_EQ(w.State().DeviceImage[100], 0x5A);
}

enum class FileCommand { Load, Save, CsvExport };

struct WindowFileCase {
    const char* Name;
    FileCommand Command;
    // Makes the file in the folder; nullopt when this system cannot (root needed).
    std::function<MadePath(const QString& folder)> Make;
    const char* Key;        // of the message shown
    const char* ReasonKey;  // of the line after the file's name
    const char* Size = "";  // put into that line for a file of the wrong size
};

void PrintTo(const WindowFileCase& c, std::ostream* os) {
    *os << c.Name;
}

MadePath Fifo(const QString& folder) {
    return PathIf(MakeFifo(folder + "/fifo"), folder + "/fifo");
}

class WindowRefusedFiles : public ::testing::TestWithParam<WindowFileCase> {};

// A load never blocks on a FIFO nor reads a device without end, a save never
// replaces a device or FIFO; the image, the flags and the files stay as they were.
TEST_P(WindowRefusedFiles, MessageAndNothingChanged) {
    const WindowFileCase& c = GetParam();
    QTemporaryDir files;
    const std::optional<QString> path = c.Make(files.path());
    if (!path) {
        GTEST_SKIP() << "this system does not let the test make the file (root needed)";
    }
    QtSerialPortControl port;
    WindowFixture f;
    MainWindow& w = CreateWithUnsavedData(f, port);
    const auto before = FolderSnapshot(files.path());

    f.Dialogs.Paths = {*path};
    f.Dialogs.Answers = {UserDialogs::Answer::Yes};  // discard, or overwrite
    switch (c.Command) {
        case FileCommand::Load:
            w.Controls().LoadButton->click();
            break;
        case FileCommand::Save:
            w.Controls().SaveButton->click();
            break;
        case FileCommand::CsvExport:
            w.Controls().CsvExportButton->click();
            break;
    }

    // The reason is in the window's language (German here), as the rest of the message.
    std::string reason = Lang(f, c.ReasonKey);
    if (const auto at = reason.find("%1"); at != std::string::npos) {
        reason.replace(at, 2, c.Size);
    }
    ASSERT_FALSE(f.Dialogs.Shown.empty());
    EXPECT_EQ(f.Dialogs.Shown.back().Text,
              Lang(f, c.Key) + "\r\n" + UnicodeToAnsi(*path) + "\r\n" + reason);
    const std::vector<std::string> texts = f.Dialogs.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), Lang(f, "file_exist")), 0)
        << "nobody is asked to replace what is refused anyway";
    EXPECT_EQ(ImageBytes(w), QByteArray(65536, '\x5A'));
    EXPECT_TRUE(w.State().UnsavedData);
    EXPECT_TRUE(w.State().DataPresent);
    EXPECT_TRUE(w.Controls().LoadButton->isEnabled());
    EXPECT_EQ(FolderSnapshot(files.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WindowRefusedFiles,
    ::testing::Values(
        WindowFileCase{"LoadEmpty", FileCommand::Load,
                       [](const QString& d) { return FileOfSize(d + "/file.dat", 0); },
                       "short_file", "reason_size", "0"},
        WindowFileCase{"LoadOneByteShort", FileCommand::Load,
                       [](const QString& d) { return FileOfSize(d + "/file.dat", 65535); },
                       "short_file", "reason_size", "65535"},
        WindowFileCase{"LoadOneByteLong", FileCommand::Load,
                       [](const QString& d) { return FileOfSize(d + "/file.dat", 65537); },
                       "short_file", "reason_size", "65537"},
        WindowFileCase{"LoadFifoWithoutWriter", FileCommand::Load, Fifo, "short_file",
                       "reason_not_regular"},
        WindowFileCase{"LoadDevZero", FileCommand::Load,
                       [](const QString&) { return PathIf(true, "/dev/zero"); }, "short_file",
                       "reason_not_regular"},
        WindowFileCase{"LoadFolder", FileCommand::Load,
                       [](const QString& d) { return PathIf(QDir(d).mkdir("sub"), d + "/sub"); },
                       "short_file", "reason_folder"},
        WindowFileCase{"LoadMissingFile", FileCommand::Load,
                       [](const QString& d) { return PathIf(true, d + "/missing.dat"); },
                       "read_error", "reason_missing"},
        WindowFileCase{"SaveIntoFifo", FileCommand::Save, Fifo, "write_error",
                       "reason_not_regular"},
        WindowFileCase{"SaveOverACopyOfDevNull", FileCommand::Save,
                       [](const QString& d) {
                           return MakeCharDevice(d + "/null", 3)
                                      ? std::optional<QString>(d + "/null")
                                      : std::nullopt;
                       },
                       "write_error", "reason_not_regular"},
        WindowFileCase{"SaveIntoAMissingFolder", FileCommand::Save,
                       [](const QString& d) { return PathIf(true, d + "/no/such/new.dat"); },
                       "write_error", "reason_missing"},
        WindowFileCase{"CsvExportIntoFifo", FileCommand::CsvExport, Fifo, "write_error",
                       "reason_not_regular"}),
    [](const auto& p) { return std::string(p.param.Name); });

}  // namespace
}  // namespace quellon::test
