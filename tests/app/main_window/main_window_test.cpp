// SPDX-License-Identifier: GPL-3.0-or-later
// The main window without an instrument: start-up, languages, unit lists, data
// commands, the picture cycle, geometry and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/common/qt_user_dialogs.h"
#include "app/main_window/main_menus.h"
#include "app/main_window/picture_box.h"
#include "app/series_browser/series_browser_window.h"
#include "app/window_fixture.h"
#include "device/image_builder.h"
#include "files/data_file.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "support/data_home.h"
#include "support/fake_instrument_port.h"

namespace quellon::test {
namespace {

// Builds the main window on a fake port and drives it by clicks, menu entries, keys and direct
// calls, then looks at its controls, its state and the recorded dialogs. WindowFixture holds the
// settings, the clock and the prepared dialog answers; settings meant for start-up have to be
// written before Create. RunTick performs one supervisor step by hand, so a test decides when a
// raised request is acted on. Expected texts come from the language files through LanguageValue,
// so most of them need no change here when a translation does.
std::string LanguageValue(const WindowFixture& f, const char* file, const char* section,
                          const char* key) {
    // An entry that cannot be read becomes "?", so a comparison with an empty caption fails
    // instead of passing because both are missing.
    return ReadIniStringQuietly(f.ProgramFolder() + "/language/" + file, section, key)
        .value_or("?");
}

// Captions go back to the ANSI code page because LanguageValue returns the text in the form the
// language file holds.
std::string Caption(const QAbstractButton* b) {
    return UnicodeToAnsi(b->text());
}

TEST(MainWindowStartup, AppliesTheStoredLanguageAndUnitsWithoutAnyMessage) {
    FakeInstrumentPort port;
    WindowFixture f;
    // Stored before Create, because the window selects its units while it is being built.
    f.SetSetting("UNITS", "temp", "2");
    MainWindow& w = f.Create(port);
    const MainWindowControls& c = w.Controls();

    EXPECT_TRUE(f.Dialogs.Shown.empty());
    EXPECT_EQ(w.windowTitle(),
              QStringLiteral("HYDRIX \u00B4Quellon-view\u00B4 V1.06 (07.09.2012)"));
    EXPECT_EQ(w.State().LanguageFilePath, f.ProgramFolder() + "/language/deutsch.lng");
    EXPECT_EQ(Caption(c.ReadButton), LanguageValue(f, "deutsch.lng", "system", "but_read"));
    EXPECT_EQ(UnicodeToAnsi(c.UnitFrame->title()),
              LanguageValue(f, "deutsch.lng", "system", "frm_unit"));
    EXPECT_EQ(UnicodeToAnsi(c.EndEntry->text()), LanguageValue(f, "deutsch.lng", "menu", "end"));
    // The line settings reach the port during start-up, but the port itself stays closed.
    EXPECT_EQ(port.Settings, QStringLiteral("115200,n,8,1"));
    EXPECT_FALSE(port.IsOpen());

    EXPECT_EQ(c.FlowUnitList->count(), 7);
    EXPECT_EQ(c.TemperatureUnitList->count(), 3);
    EXPECT_EQ(c.SpeedUnitList->count(), 2);
    EXPECT_EQ(c.PressureUnitList->count(), 6);
    // Index 2 is the value stored above. The flow index was not set by this test and so shows the
    // selection the fixture starts with.
    EXPECT_EQ(c.TemperatureUnitList->currentIndex(), 2);
    EXPECT_EQ(c.FlowUnitList->currentIndex(), 1);

    // Of the six language buttons the first three can be chosen; the others stay disabled.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(c.LanguageButtons[static_cast<std::size_t>(k)]->isEnabled(), k < 3) << k;
    }
    // The state the window is created with, until the first supervisor tick.
    EXPECT_TRUE(c.ReadButton->isEnabled());
    EXPECT_TRUE(c.LoadButton->isEnabled());
    EXPECT_FALSE(c.SaveButton->isEnabled());
    EXPECT_FALSE(c.CsvExportButton->isEnabled());
    EXPECT_FALSE(c.FineProgressBar->isVisibleTo(&w));
    EXPECT_EQ(w.State().FlowTables.FlowMinimum[6], 17.1);
    EXPECT_EQ(w.State().FlowTables.SensorRow[0], -1);
}

TEST(MainWindowStartup, LanguageButtonChangesCaptionsKeepsSelectionsAndStoresTheChoice) {
    FakeInstrumentPort port;
    WindowFixture f;
    MainWindow& w = f.Create(port);
    const MainWindowControls& c = w.Controls();
    // setCurrentIndex does not emit activated, the signal of a user's choice, so nothing is stored
    // by it. The next line writes the setting by hand, to make list and settings agree before the
    // language changes.
    c.PressureUnitList->setCurrentIndex(3);
    f.SetSetting("UNITS", "pressure", "3");

    c.LanguageButtons[1]->click();

    EXPECT_EQ(f.Setting("SYSTEM", "language"), "1");
    EXPECT_EQ(Caption(c.ReadButton), LanguageValue(f, "english.lng", "system", "but_read"));
    EXPECT_EQ(UnicodeToAnsi(c.FlowUnitList->itemText(1)),
              LanguageValue(f, "english.lng", "system", "flow 1"));
    // The entries now have English texts, yet both selections are the ones from before the click:
    // 3 as chosen here and 1 from start-up.
    EXPECT_EQ(c.PressureUnitList->currentIndex(), 3);
    EXPECT_EQ(c.FlowUnitList->currentIndex(), 1);
    EXPECT_TRUE(f.Dialogs.Shown.empty());
}

// A missing language file is reported once, not for each of its texts nor at
// every tick; the empty menus keep a way to End and the language buttons to a
// working file.
TEST(MainWindowStartup, MissingLanguageFileIsReportedOnceAndTheWindowStaysUsable) {
    FakeInstrumentPort port;
    WindowFixture f;
    // Entry "lang 0" names the file of the first language button, the one used at start-up, so the
    // failure happens while the window is being created.
    f.SetSetting("SYSTEM", "lang 0", "language/missing.lng");
    MainWindow& w = f.Create(port);
    const MainWindowControls& c = w.Controls();

    ASSERT_EQ(f.Dialogs.Texts(), std::vector<std::string>{"Error reading INI-File >frm_sprache1<"});
    EXPECT_EQ(f.Dialogs.Shown[0].Title, "Informatin");
    EXPECT_TRUE(c.ReadButton->text().isEmpty());
    EXPECT_TRUE(c.EndEntry->text().isEmpty());
    // The list keeps its seven entries without their texts, so a stored unit index still finds its
    // place.
    EXPECT_EQ(c.FlowUnitList->count(), 7);
    for (int tick = 0; tick < 3; ++tick) {
        RunTick(w);
    }
    EXPECT_EQ(f.Dialogs.Shown.size(), 1U);

    // The menus and End can still be seen and chosen.
    EXPECT_FALSE(c.FileMenu->menuAction()->icon().isNull());
    EXPECT_FALSE(c.EndEntry->icon().isNull());
    EXPECT_FALSE(c.HelpMenu->menuAction()->icon().isNull());
    EXPECT_FALSE(c.LanguageButtons[1]->icon().isNull());

    c.LanguageButtons[1]->click();
    EXPECT_EQ(f.Dialogs.Shown.size(), 1U);
    EXPECT_EQ(Caption(c.ReadButton), LanguageValue(f, "english.lng", "system", "but_read"));
    EXPECT_EQ(UnicodeToAnsi(c.EndEntry->text()), LanguageValue(f, "english.lng", "menu", "end"));
    // The pictures only stand in for missing texts; once the English file supplies the captions
    // they have to go.
    EXPECT_TRUE(c.EndEntry->icon().isNull());
    EXPECT_TRUE(c.FileMenu->menuAction()->icon().isNull());

    // Back to the missing file: nothing more to report, and End keeps its picture.
    c.LanguageButtons[0]->click();
    EXPECT_EQ(f.Dialogs.Shown.size(), 1U);
    EXPECT_FALSE(c.EndEntry->icon().isNull());
    // Choosing End only raises a request; the tick that follows ends the program.
    c.EndEntry->trigger();
    RunTick(w);
    EXPECT_TRUE(w.ProgramEnded());
}

// Qt's own texts, which no language file holds, follow the language of the
// file chosen: the buttons of message boxes and the file dialogs.
TEST(MainWindowLanguage, QtsOwnTextsFollowALanguageSwitch) {
    FakeInstrumentPort port;
    WindowFixture f;
    MainWindow& w = f.Create(port);
    // A new box is built for each call, since the button texts are taken from the translation in
    // force when the buttons are made. It is never shown.
    const auto buttons = [] {
        QMessageBox box(QMessageBox::Question, {}, {},
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        return QStringList{box.button(QMessageBox::Yes)->text(),
                           box.button(QMessageBox::No)->text(),
                           box.button(QMessageBox::Cancel)->text()};
    };
    const auto fileNameLabel = [] {
        QFileDialog dialog;
        // A native dialog would have no Qt label to look up; this option makes Qt build its own
        // widgets, among them fileNameLabel.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const auto* label = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
        return label != nullptr ? label->text() : QStringLiteral("?");
    };
    struct Case {
        int Button;
        QStringList BoxButtons;
        const char* FileName;
    };
    // German comes last because the window starts in it: clicked first, it would pass even if the
    // button did nothing. Coming after English, it proves that the texts change back.
    for (const Case& k : {Case{2, {"&Ja", "&Nee", "Annuleren"}, "Bestands&naam:"},
                          Case{1, {"&Yes", "&No", "Cancel"}, "File &name:"},
                          Case{0, {"&Ja", "&Nein", "Abbrechen"}, "Datei&name:"}}) {
        w.Controls().LanguageButtons[static_cast<std::size_t>(k.Button)]->click();
        EXPECT_EQ(buttons(), k.BoxButtons) << k.Button;
        EXPECT_EQ(fileNameLabel(), QString::fromUtf8(k.FileName)) << k.Button;
    }
    EXPECT_TRUE(f.Dialogs.Shown.empty());
}

// Neither value is clamped to the nearest valid one: "x" is no number and 99 lies beyond the flow
// list's last index, 6, yet both lead to index 0.
TEST(MainWindowStartup, OutOfRangeOrBrokenNumbersFallBackToTheFirstEntry) {
    FakeInstrumentPort port;
    WindowFixture f;
    f.SetSetting("SYSTEM", "language", "x");
    f.SetSetting("UNITS", "flow", "99");
    MainWindow& w = f.Create(port);
    EXPECT_EQ(w.State().LanguageFilePath, f.ProgramFolder() + "/language/deutsch.lng");
    EXPECT_EQ(w.Controls().FlowUnitList->currentIndex(), 0);
}

TEST(MainWindowUnits, ChoosingAnEntryStoresItAtOnce) {
    FakeInstrumentPort port;
    WindowFixture f;
    MainWindow& w = f.Create(port);
    struct Case {
        QComboBox* List;
        int Index;
        const char* Key;
    };
    const MainWindowControls& c = w.Controls();
    for (const Case& k :
         {Case{c.TemperatureUnitList, 2, "temp"}, Case{c.FlowUnitList, 6, "flow"},
          Case{c.SpeedUnitList, 0, "speed"}, Case{c.PressureUnitList, 5, "pressure"}}) {
        // Selecting by code is silent towards activated, so the signal is emitted by hand
        // afterwards, in the order a user's choice would produce: the index is already set when
        // the handler runs.
        k.List->setCurrentIndex(k.Index);
        emit k.List->activated(k.Index);
        // Read back without a tick in between, which shows that the choice itself writes the
        // setting.
        EXPECT_EQ(f.Setting("UNITS", k.Key), std::to_string(k.Index)) << k.Key;
    }
}

// One rule decides every data command: nothing that reads, loads, saves or
// exports starts while another of them runs or a read waits.
TEST(MainWindowDataCommands, FollowOneRule) {
    struct Case {
        const char* Name;
        DataCommandInputs In;
        DataCommandStates Out;
    };
    // ReadRunning, ReadWaiting, ClockSettingRunning, FileCommandRunning, DataPresent;
    // Read (and Load), Save (and CSV export), SetClock, StopRead.
    const Case cases[] = {
        {"idle, no data", {false, false, false, false, false}, {true, false, true, false}},
        {"idle, data", {false, false, false, false, true}, {true, true, true, false}},
        {"a read waits", {false, true, false, false, true}, {false, false, true, true}},
        {"a read runs", {true, false, false, false, true}, {false, false, false, true}},
        {"the clock is set", {false, false, true, false, true}, {false, false, false, false}},
        {"a file dialog is open", {false, false, false, true, true}, {false, false, true, false}},
        {"a read waits under a dialog",
         {false, true, false, true, true},
         {false, false, true, true}},
    };
    // The rule is a plain function of its inputs, so its table is checked first without a window;
    // the rest of the test checks that the controls obey it.
    for (const Case& c : cases) {
        EXPECT_EQ(DataCommandsFor(c.In), c.Out) << c.Name;
    }

    FakeInstrumentPort port;
    WindowFixture f;
    MainWindow& w = f.Create(port);
    const MainWindowControls& c = w.Controls();
    // The first four values follow the Read state and the last four the Save state, so a result of
    // four true and four false means reading is possible but there is nothing to save.
    const auto states = [&c] {
        return std::vector<bool>{c.ReadButton->isEnabled(), c.LoadButton->isEnabled(),
                                 c.ReadEntry->isEnabled(),  c.LoadEntry->isEnabled(),
                                 c.SaveButton->isEnabled(), c.CsvExportButton->isEnabled(),
                                 c.SaveEntry->isEnabled(),  c.CsvExportEntry->isEnabled()};
    };
    // DataPresent is written straight into the state below, which no control notices; the buttons
    // and entries follow when UpdateDataCommands is called.
    w.UpdateDataCommands();
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true, false, false, false, false}));
    w.State().DataPresent = true;
    w.UpdateDataCommands();
    EXPECT_EQ(states(), std::vector<bool>(8, true));
    EXPECT_TRUE(c.SetClockButton->isEnabled());
    EXPECT_FALSE(c.StopReadEntry->isEnabled());
    // A read requested while no instrument answers: only Stop and the clock.
    w.ReadDeviceMemory();
    // No call to UpdateDataCommands is needed here: requesting the read refreshes the controls
    // itself, and so does StopRead further down.
    EXPECT_EQ(states(), std::vector<bool>(8, false));
    EXPECT_TRUE(c.StopReadEntry->isEnabled());
    // The tick must not switch the commands back on just because no transfer has begun; the
    // waiting read still blocks them.
    RunTick(w);
    EXPECT_EQ(states(), std::vector<bool>(8, false)) << "a tick while the read waits";
    w.StopRead();
    EXPECT_EQ(states(), std::vector<bool>(8, true));
    EXPECT_FALSE(c.StopReadEntry->isEnabled());
}

// The data command each menu entry goes with; every other entry is always on.
TEST(MainWindowMenus, EachEntryIsEnabledWithItsDataCommandAlone) {
    using S = DataCommandStates;
    // Each entry name leads to the member of DataCommandStates that governs it. A new entry that
    // depends on data has to be added here, or the test expects it to be always enabled.
    const std::map<QString, bool S::*> commandOf = {
        {"mnu_read", &S::Read},         {"mnu_read_full", &S::Read}, {"mnu_load", &S::Read},
        {"mnu_reads", &S::Read},        {"mnu_save", &S::Save},      {"mnu_csv_export", &S::Save},
        {"mnu_series", &S::Save},       {"mnu_report", &S::Save},    {"mnu_csv_table", &S::Save},
        {"mnu_stop_read", &S::StopRead}};
    FakeInstrumentPort port;
    WindowFixture f;
    MainWindow& w = f.Create(port);
    const MainWindowControls& c = w.Controls();
    // One state is on at a time, so an entry tied to the wrong one shows up. With Read alone,
    // mnu_load must be enabled and mnu_save disabled; with SetClock alone, every entry in the
    // table must be off.
    for (const S& states :
         {S{}, S{.Read = true}, S{.Save = true}, S{.SetClock = true}, S{.StopRead = true}}) {
        EnableMenuEntries(c, states);
        for (const QMenu* menu : {c.FileMenu, c.HelpMenu}) {
            for (const QAction* entry : menu->actions()) {
                if (entry->isSeparator()) {
                    continue;
                }
                const auto rule = commandOf.find(entry->objectName());
                // An entry without a rule is expected to be enabled in every round. The test for
                // end() comes first, so the iterator is not followed when nothing was found.
                EXPECT_EQ(entry->isEnabled(), rule == commandOf.end() || states.*rule->second)
                    << entry->objectName().toStdString() << " read " << states.Read << " save "
                    << states.Save << " stop " << states.StopRead;
            }
        }
    }
}

// Every menu and entry has its text in each shipped language, none asked for
// in vain.
TEST(MainWindowMenus, EveryTextIsInEachShippedLanguage) {
    FakeInstrumentPort port;
    WindowFixture f;
    MainWindow& w = f.Create(port);
    const MainWindowControls& c = w.Controls();
    // Goes through the three buttons that have a language file; each click gives the same menus
    // new texts, which are then checked in place.
    for (int language = 0; language < 3; ++language) {
        c.LanguageButtons[static_cast<std::size_t>(language)]->click();
        for (QMenu* menu : {c.FileMenu, c.HelpMenu}) {
            EXPECT_FALSE(menu->title().isEmpty()) << menu->objectName().toStdString();
            for (const QAction* entry : menu->actions()) {
                // Separators have no text by nature and are let through.
                EXPECT_TRUE(entry->isSeparator() || !entry->text().isEmpty())
                    << entry->objectName().toStdString() << " in language " << language;
            }
        }
    }
    // A text asked for but absent from a file would have been reported in a dialog, even where the
    // caption is not looked at here.
    EXPECT_TRUE(f.Dialogs.Shown.empty());
}

TEST(MainWindowPictures, CycleShowsExactlyOnePictureInTurn) {
    FakeInstrumentPort port;
    WindowFixture f;
    MainWindow& w = f.Create(port);
    const auto& pictures = w.Controls().ProductPictures;
    // Four steps over three pictures include the wrap: they show pictures 0, 1, 2 and 0 again.
    for (int tick = 0; tick < 4; ++tick) {
        w.ShowNextPicture();
        const int shown = tick % 3;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pictures[static_cast<std::size_t>(i)]->isVisibleTo(&w), i == shown)
                << "tick " << tick << " picture " << i;
        }
    }
    // The index names the picture to show next: after four steps from 0 it is 4 modulo 3, which is
    // 1.
    EXPECT_EQ(w.State().PictureIndex, 1);
}

TEST(MainWindowGeometry, ShowsTheFramesDownToTheClientEdgeAndHidesTheServiceBoxes) {
    FakeInstrumentPort port;
    WindowFixture f;
    MainWindow& w = f.Create(port);
    // Shown before measuring, so that the sizes compared are those of the window on the screen.
    w.show();
    const MainWindowControls& c = w.Controls();
    const int clientHeight = c.Client->height();
    for (const QWidget* frame :
         {static_cast<QWidget*>(c.ProgressFrame), static_cast<QWidget*>(c.DataTransferFrame),
          static_cast<QWidget*>(c.UnitFrame)}) {
        // QRect::bottom() is the last row inside the rectangle, top plus height minus 1, so 1 is
        // added to get the edge. A frame with top 100 and height 50 has bottom 149 and its edge at
        // 150.
        const int bottom = frame->geometry().bottom() + 1;
        EXPECT_LE(bottom, clientHeight) << frame->objectName().toStdString();
        // The frames may end at most 8 pixels above the client edge, so a window that is too tall
        // fails as well as one that cuts them off.
        EXPECT_GE(bottom, clientHeight - 8) << frame->objectName().toStdString();
    }
    // The service boxes exist, but they begin at or below the edge of the client area, out of
    // sight.
    EXPECT_GE(c.ServiceDump->geometry().top(), clientHeight);
    EXPECT_GE(c.RegisterCountText->geometry().top(), clientHeight);
    // 13995 twips wide at the screen's resolution; no maximize button.
    EXPECT_NEAR(c.Client->width(), 13995 * w.logicalDpiX() / 1440.0, 1.0);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

TEST(MainWindowClose, WithoutUnsavedDataTheNextTickEndsTheProgramAfterTheClock) {
    FakeInstrumentPort port;
    WindowFixture f;
    MainWindow& w = f.Create(port);
    w.show();
    w.Controls().EndEntry->trigger();
    // Triggering End leaves the window open and only notes the wish; the tick below acts on it.
    EXPECT_TRUE(w.Session().State().ExitRequested);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.ProgramEnded());
    EXPECT_TRUE(f.Dialogs.Shown.empty());

    // A fixed time makes the order visible: the clock text can read 23:59:58 only if the last tick
    // still updated it before ending the program.
    f.Now = QDateTime(QDate(2012, 3, 3), QTime(23, 59, 58));
    RunTick(w);
    EXPECT_TRUE(w.ProgramEnded());
    EXPECT_EQ(TextOf(w, "TXT_TIME"), "23:59:58");
    EXPECT_TRUE(port.Requests.empty());
    // With the timer stopped no further tick can run on a window that has ended.
    EXPECT_FALSE(w.SupervisorTimer().isActive());
}

TEST(MainWindowClose, WithUnsavedDataAsksAndEndsOnlyOnOk) {
    FakeInstrumentPort port;
    WindowFixture f;
    MainWindow& w = f.Create(port);
    w.show();
    w.State().UnsavedData = true;

    // Answers are prepared before the action, because the question is asked and answered inside
    // close().
    f.Dialogs.Answers = {UserDialogs::Answer::Cancel};
    w.close();
    EXPECT_FALSE(w.ProgramEnded());
    // Cancel must leave no exit request behind, or the next tick would end the program in spite of
    // the answer.
    EXPECT_FALSE(w.Session().State().ExitRequested);
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(f.Dialogs.Shown.size(), 1U);
    EXPECT_EQ(f.Dialogs.Shown[0].Text,
              LanguageValue(f, "deutsch.lng", "dialog", "not_saved 1") + "\r\n" +
                  LanguageValue(f, "deutsch.lng", "dialog", "not_saved 2"));
    EXPECT_EQ(f.Dialogs.Shown[0].Buttons, UserDialogs::Buttons::OkCancel);
    EXPECT_EQ(f.Dialogs.Shown[0].Icon, UserDialogs::Icon::Question);

    f.Dialogs.Answers = {UserDialogs::Answer::Ok};
    w.Controls().EndEntry->trigger();
    // No tick is run here: once the user has confirmed, the program ends within the trigger,
    // unlike the close without unsaved data, which waits for the next tick.
    EXPECT_TRUE(w.ProgramEnded());
    EXPECT_FALSE(w.isVisible());
}

// A read waiting for the instrument (or running) is what the close question
// is about, whether or not data are held unsaved; Cancel keeps it pending.
TEST(MainWindowClose, DuringAReadAsksWhetherToStopIt) {
    struct Case {
        bool Unsaved;
        std::vector<const char*> Keys;  // the lines of the question
    };
    // With unsaved data the question has two lines, "not_saved 1" and then "read_exit"; "not_saved
    // 2", which closes the question when no read is pending, must not appear.
    for (const Case& c : {Case{false, {"read_exit"}}, Case{true, {"not_saved 1", "read_exit"}}}) {
        SCOPED_TRACE(c.Unsaved ? "unsaved data" : "no unsaved data");
        FakeInstrumentPort port;
        WindowFixture f;
        MainWindow& w = f.Create(port);
        w.show();
        w.State().UnsavedData = c.Unsaved;
        // Requested from the session directly: the window's own read command would first ask about
        // the unsaved data and add a dialog to those counted below.
        w.Session().RequestRead();  // no instrument: it waits

        f.Dialogs.Answers = {UserDialogs::Answer::Cancel};
        w.close();
        std::string expected;
        for (const char* key : c.Keys) {
            // A line break goes in front of every line but the first, so one key gives its bare
            // text and two keys give both joined by a single CR LF.
            expected +=
                (expected.empty() ? "" : "\r\n") + LanguageValue(f, "deutsch.lng", "dialog", key);
        }
        ASSERT_EQ(f.Dialogs.Shown.size(), 1U);
        EXPECT_EQ(f.Dialogs.Shown[0].Text, expected);
        EXPECT_TRUE(w.Session().ReadPending());
        EXPECT_FALSE(w.ProgramEnded());

        // The second close meets the same pending read, which Cancel left alone, and OK now ends
        // the program without a tick.
        f.Dialogs.Answers = {UserDialogs::Answer::Ok};
        w.close();
        EXPECT_TRUE(w.ProgramEnded());
    }
}

TEST(MainWindowRequests, ButtonsOnlyRaiseFlags) {
    FakeInstrumentPort port;
    WindowFixture f;
    MainWindow& w = f.Create(port);
    w.Controls().SetClockButton->click();
    w.Controls().ReadButton->click();
    EXPECT_TRUE(w.Session().State().SetTimeRequested);
    EXPECT_TRUE(w.Session().State().ReadRequested);
    // The flags are up but nothing has been sent, as no tick has run: a click never talks to the
    // instrument itself.
    EXPECT_TRUE(port.Requests.empty());

    // Withdraws the first read; otherwise ReadRequested would still be true and the check after
    // the refused question could not succeed.
    w.Session().StopRead();
    w.State().UnsavedData = true;
    f.Dialogs.Answers = {UserDialogs::Answer::No};
    w.Controls().ReadEntry->trigger();
    // Answering No to the question about unsaved data must stop the read before its flag is
    // raised.
    EXPECT_FALSE(w.Session().State().ReadRequested);
    ASSERT_EQ(f.Dialogs.Shown.size(), 1U);
    EXPECT_EQ(f.Dialogs.Shown[0].Buttons, UserDialogs::Buttons::YesNo);
}

// The keyboard reaches the menus (Alt and the letter marked in the language
// file, F10) and presses the focused button with Enter.
TEST(MainWindowKeys, MenusOpenWithAltLetterOrF10AndEnterPressesTheFocusedButton) {
    FakeInstrumentPort port;
    WindowFixture f;
    MainWindow& w = f.Create(port);
    w.show();
    QApplication::setActiveWindow(&w);
    // Shortcuts are delivered to the active window alone, so the keys below would go nowhere if
    // this wait were left out.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const MainWindowControls& c = w.Controls();
    // Takes the shortcut from the marked letter of the menu's own text: "&File" would give Alt+F.
    // The text is converted to Unicode first, so the letter is the one the menu shows.
    const auto mnemonic = [&f](const char* key) {
        return QKeySequence::mnemonic(AnsiToUnicode(LanguageValue(f, "deutsch.lng", "menu", key)));
    };
    struct Case {
        QKeySequence Keys;
        QMenu* Menu;
    };
    for (const Case& k : {Case{mnemonic("file"), c.FileMenu}, Case{mnemonic("help"), c.HelpMenu},
                          Case{QKeySequence(Qt::Key_F10), c.FileMenu}}) {
        // A text without a marked letter gives an empty sequence; this stops the test with a clear
        // cause before pressing nothing and waiting for a menu.
        ASSERT_FALSE(k.Keys.isEmpty());
        QTest::keySequence(&w, k.Keys);
        EXPECT_TRUE(WaitUntil([&k] { return k.Menu->isVisible(); }, 2000))
            << k.Keys.toString().toStdString();
        k.Menu->close();
        // An open menu takes the keyboard, so the next shortcut has to wait until this one is
        // really gone.
        ASSERT_TRUE(WaitUntil([&k] { return !k.Menu->isVisible(); }, 2000));
    }

    // An entry of the open menu by its letter: "Beenden" asks the program to end.
    QTest::keySequence(&w, mnemonic("file"));
    ASSERT_TRUE(WaitUntil([&c] { return c.FileMenu->isVisible(); }, 2000));
    const QString end = AnsiToUnicode(LanguageValue(f, "deutsch.lng", "menu", "end"));
    // Inside an open menu the letter works without Alt. It is the character after the ampersand:
    // in a text "E&xit" the ampersand is at index 1 and the x at index 2 is typed.
    QTest::keyClick(c.FileMenu, end.at(end.indexOf(u'&') + 1).toLatin1());
    // No tick follows, so the exit stays a request and the window can be used for the remaining
    // steps.
    EXPECT_TRUE(w.Session().State().ExitRequested);

    c.SetClockButton->setFocus();
    QTest::keyClick(c.SetClockButton, Qt::Key_Return);
    EXPECT_TRUE(w.Session().State().SetTimeRequested);
    c.ReadButton->setFocus();
    // Return and the Enter key of the number pad are different keys in Qt, so each is tried on one
    // of the buttons.
    QTest::keyClick(c.ReadButton, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(w.Session().State().ReadRequested);
    w.StopRead();  // a waiting read would keep Load from starting
    // The series browser's buttons as well: Enter on "Export series" asks for a file.
    BlockSpec block;
    // The block is kept consistent: one bit in the channel mask, a value count of one and one
    // value in the record.
    block.ValueCount = 1;
    block.ChannelMask = 0x04;
    block.Records = {{PackTimeStamp(5, 5, 2015, 5, 5, 5), {20.0f}}};
    QTemporaryDir dir;
    const QString memory = dir.filePath(QStringLiteral("memory.dat"));
    ASSERT_TRUE(SaveDataFile(memory, ImageBuilder().Add(block).Image()).Ok);
    f.Dialogs.Paths = {memory};
    w.LoadDataFile();
    // Forgets the filters of dialogs opened so far, so that the count below belongs to the export
    // alone.
    f.Dialogs.DialogFilters.clear();
    w.findChild<QAction*>(QStringLiteral("mnu_series"))->trigger();
    auto* browser = w.findChild<SeriesBrowserWindow*>();
    ASSERT_NE(browser, nullptr);
    const QString exportText =
        AnsiToUnicode(LanguageValue(f, "deutsch.lng", "system", "ser_export"));
    QPushButton* exportButton = nullptr;
    for (QPushButton* b : browser->findChildren<QPushButton*>()) {
        // The button is recognised by its caption in the current language. The loop keeps an
        // earlier match when later buttons differ, and leaves the pointer null if none fits.
        exportButton = b->text() == exportText ? b : exportButton;
    }
    ASSERT_NE(exportButton, nullptr);
    ASSERT_TRUE(exportButton->isEnabled());
    QTest::keyClick(exportButton, Qt::Key_Return);
    EXPECT_EQ(f.Dialogs.DialogFilters.size(), 1U);
    browser->close();

    // A check box keeps Enter from ticking it.
    c.SummerTimeBox->setFocus();
    QTest::keyClick(c.SummerTimeBox, Qt::Key_Return);
    // Return would press a button, but here it must leave the box as it was, unticked.
    EXPECT_FALSE(c.SummerTimeBox->isChecked());
}

// Tab visits what can be seen: not the service boxes below the window's edge.
// The Earlier reads open beside the main window and close with their button
// or Escape.
TEST(MainWindowKeys, TabSkipsTheHiddenBoxesAndEarlierReadsCloseWithEscape) {
    QTemporaryDir home;
    // Declared after the temporary folder and therefore destroyed before it, so the folder
    // outlasts the object that was given its path.
    const DataHome dataHome(home.path());
    FakeInstrumentPort port;
    WindowFixture f;
    MainWindow& w = f.Create(port);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const MainWindowControls& c = w.Controls();
    std::vector<QWidget*> visited;
    for (int i = 0; i < 40; ++i) {
        // Each Tab goes to the widget that has the focus at that moment, so the walk moves on from
        // there as it does for a user; the main window receives it when nothing has the focus.
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &w,
                        Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    for (QWidget* hidden :
         {static_cast<QWidget*>(c.ServiceDump), static_cast<QWidget*>(c.RegisterCountText)}) {
        EXPECT_EQ(std::count(visited.begin(), visited.end(), hidden), 0)
            << hidden->objectName().toStdString();
    }
    // Proves that the walk really moved through the controls; with a focus stuck in one place the
    // check on the hidden boxes would pass for nothing.
    EXPECT_GT(std::count(visited.begin(), visited.end(), c.ReadButton), 0);

    auto* entry = c.FileMenu->findChild<QAction*>(QStringLiteral("mnu_reads"));
    ASSERT_NE(entry, nullptr);
    // The first round closes the list with its button and the second with Escape, which also shows
    // that the entry can open it again after a close.
    for (const bool byEscape : {false, true}) {
        entry->trigger();
        // Looked up anew in each round, so the test does not depend on whether the same window is
        // shown again or another one is made.
        auto* list = w.findChild<QWidget*>(QStringLiteral("EarlierReads"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible());
        const QRect screen = w.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(list->frameGeometry()));
        // The list may overlap the main window, but it must not cover it completely.
        EXPECT_FALSE(list->frameGeometry().contains(w.frameGeometry()));
        auto* close = list->findChild<QPushButton*>(QStringLiteral("reads_close"));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(UnicodeToAnsi(close->text()),
                  LanguageValue(f, "deutsch.lng", "system", "reads_close"));
        if (byEscape) {
            // The main window had the keyboard until now; the list has to be active before Escape
            // is sent to it.
            QApplication::setActiveWindow(list);
            ASSERT_TRUE(QTest::qWaitForWindowActive(list));
            QTest::keyClick(list, Qt::Key_Escape);
        } else {
            close->click();
        }
        EXPECT_FALSE(list->isVisible()) << (byEscape ? "Escape" : "Close");
    }
}

// What the save dialogs return: the chosen filter's extension on a name given
// without one, so the Load dialog's filter lists the file again.
TEST(SaveDialogNames, ChosenFiltersExtensionIsAddedToANameWithoutOne) {
    struct Case {
        const char* Path;
        const char* Filter;
        const char* Expected;
    };
    // The profile-file style alternates label and pattern with "|" between them. Qt wants whole
    // filters joined by ";;", and the first of these is tried at the end of the test.
    const QString data = QtFileFilter(QStringLiteral("Data files (*.dat)|*.dat|All files|*"));
    // An extension already in the name wins over the filter: name.txt stays under a CSV filter,
    // and .DAT keeps its capitals. Only the last part of the path counts, so the dot in the folder
    // v1.2 does not stop ".dat" from being added. A filter for all files, or none, adds nothing.
    for (const Case& k : {
             Case{"/tmp/name", "Datendateien (*.dat)", "/tmp/name.dat"},
             Case{"/tmp/name", "CSV files (*.csv)", "/tmp/name.csv"},
             Case{"/tmp/plot", "PNG pictures (*.png)", "/tmp/plot.png"},
             Case{"/tmp/plot", "SVG-Zeichnungen (*.svg)", "/tmp/plot.svg"},
             Case{"/tmp/name.txt", "CSV files (*.csv)", "/tmp/name.txt"},
             Case{"/tmp/name.DAT", "Data files (*.dat)", "/tmp/name.DAT"},
             Case{"/tmp/v1.2/name", "Data files (*.dat)", "/tmp/v1.2/name.dat"},
             Case{"/tmp/name", "All files (*)", "/tmp/name"},
             Case{"/tmp/name", "", "/tmp/name"},
         }) {
        EXPECT_EQ(WithFilterExtension(QString::fromUtf8(k.Path), QString::fromUtf8(k.Filter)),
                  QString::fromUtf8(k.Expected))
            << k.Path << " " << k.Filter;
    }
    // A filter in the profile-file style, as Qt shows it.
    EXPECT_EQ(
        WithFilterExtension(QStringLiteral("/tmp/name"), data.section(QStringLiteral(";;"), 0, 0)),
        QStringLiteral("/tmp/name.dat"));
}

// A memory whose flow series name sensor codes without texts (0, 12): the
// export goes through without a message about missing texts, the file and the
// series table name the code in the window's language, and the table names it once.
TEST(MainWindowSensorCodes, CodesWithoutTextsGetNeutralTextsAndNoMessage) {
    BlockSpec block;
    // The name is padded with spaces to 16 characters, like the one in the CSV table test.
    block.MeasuringPoint = "Unknown sensor  ";
    block.PipeDiameter = 200;
    block.ValueCount = 2;
    block.ChannelMask = 0x06;
    block.Records = {{PackTimeStamp(5, 5, 2015, 5, 5, 5), {50.0f, 20.0f}}};
    // The copies differ from the first block in the sensor code alone, so a different text can
    // only come from the code. The first block keeps the code it is created with, which is
    // expected to appear as 0.
    BlockSpec known = block;
    known.SensorCode = 4;
    BlockSpec beyond = block;
    beyond.SensorCode = 12;
    QTemporaryDir dir;
    const QString memory = dir.filePath(QStringLiteral("memory.dat"));
    ASSERT_TRUE(SaveDataFile(memory, ImageBuilder().Add(block).Add(known).Add(beyond).Image()).Ok);

    FakeInstrumentPort port;
    WindowFixture f;
    MainWindow& w = f.Create(port);
    const QString csv = dir.filePath(QStringLiteral("export.csv"));
    // The dialogs hand out the paths in this order: loading takes the memory file and the export
    // takes the CSV name.
    f.Dialogs.Paths = {memory, csv};
    w.LoadDataFile();
    w.ExportCsv();
    // The complete list is compared, so any message about a missing text would fail here, wherever
    // it came between the two reports of success.
    EXPECT_EQ(f.Dialogs.Texts(),
              (std::vector<std::string>{LanguageValue(f, "deutsch.lng", "dialog", "load_ok"),
                                        LanguageValue(f, "deutsch.lng", "dialog", "csv_ok") +
                                            "\r\n" + csv.toStdString()}));

    const std::string neutral = LanguageValue(f, "deutsch.lng", "csv", "sensor_other");
    const auto named = [&neutral](const char* code) {
        // Cuts the text at its "%1" and appends the code, so "Sensor %1" gives "Sensor 12". This
        // works as long as the placeholder stands at the end of the text.
        return neutral.substr(0, neutral.find("%1")) + code;
    };
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const std::string text = written.readAll().toStdString();
    const std::string range = LanguageValue(f, "deutsch.lng", "csv", "bereich_other");
    for (const char* code : {"0", "12"}) {
        // The search includes the separators, the quotes and the line break, so the name has to
        // fill a whole field at the end of its line. Without the quotes, "0" could also match the
        // start of a longer code.
        EXPECT_NE(text.find(";;\"" + named(code) + "\"\r\n"), std::string::npos) << code;
    }
    // The range text is written with an apostrophe in front of it, inside the quotes.
    EXPECT_NE(text.find(";;\"'" + range + "\"\r\n"), std::string::npos);

    w.findChild<QAction*>(QStringLiteral("mnu_series"))->trigger();
    const auto* browser = w.findChild<SeriesBrowserWindow*>();
    ASSERT_NE(browser, nullptr);
    const auto* table = browser->findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    // One row per series in the order they were added, so rows 0, 1 and 2 hold the codes 0, 4 and
    // 12.
    ASSERT_EQ(table->rowCount(), 3);
    const auto cell = [table](int row) { return UnicodeToAnsi(table->item(row, 2)->text()); };
    EXPECT_EQ(cell(0), named("0"));
    EXPECT_EQ(cell(1), LanguageValue(f, "deutsch.lng", "csv", "sensor 4"));
    EXPECT_EQ(cell(2), named("12"));
    // Still the two messages from loading and exporting: filling the table with the neutral names
    // added none.
    EXPECT_EQ(f.Dialogs.Shown.size(), 2U);
}

// File -> the CSV table for analysis tools: one heading line, then one line per
// record of every series, numbers with a decimal point whatever the window's
// separator, and the entry off without data.
TEST(MainWindowCsvTable, WritesOneTableWithPointDecimalsFromTheMenu) {
    BlockSpec block;
    block.MeasuringPoint = "Pump 3          ";
    block.ValueCount = 2;
    // Two bits are set in the mask, matching the two values of each record.
    block.ChannelMask = 0x06;
    block.Records = {{PackTimeStamp(5, 5, 2015, 5, 5, 5), {50.25f, 20.5f}},
                     {PackTimeStamp(5, 5, 2015, 5, 6, 5), {51.25f, 21.5f}}};
    QTemporaryDir dir;
    const QString memory = dir.filePath(QStringLiteral("memory.dat"));
    ASSERT_TRUE(SaveDataFile(memory, ImageBuilder().Add(block).Add(block).Image()).Ok);

    FakeInstrumentPort port;
    WindowFixture f;
    MainWindow& w = f.Create(port);
    auto* entry = w.findChild<QAction*>(QStringLiteral("mnu_csv_table"));
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isEnabled());
    const QString csv = dir.filePath(QStringLiteral("table.csv"));
    f.Dialogs.Paths = {memory, csv};
    w.LoadDataFile();
    // Loading alone has to enable the entry. This is an ASSERT because a disabled action ignores
    // trigger() and no file would be written.
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();

    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The final line break is trimmed off first, or the split would add an empty line. The heading
    // and two series of two records each make five lines.
    const QList<QByteArray> lines = written.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith("series,measuring_point,record,moment,")) << lines[0].data();
    EXPECT_TRUE(lines[1].startsWith("1,Pump 3,1,2015-05-05T05:05:05,")) << lines[1].data();
    // Record numbers start again with each series: the last line is series 2, record 2, not record
    // 4. The measuring point appears without its padding.
    EXPECT_TRUE(lines[4].startsWith("2,Pump 3,2,2015-05-05T05:06:05,")) << lines[4].data();
    // A semicolon would mean that the separator of the other CSV export had been used.
    EXPECT_FALSE(lines[1].contains(';'));
}

}  // namespace
}  // namespace quellon::test
