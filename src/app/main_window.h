#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QDateTime>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "app/main_state.h"
#include "app/qt_translations.h"
#include "protocol/instrument_channel.h"
#include "settings/ini_access.h"
#include "settings/main_window_layout.h"
#include "tools/desktop_viewer.h"
#include "tools/driver_tools.h"
#include "tools/version_history.h"

namespace quellon {

class Form2;
class SerialPortControl;
class UsbAdapterLayer;
class UserDialogs;

// What the main window works with besides itself; the program passes the real
// ones, tests a scripted dialog, a fake sysfs tree, a fixed clock and a serial
// port to the simulator. None is owned by the window.
struct MainWindowServices {
    QString programFolder;
    UserDialogs* dialogs = nullptr;
    UsbAdapterLayer* adapters = nullptr;
    SerialPortControl* serialPort = nullptr;
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    ProgramStarter startProgram = StartDetachedProgram;
    DocumentOpener openDocument = OpenInDesktopViewer;
};

// The main window: owns the state record, the controls, the protocol channel
// over SerPort1, and the two timers that drive the program.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(MainWindowServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    MainState& State() { return state_; }
    const MainWindowControls& Controls() const { return controls_; }
    QTimer& Timer1() { return timer1_; }
    QTimer& Timer2() { return timer2_; }
    InstrumentChannel& Channel() { return channel_; }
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
    void EnableDataCommands();
    void DisableDataCommands();

    // Handlers, public so the menu and tests reach them as a click would.
    void Timer1Tick();
    void Timer2Tick();
    void CMD_LANGUAGE_Click(int index);
    void CMD_SET_TIME_Click();
    void CMD_Config_Read_Click();
    void CMD_Config_Load_Click();
    void CMD_Config_Save_Click();
    void CMD_SAVE_CSV_Click();
    void mnu_end_Click();
    void mnu_history_Click();
    void mnu_ftdi_Click();
    void mnu_ftdi_clean_Click();
    void mnu_info_Click();

    // Device operations run from the supervisor's tick.
    void ReadDeviceData();
    void SetDeviceClock();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The supervisor's steps, in the order of a tick.
    void ShowPcClock();
    std::string DiscoverAdapter();
    std::string StatusText(const std::string& lastDescription);
    QString OpenInstrumentPort();
    void PollInstrumentClock();
    void ShowConnectionStatus(std::string status, const QString& portProblem);
    void ServeRequests();
    QString InstrumentPortName() const;

    bool ConfirmOverwrite(const QString& path);
    void ShowFileError(const char* key, const QString& path, const QString& reason);

    void Startup();
    void ConnectHandlers();
    void StoreUnitSelection(const char* key, int index);
    void StopRunning();
    void EndProgram();
    std::string Text(std::string_view section, std::string_view key) const;
    QString SettingsFile() const;

    MainWindowServices services_;
    IniAccess ini_;
    MainState state_;
    MainWindowControls controls_;
    InstrumentChannel channel_;
    QTimer timer1_;
    QTimer timer2_;
    QPointer<Form2> aboutWindow_;
    QtTranslations qtTranslations_;
    QString manualPort_;  // "port" of the settings: a device used instead of discovery
    bool programEnded_ = false;
    std::function<void()> programEndAction_;
    std::function<QString()> decimalPoint_ = [] { return QLocale::system().decimalPoint(); };
};

}  // namespace quellon
