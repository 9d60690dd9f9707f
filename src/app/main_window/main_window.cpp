// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>

#include "app/common/button_keys.h"
#include "app/common/screen_fit.h"
#include "app/main_window/connection_panel.h"
#include "app/main_window/earlier_reads_opener.h"
#include "app/main_window/main_menus.h"
#include "app/main_window/picture_box.h"
#include "app/main_window/read_panel.h"
#include "app/main_window/series_browser_opener.h"
#include "app/main_window/twips.h"
#include "app/report/qt_report_dialogs.h"
#include "archive/read_archive.h"
#include "export/csv_export.h"
#include "session/read_settings.h"
#include "settings/ansi_text.h"
#include "settings/language_texts.h"
#include "settings/settings_location.h"
#include "user_dialogs/user_dialogs.h"

namespace quellon {

namespace {

// ShowNextPicture runs through three indexes, so a full round takes 15 seconds.
constexpr int kPictureCycleIntervalMs = 5000;

// Falls back to the primary screen and then to 96 dpi, where one pixel is 15 twips, so the layout
// has a resolution to work with even when no screen is known.
double ScreenDpi(const QWidget& w) {
    const QScreen* screen = w.screen() != nullptr ? w.screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
}

}  // namespace

// Members are initialized in the order of their declaration: services_ before ini_, which uses its
// dialogs and folder, and session_ last. The serial port is moved on into the session, so
// services_.SerialPort is null from then on. The session gets callbacks for the port, the archive
// folder and the incremental setting, so these are looked up when it asks and not fixed at start.
// In the body, the controls must exist before the panels, and readPanel_ before ConnectHandlers,
// which connects to its signal.
MainWindow::MainWindow(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent),
      services_(std::move(services)),
      ini_(*services_.Dialogs, services_.ProgramFolder),
      programEndAction_([] { QCoreApplication::quit(); }),
      session_(SessionServices{services_.Adapters, std::move(services_.SerialPort), services_.Clock,
                               [this] { return ManualPort(); },
                               [this] { return ReadArchiveFolder(SettingsFile()); },
                               [this] { return IncrementalReadsOn(SettingsFile()); }},
               *this) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ProgramCaption());
    setWindowIcon(SvgIcon(QStringLiteral(":/pictures/app_icon.svg")));
    // A minimize button and no maximize button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    controls_ = BuildMainWindowLayout(*this, ScreenDpi(*this));
    BuildMainMenus(*this, controls_);
    connectionPanel_ = new ConnectionPanel(
        controls_,
        [this](std::string_view section, std::string_view key) { return Text(section, key); },
        this);
    readPanel_ = new ReadPanel(controls_, this);
    ConnectHandlers();

    pictureTimer_.setInterval(kPictureCycleIntervalMs);
    connect(&pictureTimer_, &QTimer::timeout, this, &MainWindow::ShowNextPicture);

    // services_.Reports is then a plain pointer into ownReportDialogs_, which must live as long as
    // it is used.
    if (services_.Reports == nullptr) {
        ownReportDialogs_ = std::make_unique<QtReportDialogs>();
        ownReportDialogs_->SetParent(this);
        services_.Reports = ownReportDialogs_.get();
    }
    // The separator is passed as a callback, so a later SetDecimalPoint takes effect here too.
    // ReportServices is likewise built anew for every report.
    seriesBrowser_ = new SeriesBrowserOpener(
        *this,
        {&ini_, services_.Dialogs, [this] { return CsvDecimalSeparator(); },
         [this](const WindowReportData& shown) { MakeWindowReport(ReportServices(), shown); }},
        SettingsFile());
    earlierReads_ = new EarlierReadsOpener(*this, ini_, SettingsFile(), [this](long long series) {
        seriesBrowser_->ShowSeries(series);
    });
    // Startup sets DataPresent, an input of UpdateDataCommands, which also dereferences
    // earlierReads_; so both openers and Startup come before it. The timers start last, when the
    // window is complete.
    Startup();
    UpdateDataCommands();

    session_.SupervisorTimer().start();
    pictureTimer_.start();
}

// Defined here because the header only declares QtReportDialogs, and deleting it through the
// unique_ptr needs the complete type.
MainWindow::~MainWindow() = default;

QString MainWindow::ProgramCaption() {
    return QStringLiteral("HYDRIX \u00B4Quellon-view\u00B4 V1.06 (07.09.2012)");
}

QString MainWindow::SettingsFile() const {
    return ActiveSettingsFile(services_.ProgramFolder);
}

char MainWindow::CsvDecimalSeparator() const {
    return AnsiDecimalSeparator(decimalPoint_());
}

// The callbacks capture the window, so the result must not outlive it. The job is fetched from
// state_ when asked for and comes back through KeepJob, which also writes it beside an archived
// file.
WindowReportServices MainWindow::ReportServices() {
    return {&ini_,
            services_.Dialogs,
            services_.Reports,
            SettingsFile(),
            [this] { return state_.Job; },
            [this](const JobDetails& job) { KeepJob(job); }};
}

// Checked here as well as in the menu, because the handler is public and can be called directly.
// The check has to precede the FileCommand, which itself counts as a running file command.
void MainWindow::MakeReport() {
    if (!DataCommands().Save) {
        return;
    }
    const FileCommand running(*this);
    MakeWindowReport(ReportServices(), ReportData());
}

void MainWindow::OpenSeriesBrowser() {
    seriesBrowser_->Open();
}

void MainWindow::OpenEarlierReads() {
    earlierReads_->Open();
}

// The image goes in as a pointer to the window's own, so the result must not outlive the window
// and sees a later change of the image. The unit indexes are given by position: flow, temperature,
// speed, pressure, which differs from the order used in ConnectHandlers.
WindowReportData MainWindow::ReportData() const {
    const MainWindowControls& c = controls_;
    return {&state_.DeviceImage,
            state_.FlowTables,
            state_.LanguageFilePath,
            {c.FlowUnitList->currentIndex(), c.TemperatureUnitList->currentIndex(),
             c.SpeedUnitList->currentIndex(), c.PressureUnitList->currentIndex()},
            CsvDecimalSeparator(),
            {},
            {},
            SuggestedName("pdf")};
}

// An unchanged job returns at once and causes no file write.
void MainWindow::KeepJob(const JobDetails& job) {
    if (job == state_.Job) {
        return;
    }
    state_.Job = job;
    // A file not in the archive keeps its job for this run's reports only.
    if (state_.ArchivedFile.isEmpty()) {
        return;
    }
    // The state already holds the new job, so a failed write shows an error but the reports of
    // this run still use it.
    const FileWriteResult written = WriteJobDetails(state_.ArchivedFile, job);
    if (!written.Ok) {
        ShowFileError("write_error", JobDetailsPath(state_.ArchivedFile), written.Reason);
    }
}

QString MainWindow::ManualPort() const {
    // Read quietly: the key is optional.
    return AnsiToUnicode(ReadIniStringQuietly(SettingsFile(), "SYSTEM", "port").value_or(""));
}

// Built from the current language path at each call, so nothing has to be refreshed after a
// language switch. The text is in Windows-1252, not UTF-8.
std::string MainWindow::Text(std::string_view section, std::string_view key) const {
    return LanguageTexts(ini_, state_.LanguageFilePath).Text(section, key);
}

// With unsaved data that are archived the question has three lines: "not_saved 1", "not_saved 4"
// and questionKey. With nothing unsaved, as when closing during a first read, it is the
// questionKey text alone.
std::string MainWindow::UnsavedDataQuestion(std::string_view questionKey) const {
    std::string text;
    if (state_.UnsavedData) {
        text = Text("dialog", "not_saved 1") + "\r\n";
        if (state_.DataArchived) {
            text += Text("dialog", "not_saved 4") + "\r\n";
        }
    }
    return text + Text("dialog", questionKey);
}

void MainWindow::Startup() {
    const std::int16_t language =
        IniNumber(ini_.ReadIniString(SettingsFile(), "SYSTEM", "language"));
    SelectLanguage(language);

    // The window shows the part of the design down to just below the lowest frames;
    // the service text boxes further down can be reached by enlarging it.
    const double dpi = ScreenDpi(*this);
    const int width = TwipsToPixels(kClientWidthTwips, dpi);
    const int lowest = TwipsToPixels(kLowestFrameBottomTwips, dpi);
    // At 96 dpi these 60 twips make 4 pixels.
    const int margin = TwipsToPixels(kClientWidthTwips - 13935, dpi);  // the 60-twip right margin
    // The minimum and maximum widths are equal, so only the height can change, from just below the
    // lowest frames to the full design.
    controls_.Client->setMinimumSize(width, lowest + margin);
    controls_.Client->setMaximumSize(width, TwipsToPixels(kClientHeightTwips, dpi));
    controls_.ClientArea->setMaximumSize(controls_.Client->maximumSize());
    // A first fit, before the window is shown; showEvent repeats it once. DesignedSize reads the
    // client's minimum size, so that must be set by now.
    FitOnScreen(*this, DesignedSize());

    state_.FlowTables = StandardFlowSensorTables();
    state_.UnsavedData = false;
    state_.DataPresent = false;
}

void MainWindow::ConnectHandlers() {
    const MainWindowControls& c = controls_;
    for (QToolButton* button : c.LanguageButtons) {
        // The index is read once, here, and captured by value; changing the property later has no
        // effect on the click.
        const int index = button->property("index").toInt();
        connect(button, &QToolButton::clicked, this, [this, index] { SwitchLanguage(index); });
    }
    connect(c.SetClockButton, &QToolButton::clicked, this, &MainWindow::SetDeviceClock);
    connect(c.ReadButton, &QToolButton::clicked, this, &MainWindow::ReadDeviceMemory);
    connect(readPanel_, &ReadPanel::StopClicked, this, &MainWindow::StopRead);
    connect(c.LoadButton, &QToolButton::clicked, this, &MainWindow::LoadDataFile);
    connect(c.SaveButton, &QToolButton::clicked, this, &MainWindow::SaveDataFile);
    connect(c.CsvExportButton, &QToolButton::clicked, this, &MainWindow::ExportCsv);

    // Only choosing an entry counts; refilling the lists does not store anything.
    const auto storeOnChoice = [this](QComboBox* list, const char* key) {
        // The lambda keeps the bare key pointer, so a key must live as long as the window, as the
        // string literals below do.
        connect(list, &QComboBox::activated, this,
                [this, key](int index) { StoreUnitSelection(key, index); });
    };
    storeOnChoice(c.FlowUnitList, "flow");
    storeOnChoice(c.PressureUnitList, "pressure");
    storeOnChoice(c.SpeedUnitList, "speed");
    storeOnChoice(c.TemperatureUnitList, "temp");

    // F10 opens the first menu, as on other desktops; Alt and a menu's marked
    // letter open that menu.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this,
            [this] { menuBar()->setActiveAction(controls_.FileMenu->menuAction()); });
    PressButtonsOnEnter(*this);
}

// Stores the position in the list, not the unit's name: choosing the third flow unit writes flow=2
// under [UNITS]. Reordering a list would therefore change what a stored number selects.
void MainWindow::StoreUnitSelection(const char* key, int index) {
    ini_.WriteIniString(SettingsFile(), "UNITS", key, std::to_string(index));
}

// A pending read may already be running, so the second input is true only while it still waits:
// pending and running gives ReadRunning true and ReadWaiting false.
DataCommandStates MainWindow::DataCommands() const {
    const bool running = session_.ReadRunning();
    return DataCommandsFor({running, session_.ReadPending() && !running,
                            session_.ClockSettingRunning(), fileCommands_ > 0, state_.DataPresent});
}

void MainWindow::UpdateDataCommands() {
    const DataCommandStates s = DataCommands();
    const MainWindowControls& c = controls_;
    for (QToolButton* b : {c.ReadButton, c.LoadButton}) {
        b->setEnabled(s.Read);
    }
    for (QToolButton* b : {c.SaveButton, c.CsvExportButton}) {
        b->setEnabled(s.Save);
    }
    c.SetClockButton->setEnabled(s.SetClock);
    EnableMenuEntries(c, s);
    earlierReads_->SetLoadEnabled(s.Read);
    // Noted before ShowStop changes it, so the view scrolls only when Stop newly appears;
    // otherwise every update during a read would pull the user back to it. isHidden tells the
    // button's own state even while the window is not on screen, where isVisible would be false.
    const bool stopShown = !c.StopReadButton->isHidden();
    readPanel_->ShowStop(s.StopRead);
    if (s.StopRead && !stopShown) {
        // On a screen smaller than the design the window scrolls to its Stop.
        c.ClientArea->ensureWidgetVisible(c.StopReadButton);
    }
}

// The hold on reads is taken before the count and the update, so no read can start between them.
// It is a count, not a flag, so that commands may nest: when the inner of two ends, it drops from
// 2 to 1 and the data commands stay off.
MainWindow::FileCommand::FileCommand(MainWindow& window)
    : window_(window), hold_(window.session_.HoldReads()) {
    ++window_.fileCommands_;
    window_.UpdateDataCommands();
}

// hold_ is released after this body, as members are destroyed last, so reads are still held while
// the commands are updated.
MainWindow::FileCommand::~FileCommand() {
    --window_.fileCommands_;
    window_.UpdateDataCommands();
}

// Shows the picture at the index and then moves on, so index 2 shows the third picture and leaves
// 0 for the next tick. The 3 must match the number of pictures: an index past the end would hide
// them all.
void MainWindow::ShowNextPicture() {
    const auto& pictures = controls_.ProductPictures;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        pictures[i]->setVisible(static_cast<int>(i) == state_.PictureIndex);
    }
    state_.PictureIndex = static_cast<std::int16_t>((state_.PictureIndex + 1) % 3);
}

void MainWindow::SetDeviceClock() {
    session_.RequestSetClock();
}

// Goes through closeEvent, so the menu asks the same questions as the title bar's close button.
void MainWindow::CloseWindow() {
    close();
}

QSize MainWindow::DesignedSize() const {
    // The menu bar's height is final only once the window's style has set its font.
    const QSize client = controls_.Client->minimumSize();
    return {client.width(), client.height() + menuBar()->sizeHint().height()};
}

void MainWindow::showEvent(QShowEvent* event) {
    // Only now are the frame's and the menu bar's sizes known, which must fit as well.
    if (!fittedWithFrame_) {
        // Later shows skip the fit, so a window hidden and shown again keeps the height the user
        // gave it.
        fittedWithFrame_ = true;
        FitOnScreen(*this, DesignedSize());
    }
    QMainWindow::showEvent(event);
}

// A close takes one of three ways: accepted at once when the program has already ended, handed to
// the session when nothing would be lost, or decided by a question.
void MainWindow::closeEvent(QCloseEvent* event) {
    // The close() in EndProgram arrives here and must pass without a question.
    if (programEnded_) {
        event->accept();
        return;
    }
    // A read still running or waiting is asked about like unsaved data.
    if (!state_.UnsavedData && !session_.ReadPending()) {
        // The next supervisor tick ends the program, never in mid-conversation.
        session_.RequestExit();
        // The window stays open until the session calls EndProgram, which closes it a second time.
        event->ignore();
        return;
    }
    // A running or pending read has a question of its own: nothing may have been
    // read yet, and the question is whether to stop it.
    const auto answer = services_.Dialogs->ShowMessage(
        UnsavedDataQuestion(session_.ReadPending() ? "read_exit" : "not_saved 2"),
        Text("dialog", "msg_info"), UserDialogs::Icon::Question, UserDialogs::Buttons::OkCancel);
    // Any answer but OK keeps the window open and leaves a running or waiting read alone.
    if (answer != UserDialogs::Answer::Ok) {
        event->ignore();
        return;
    }
    session_.Shutdown();
    // Sets programEnded_ before the end action runs, so a further close event is accepted without
    // asking again.
    StopRunning();
    event->accept();
    programEndAction_();
}

void MainWindow::StopRunning() {
    programEnded_ = true;
    session_.SupervisorTimer().stop();
    pictureTimer_.stop();
}

// StopRunning has to come first: without programEnded_ set, close() would request the exit again
// or ask. closeEvent then returns early without calling the end action, so it runs once, here.
void MainWindow::EndProgram() {
    StopRunning();
    close();
    programEndAction_();
}

}  // namespace quellon
