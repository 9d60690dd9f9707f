// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <QDateTime>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "app/common/desktop_viewer.h"
#include "app/main_window/data_commands.h"
#include "app/main_window/main_state.h"
#include "app/main_window/main_window_layout.h"
#include "app/main_window/qt_translations.h"
#include "app/report/window_report.h"
#include "export/csv_export.h"
#include "files/save_places.h"
#include "session/conversation_log.h"
#include "session/instrument_session.h"
#include "settings/ini_access.h"
#include "tools/driver_tools.h"
#include "tools/version_history.h"

namespace quellon {

class AboutWindow;
class QtReportDialogs;
class ConnectionPanel;
class EarlierReadsOpener;
class ReadPanel;
class SeriesBrowserOpener;
struct FileReason;
struct FileWriteResult;
class UsbAdapterLayer;
class UserDialogs;

// What the main window works with besides itself; the program passes the real
// ones, tests a scripted dialog, a fake sysfs tree, a fixed clock and a serial
// port to the simulator. The window's session takes the serial port; none of
// the others is owned by the window.
struct MainWindowServices {
    QString ProgramFolder;
    UserDialogs* Dialogs = nullptr;
    UsbAdapterLayer* Adapters = nullptr;
    std::unique_ptr<SerialPortControl> SerialPort;
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };
    ProgramStarter StartProgram = StartDetachedProgram;
    DocumentOpener OpenDocument = OpenInDesktopViewer;
    ReportDialogs* Reports = nullptr;  // Qt's report form and print preview when none
};

// The main window: owns its part of the state record, the controls, the picture
// timer and the instrument session, whose state it draws (through its connection
// and read panels) and to which its buttons forward their requests.
class MainWindow : public QMainWindow, private SessionFrontEnd {
    Q_OBJECT
public:
    explicit MainWindow(MainWindowServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    MainState& State() { return state_; }
    InstrumentSession& Session() { return session_; }
    const MainWindowControls& Controls() const { return controls_; }
    QTimer& SupervisorTimer() { return session_.SupervisorTimer(); }
    QTimer& PictureTimer() { return pictureTimer_; }
    // True once the program has been told to end (the window then closes).
    bool ProgramEnded() const { return programEnded_; }
    // Where the program ends; the default quits the application.
    void SetProgramEnd(std::function<void()> end) { programEndAction_ = std::move(end); }
    // The regional decimal separator of the CSV export; the system's by default.
    void SetDecimalPoint(std::function<QString()> decimalPoint) {
        decimalPoint_ = std::move(decimalPoint);
    }

    void SelectLanguage(int n);
    void ApplyLanguageTexts(const QString& path);
    // Enables and disables the data commands after the session's state, the
    // file commands running and DataPresent; called whenever one changes.
    void UpdateDataCommands() override;
    DataCommandStates DataCommands() const;

    // Handlers, public so the menu and tests reach them as a click would.
    void ShowNextPicture();
    void SwitchLanguage(int index);
    void SetDeviceClock();
    void ReadDeviceMemory();
    // A read of the whole memory, whatever the archive holds.
    void ReadCompleteMemory();
    void StopRead();
    void LoadDataFile();
    // Loads a data file named without the file dialog (an archived read) as
    // the Load command loads the one chosen there; true when it was loaded.
    bool LoadNamedDataFile(const QString& path);
    void SaveDataFile();
    void ExportCsv();
    // The CSV for analysis tools: one table, units in the headings, ISO 8601
    // moments, a decimal point whatever the locale, UTF-8.
    void ExportCsvTable();
    void CloseWindow();
    void OpenVersionHistory();
    void InstallAdapterDriver();
    void RemoveAdapterDriver();
    void ShowAboutWindow();
    // Copies the log of the last read where the user chooses.
    void SaveDiagnosticLog();
    // The report of every series held, while no other data command runs.
    void MakeReport();
    // Opens the series browser beside the window on the data held.
    void OpenSeriesBrowser();
    // Opens the Earlier reads beside the window.
    void OpenEarlierReads();

    // The program's own caption, which the title holds after the data's name.
    static QString ProgramCaption();

    // What a report made in the window works with: the dialogs, the settings
    // and the job of the data held, kept beside their archived file.
    WindowReportServices ReportServices();
    // The data held in the window's language and units, every series.
    WindowReportData ReportData() const;
    char CsvDecimalSeparator() const;

signals:
    // A read or a load has replaced the image.
    void ImageReplaced();
    // A language button has put another language's texts on the window.
    void LanguageChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The units, separator and sensor tables the window's CSV exports use.
    ValueOptions CsvOptions() const;
    // What the session shows here.
    PcClockCaptions ShowPcClock(const QDateTime& now) override;
    void ShowConnection(const SessionState& session, const ConnectionReport& report) override;
    void ClockSettingStarted() override;
    void ClockTimeWritten() override;
    void ClockSettingEnded(const ConversationOutcome& outcome) override;
    void WaitingForInstrument(bool waiting) override;
    bool ReadStarting() override;
    ReadProgress& ReadProgressView() override;
    void ReadEnded(const MemoryRead& read) override;
    void EndProgram() override;

    // Held for the length of a save, load or export, its dialogs included: the
    // data commands are off, and a read requested meanwhile waits for its end.
    class FileCommand {
    public:
        explicit FileCommand(MainWindow& window);
        ~FileCommand();
        FileCommand(const FileCommand&) = delete;
        FileCommand& operator=(const FileCommand&) = delete;

    private:
        MainWindow& window_;
        InstrumentSession::ReadHold hold_;
    };

    void ShowConversationError(const ConversationOutcome& outcome);
    bool ConfirmOverwrite(const QString& path);
    // Writes a file at a path chosen in the save dialog (filterKey), the fine bar
    // showing the progress, and reports okKey or the error; the data then count
    // as saved.
    using FileWriter = std::function<FileWriteResult(
        const QString& path, const std::function<void(std::size_t position)>& progress)>;
    void SaveWithProgress(std::string_view filterKey, const char* okKey, SaveKind kind,
                          std::string_view extension, const FileWriter& write);
    // The name the save dialogs suggest for the data held.
    QString SuggestedName(std::string_view extension) const;
    // The title names the data held, with a star while they are unsaved.
    void ShowHeldDataInTitle();
    void ShowFileError(const char* key, const QString& path, const FileReason& reason);

    void Startup();
    // The inside at start: down to just below the lowest frames, with the menu bar.
    QSize DesignedSize() const;
    void ConnectHandlers();
    void StoreUnitSelection(const char* key, int index);
    void StopRunning();
    std::string Text(std::string_view section, std::string_view key) const;
    // The question before unsaved data are given up, ending with the text of
    // questionKey; it says when the data are kept in the archive.
    std::string UnsavedDataQuestion(std::string_view questionKey) const;
    bool ConfirmDiscard();
    // True when the data file replaced the data held.
    bool LoadDataFileFrom(const QString& path);
    QString SettingsFile() const;
    QString ManualPort() const;
    void KeepJob(const JobDetails& job);

    MainWindowServices services_;
    IniAccess ini_;
    MainState state_;
    MainWindowControls controls_;
    ConnectionPanel* connectionPanel_ = nullptr;  // children of the window
    ReadPanel* readPanel_ = nullptr;
    SeriesBrowserOpener* seriesBrowser_ = nullptr;
    EarlierReadsOpener* earlierReads_ = nullptr;
    QTimer pictureTimer_;
    QPointer<AboutWindow> aboutWindow_;
    std::unique_ptr<QtReportDialogs> ownReportDialogs_;
    QtTranslations qtTranslations_;
    int fileCommands_ = 0;  // FileCommand objects alive
    bool fittedWithFrame_ = false;
    bool programEnded_ = false;
    std::function<void()> programEndAction_;
    std::function<QString()> decimalPoint_ = [] { return QLocale::system().decimalPoint(); };
    ReadLogRecorder readLog_{LastReadLogPath()};  // outlives the session, which logs into it
    InstrumentSession session_;  // last: it ends its conversation before the controls go
};

}  // namespace quellon
