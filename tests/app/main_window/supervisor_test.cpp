// SPDX-License-Identifier: GPL-3.0-or-later
// The supervisor's tick: adapter discovery over fake sysfs trees, the status
// panel, the instrument's clock, the requests and setting the clock.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "app/window_fixture.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "support/fake_instrument_port.h"

namespace quellon::test {
namespace {

// Runs the supervisor's tick against a fake sysfs tree and a fake instrument port, then checks the
// window's labels, the session state, the dialogs and the requests the port logged. A test
// prepares the port's registers, the device tree and the settings, creates the window on them and
// runs one or more ticks. The tree decides which COM port is tried; the port's registers, silences
// and refusals decide how the exchange goes. The port is declared before the fixture, so it
// outlives it. A time is packed one part to a byte: 12:30:45 is 0x0C1E2D.
constexpr std::uint32_t kTime = 12 * 65536 + 30 * 256 + 45;  // 12:30:45
// Day, month and years since 2000, the day in the highest of the three bytes: 7, 9 and 12 pack to
// 0x07090C, which the window shows as 07.09.2012.
constexpr std::uint32_t kDate = 7 * 65536 + 9 * 256 + 12;    // 07.09.2012

// The expected texts come from the German language file, so rewording it breaks no test. A missing
// key gives "?" and not an empty string, because a search for an empty string succeeds in every
// status text.
std::string Lang(const WindowFixture& f, const char* section, const char* key) {
    return ReadIniStringQuietly(f.ProgramFolder() + "/language/deutsch.lng", section, key)
        .value_or("?");
}

// Converted to ANSI bytes so that the panel's text can be compared directly with what Lang
// returns.
std::string Status(const MainWindow& w) {
    return UnicodeToAnsi(w.Controls().StatusPanel->text());
}

QColor StatusColour(const MainWindow& w) {
    return w.Controls().StatusPanel->palette().color(QPalette::WindowText);
}

// Registers 5 and 6 hold the time and the date; a tick needs an answer to both before it counts
// the instrument as connected.
FakeInstrumentPort AnsweringInstrument() {
    FakeInstrumentPort port;
    port.Registers[5] = kTime;
    port.Registers[6] = kDate;
    return port;
}

// The port number is one above the tty number: Adapter(2) is expected as COM3. Passing
// std::nullopt makes a device without a product string, which discovery does not accept as an
// adapter.
FakeUsbSerialDevice Adapter(int tty, std::optional<std::string> product = "Hydrix Handmessgeraet") {
    FakeUsbSerialDevice d;
    d.TtyNumber = tty;
    d.Product = std::move(product);
    return d;
}

// An ExpectedPort of 0 stands for no connection. PortOpens set to false blocks COM1 only, so such
// a case must put its adapter at tty 0.
struct DiscoveryCase {
    const char* Name;
    FakeSysfsTree Tree;
    bool PortOpens;
    int ExpectedPort;
};

// Each case gets its own port and window, so no port remembered from one case can leak into the
// next. With adapters at tty 3 and tty 1 the expected port is 2: the order in which the case names
// them does not count, and tty 1 is listed first.
TEST(Supervisor, EachDiscoveryCaseSetsPortStatusColourAndInstrumentClock) {
    FakeUsbSerialDevice otherDriver = Adapter(0);
    otherDriver.Driver = "pl2303";
    FakeUsbSerialDevice noNode = Adapter(0);
    noNode.DeviceNode = false;
    const std::vector<DiscoveryCase> cases = {
        {"no driver", {false, {Adapter(0)}}, true, 0},
        {"no device", {true, {}}, true, 0},
        {"adapter found and answering", {true, {Adapter(2)}}, true, 3},
        {"factory description", {true, {Adapter(0, "FT232R USB UART")}}, true, 1},
        {"another description only", {true, {Adapter(0, "USB-Serial Controller")}}, true, 0},
        {"no product string", {true, {Adapter(0, std::nullopt)}}, true, 0},
        {"two matching adapters: the first listed", {true, {Adapter(3), Adapter(1)}}, true, 2},
        {"adapter that cannot be opened", {true, {otherDriver}}, true, 0},
        {"port query without a port", {true, {noNode}}, true, 0},
        {"port that cannot be opened", {true, {Adapter(0)}}, false, 0},
    };
    for (const DiscoveryCase& k : cases) {
        SCOPED_TRACE(k.Name);
        FakeInstrumentPort port = AnsweringInstrument();
        WindowFixture f(k.Tree);
        if (!k.PortOpens) {
            port.Unopenable.insert(QStringLiteral("COM1"));
        }
        MainWindow& w = f.Create(port);
        RunTick(w);
        EXPECT_EQ(w.Session().State().ComPortNumber, k.ExpectedPort);
        const std::string status = Status(w);
        if (k.ExpectedPort > 0) {
            EXPECT_EQ(StatusColour(w), QColor(0, 255, 0));
            EXPECT_NE(
                status.find(Lang(f, "usb", "virtual_port") + "  " + std::to_string(k.ExpectedPort)),
                std::string::npos);
            EXPECT_EQ(TextOf(w, "TXT_TIME1"), "12:30:45");
            EXPECT_EQ(TextOf(w, "TXT_DATE1"), "07.09.2012");
            // The port is opened for the tick and closed again at its end, so the log of opened
            // ports is what shows which one was used.
            EXPECT_FALSE(port.IsOpen());
            EXPECT_EQ(port.Opened.back(), QStringLiteral("COM%1").arg(k.ExpectedPort));
        } else {
            EXPECT_EQ(StatusColour(w), QColor(255, 0, 0));
            EXPECT_NE(status.find(Lang(f, "usb", "no_connect")), std::string::npos);
            EXPECT_TRUE(TextOf(w, "TXT_TIME1").empty());
        }
        // A failure to open is reported with its reason in the status panel; as the next check
        // shows, discovery raises no dialog in any case.
        if (!k.PortOpens) {
            EXPECT_NE(status.find("Permission denied"), std::string::npos);
        }
        EXPECT_TRUE(f.Dialogs.Shown.empty());
    }
}

TEST(Supervisor, WithoutDriverThePanelShowsZeroVersionsNoPortAndThePcClock) {
    FakeInstrumentPort port;
    WindowFixture f({false, {}});
    MainWindow& w = f.Create(port);
    RunTick(w);
    EXPECT_EQ(Status(w),
              "\nLibary-Version 'D2XX.DLL' - 0.00.00\nDriver-Version 'D2XX.DLL' - 0.00.00\n\n" +
                  Lang(f, "usb", "virtual_port") + " -\n" + Lang(f, "usb", "no_connect") + "\n");
    EXPECT_EQ(TextOf(w, "TXT_TIME"), "07:05:09");
    EXPECT_EQ(TextOf(w, "TXT_DATE"), "03.03.2012");
    EXPECT_TRUE(w.SupervisorTimer().isActive());
}

TEST(Supervisor, ConnectedPanelNamesTheAdapterAndTheVersions) {
    FakeInstrumentPort port = AnsweringInstrument();
    WindowFixture f({true, {Adapter(4)}});
    MainWindow& w = f.Create(port);
    RunTick(w);
    const std::string status = Status(w);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. It
    // ends before the driver's version number, which is left unchecked.
    EXPECT_EQ(
        status.rfind("\nLibary-Version 'D2XX.DLL' - 1.00.00\nDriver-Version 'D2XX.DLL' - ", 0), 0U)
        << status;
    EXPECT_NE(
        status.find(Lang(f, "usb", "device") + " Hydrix Handmessgeraet\n" +
                    Lang(f, "usb", "virtual_port") + "  5\n\n" + Lang(f, "usb", "connect") + "\n"),
        std::string::npos)
        << status;
    // Registers 5 and 6 were polled, each once.
    ASSERT_EQ(port.Requests.size(), 2U);
    EXPECT_EQ(port.Requests[0].Reg, 5);
    EXPECT_EQ(port.Requests[1].Reg, 6);
}

// A device with this description alone leads to no port, as the discovery cases show. Here the
// port is still 1 after the swap because the tick falls back on the port that answered before.
TEST(Supervisor, PortOfAnEarlierTickIsTriedWhenOnlyAnotherDeviceIsListed) {
    FakeInstrumentPort port = AnsweringInstrument();
    WindowFixture f({true, {Adapter(0)}});
    MainWindow& w = f.Create(port);
    RunTick(w);
    ASSERT_EQ(w.Session().State().ComPortNumber, 1);

    ASSERT_TRUE(f.Sysfs.RemoveDevice(0));
    ASSERT_TRUE(f.Sysfs.AddDevice(Adapter(0, "USB-Serial Controller")));
    RunTick(w);
    EXPECT_EQ(w.Session().State().ComPortNumber, 1);
    EXPECT_EQ(StatusColour(w), QColor(0, 255, 0));

    // One unanswered time poll drops the remembered port. Once the instrument answers again the
    // port stays 0, since the listed device does not match and there is no earlier port left to
    // try.
    port.Silent = {5};
    RunTick(w);
    EXPECT_EQ(w.Session().State().ComPortNumber, 0);
    port.Silent.clear();
    RunTick(w);
    EXPECT_EQ(w.Session().State().ComPortNumber, 0);
}

// The time arrives but must not be shown: both labels stay empty until the date has been answered
// too, and the port is closed although the exchange failed.
TEST(Supervisor, TimeAnsweredButDateNotCountsAsNotConnected) {
    FakeInstrumentPort port = AnsweringInstrument();
    WindowFixture f({true, {Adapter(0)}});
    port.Silent = {6};
    MainWindow& w = f.Create(port);
    RunTick(w);
    EXPECT_EQ(w.Session().State().ComPortNumber, 0);
    EXPECT_TRUE(TextOf(w, "TXT_TIME1").empty());
    EXPECT_TRUE(TextOf(w, "TXT_DATE1").empty());
    EXPECT_EQ(StatusColour(w), QColor(255, 0, 0));
    EXPECT_FALSE(port.IsOpen());
}

// The first tick finds no adapter, so it sends nothing and leaves both requests pending; the
// second finds one and serves both. The read is clicked before the clock, which shows that the
// order of service does not follow the order of the clicks.
TEST(Supervisor, RequestsWaitForTheInstrumentAndRunClockFirst) {
    FakeInstrumentPort port = AnsweringInstrument();
    WindowFixture f({true, {}});
    for (std::uint16_t r = 16; r <= 20; ++r) {
        port.Registers[r] = 0xFFFFFFFF;
    }
    MainWindow& w = f.Create(port);
    w.Controls().ReadButton->click();
    w.Controls().SetClockButton->click();
    RunTick(w);
    EXPECT_TRUE(port.Requests.empty());
    EXPECT_TRUE(w.Session().State().ReadRequested);
    EXPECT_TRUE(w.Session().State().SetTimeRequested);
    // The waiting read says so and can be stopped.
    EXPECT_TRUE(w.Controls().ReadWaitingLabel->isVisibleTo(&w));
    EXPECT_TRUE(w.Controls().StopReadButton->isVisibleTo(&w));
    EXPECT_EQ(UnicodeToAnsi(w.Controls().ReadWaitingLabel->text()),
              Lang(f, "system", "lab_waiting"));

    ASSERT_TRUE(f.Sysfs.AddDevice(Adapter(0)));
    RunTick(w);
    EXPECT_FALSE(w.Controls().ReadWaitingLabel->isVisibleTo(&w));
    EXPECT_FALSE(w.Controls().StopReadButton->isVisibleTo(&w));
    EXPECT_FALSE(w.Session().State().ReadRequested);
    EXPECT_FALSE(w.Session().State().SetTimeRequested);
    std::vector<std::pair<std::uint8_t, std::uint16_t>> order;
    for (const auto& r : port.Requests) {
        order.emplace_back(r.Command, r.Reg);
    }
    // 'P' reads a register and 'p' writes one. The clock is polled, then time and date are
    // written, and only then does the memory read start at register 16. With every register
    // holding all ones it ends after five, at register 20.
    const std::vector<std::pair<std::uint8_t, std::uint16_t>> expected = {
        {'P', 5},  {'P', 6},  {'p', 5},  {'p', 6}, {'P', 16},
        {'P', 17}, {'P', 18}, {'P', 19}, {'P', 20}};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(w.State().DataPresent);
    EXPECT_TRUE(w.State().UnsavedData);
    ASSERT_EQ(f.Dialogs.Shown.size(), 1U);
    EXPECT_EQ(f.Dialogs.Shown[0].Text, Lang(f, "dialog", "read_ok"));
    EXPECT_TRUE(w.Controls().CsvExportButton->isEnabled());
}

TEST(Supervisor, SetDeviceClockWritesThePcClockAsShown) {
    FakeInstrumentPort port = AnsweringInstrument();
    WindowFixture f({true, {Adapter(0)}});
    MainWindow& w = f.Create(port);
    w.Session().RequestSetClock();
    RunTick(w);

    // Bytes 4 to 9 of a write request hold the register number and then the value, each with its
    // highest byte first. 07:05:09 goes to register 5 as 00 07 05 09, and 03.03.2012 to register 6
    // as 00 03 03 0C.
    std::vector<std::vector<std::uint8_t>> writes;
    for (const auto& r : port.Requests) {
        if (r.Command == 'p') {
            writes.emplace_back(r.Bytes.begin() + 4, r.Bytes.begin() + 10);
        }
    }
    const std::vector<std::vector<std::uint8_t>> expected = {{0x00, 0x05, 0x00, 0x07, 0x05, 0x09},
                                                             {0x00, 0x06, 0x00, 0x03, 0x03, 0x0C}};
    EXPECT_EQ(writes, expected);
    // The instrument's labels already show the written clock within the same tick, not the
    // 12:30:45 polled at its start.
    EXPECT_EQ(TextOf(w, "TXT_TIME1"), "07:05:09");
    EXPECT_EQ(TextOf(w, "TXT_DATE1"), "03.03.2012");
    EXPECT_FALSE(w.Controls().FineProgressBar->isVisibleTo(&w));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(f.Dialogs.Shown.empty());
}

// The time write is sent five times before the tick gives up with a single dialog. The date is
// then not attempted, and the request is dropped, so the next tick does not repeat it by itself.
TEST(Supervisor, RefusedTimeWriteShowsTheErrorAndWritesNoDate) {
    FakeInstrumentPort port = AnsweringInstrument();
    WindowFixture f({true, {Adapter(0)}});
    port.WriteAckErrors[5] = 5;
    MainWindow& w = f.Create(port);
    w.Session().RequestSetClock();
    RunTick(w);

    int timeWrites = 0;
    for (const auto& r : port.Requests) {
        EXPECT_FALSE(r.Command == 'p' && r.Reg == 6);
        timeWrites += (r.Command == 'p' && r.Reg == 5) ? 1 : 0;
    }
    EXPECT_EQ(timeWrites, 5);
    ASSERT_EQ(f.Dialogs.Shown.size(), 1U);
    EXPECT_EQ(f.Dialogs.Shown[0].Text,
              Lang(f, "dialog", "con_error") + "\r\n\r\n" + Lang(f, "dialog", "con_refused"));
    EXPECT_EQ(f.Dialogs.Shown[0].Title, Lang(f, "dialog", "con_error_header"));
    EXPECT_EQ(f.Dialogs.Shown[0].Icon, UserDialogs::Icon::Critical);
    EXPECT_FALSE(w.Session().State().SetTimeRequested);
    EXPECT_TRUE(port.IsOpen());  // left for the next tick to close
}

// Registers 16 to 24 answer and 25 stays silent, so nine registers have arrived when the read
// fails. None of their bytes may reach the image, which still holds the 7s from before: a partial
// read must not overwrite data already present.
TEST(Supervisor, ReadThatBreaksOffKeepsTheImageAndTheFlags) {
    FakeInstrumentPort port = AnsweringInstrument();
    WindowFixture f({true, {Adapter(0)}});
    for (std::uint16_t r = 16; r < 25; ++r) {
        port.Registers[r] = 0x11223344;
    }
    port.Silent = {25};  // the tenth register
    MainWindow& w = f.Create(port);
    w.State().DeviceImage.fill(7);
    w.State().DataPresent = true;
    w.Session().RequestRead();
    RunTick(w);

    ASSERT_EQ(f.Dialogs.Shown.size(), 1U);
    EXPECT_EQ(f.Dialogs.Shown[0].Text,
              Lang(f, "dialog", "con_error") + "\r\n\r\n" + Lang(f, "dialog", "con_no_answer"));
    EXPECT_TRUE(w.State().DataPresent);
    EXPECT_FALSE(w.State().UnsavedData);
    EXPECT_TRUE(std::all_of(w.State().DeviceImage.begin(), w.State().DeviceImage.end() - 1,
                            [](std::uint8_t b) { return b == 7; }));
    EXPECT_FALSE(w.Session().State().ReadRequested);
    EXPECT_FALSE(w.Controls().CoarseProgressBar->isVisibleTo(&w));
}

// The zero timer fires only when events are processed, so the close arrives from inside the
// running tick. The tick must then finish without starting the supervisor's timer again, as it
// would at the end of an ordinary tick.
TEST(Supervisor, ClosingConfirmedDuringAReadStopsTheSupervisor) {
    FakeInstrumentPort port = AnsweringInstrument();
    WindowFixture f({true, {Adapter(0)}});
    for (std::uint16_t r = 16; r <= 20; ++r) {
        port.Registers[r] = 0xFFFFFFFF;
    }
    MainWindow& w = f.Create(port);
    w.show();
    w.State().UnsavedData = true;
    w.Session().RequestRead();
    f.Dialogs.Answers = {UserDialogs::Answer::Ok};  // leave despite the unsaved data
    // Delivered while the read waits for its first answer.
    QTimer::singleShot(0, &w, [&w] { w.close(); });
    RunTick(w);
    EXPECT_TRUE(w.ProgramEnded());
    EXPECT_FALSE(w.SupervisorTimer().isActive());
}

// Save and Load stay clickable while the tick polls the clock; they must not
// start a second tick, nor a read, nor the timer of a tick that is running.
TEST(Supervisor, SaveAndLoadDuringAClockPollStartNoSecondTick) {
    FakeInstrumentPort port = AnsweringInstrument();
    // The delay keeps the tick waiting for its answer, so that both clicks below fall within it.
    port.AnswerDelayMs = 100;
    WindowFixture f({true, {Adapter(0)}});
    MainWindow& w = f.Create(port);
    w.State().DeviceImage.fill(0x21);
    w.State().DataPresent = true;
    // The flag above was set by hand, so the commands are updated to match; a click on a disabled
    // button would do nothing.
    w.UpdateDataCommands();
    QTemporaryDir files;
    const QString file = files.filePath(QStringLiteral("during.dat"));

    w.Session().Tick();
    ASSERT_TRUE(w.Session().TickRunning());
    f.Dialogs.Paths = {file};
    w.Controls().SaveButton->click();
    // The load takes the file the save has just written, so this step depends on the save having
    // succeeded.
    f.Dialogs.Paths = {file};
    w.Controls().LoadButton->click();
    EXPECT_TRUE(w.Session().TickRunning());
    EXPECT_FALSE(w.SupervisorTimer().isActive()) << "a running tick's timer was started";
    ASSERT_TRUE(WaitUntil([&w] { return !w.Session().TickRunning(); }, 10000));

    EXPECT_EQ(f.Dialogs.Texts(),
              (std::vector<std::string>{Lang(f, "dialog", "save_ok") + "\r\n" + file.toStdString(),
                                        Lang(f, "dialog", "load_ok")}));
    ASSERT_EQ(port.Requests.size(), 2U) << "one tick: the two clock polls, nothing more";
    EXPECT_EQ(port.Requests[0].Reg, 5);
    EXPECT_EQ(port.Requests[1].Reg, 6);
    // The tick starts the timer itself when it ends; while it ran, the timer was inactive.
    EXPECT_TRUE(w.SupervisorTimer().isActive());

    // With the supervisor stopped, a save leaves it stopped.
    w.SupervisorTimer().stop();
    f.Dialogs.Paths = {files.filePath(QStringLiteral("stopped.dat"))};
    w.Controls().SaveButton->click();
    EXPECT_FALSE(w.SupervisorTimer().isActive());
}

// The setting is written before the window is created. The dump holds registers 16 to 20, which is
// 20 bytes: 16 fill the first line and four begin the second.
TEST(Supervisor, ServiceModeDumpsTheReadIntoTheServiceDump) {
    FakeInstrumentPort port = AnsweringInstrument();
    WindowFixture f({true, {Adapter(0)}});
    f.SetSetting("SYSTEM", "service_mode", "1");
    port.Registers[16] = 0x00434241;  // "ABC" and a zero byte
    for (std::uint16_t r = 17; r <= 21; ++r) {
        port.Registers[r] = 0xFFFFFFFF;
    }
    MainWindow& w = f.Create(port);
    w.Session().RequestRead();
    RunTick(w);
    // A register's lowest byte comes first, so 0x00434241 is dumped as 41 42 43 00. The zero byte
    // appears as a space in the character column, and FF appears as U+00FF.
    EXPECT_EQ(
        w.Controls().ServiceDump->toPlainText().toStdString(),
        QStringLiteral("0000: 41 42 43 00 FF FF FF FF FF FF FF FF FF FF FF FF  ABC "
                       "\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\n"
                       // The read ended inside the next line: no characters, no line end.
                       "0010: FF FF FF FF ")
            .toStdString());
}

}  // namespace
}  // namespace quellon::test
