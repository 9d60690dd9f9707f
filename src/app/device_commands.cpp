// Reading the instrument's memory and setting its clock, as the supervisor's tick
// runs them, with the window's progress bars, service dump and messages.
#include <algorithm>

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

#include "app/main_window.h"
#include "app/user_dialogs.h"
#include "device/device_clock.h"
#include "device/device_reader.h"
#include "protocol/serial_port_control.h"
#include "settings/ansi_text.h"

namespace quellon {

namespace {

// The read's progress shown on the window's bars and in the service text box.
class WindowReadProgress : public ReadProgress {
public:
    explicit WindowReadProgress(const MainWindowControls& c) : c_(c) {}
    void FineProgress(int value) override { c_.ProgressBar1->setValue(value); }
    void CoarseProgress(int value) override { c_.ProgressBar2->setValue(value); }
    void ServiceText(std::string_view text) override {
        QString piece = AnsiToUnicode(text);
        piece.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        c_.Text1->moveCursor(QTextCursor::End);
        c_.Text1->insertPlainText(piece);
    }

private:
    const MainWindowControls& c_;
};

}  // namespace

void MainWindow::CMD_Config_Read_Click() {
    if (state_.UnsavedData) {
        const std::string text =
            Text("dialog", "not_saved 1") + "\r\n" + Text("dialog", "not_saved 3");
        const auto answer = services_.dialogs->ShowMessage(text, Text("dialog", "msg_info"),
                                                           UserDialogs::Icon::Question,
                                                           UserDialogs::Buttons::YesNo);
        if (answer != UserDialogs::Answer::Yes) {
            return;
        }
    }
    state_.ReadRequested = true;
}

void MainWindow::ReadDeviceData() {
    SerialPortControl& port = *services_.serialPort;
    const MainWindowControls& c = controls_;
    if (port.IsOpen()) {
        port.Close();
    }
    if (state_.ComPortNumber != 0) {
        const bool serviceMode =
            IniNumber(ini_.ReadIniString(SettingsFile(), "SYSTEM", "service_mode")) == 1;
        DisableDataCommands();
        // When the port does not open, the first transaction fails and says so.
        port.Open(InstrumentPortName());
        c.ProgressBar1->setRange(0, 10);
        c.ProgressBar2->setRange(0, 16384);
        c.ProgressBar1->setValue(0);
        c.ProgressBar2->setValue(0);
        c.ProgressBar1->setVisible(true);
        c.ProgressBar2->setVisible(true);
        c.Text1->clear();

        // The read fills a copy: a read that breaks off leaves the data held so
        // far untouched, so the flags keep telling the truth about the image.
        DeviceImageArray read{};
        WindowReadProgress progress(c);
        const DeviceReadResult result = ReadDeviceMemory(channel_, read, serviceMode, progress);
        if (result.complete) {
            std::copy_n(read.begin(), kDeviceDataBytes, state_.DeviceImage.begin());
            services_.dialogs->ShowMessage(Text("dialog", "read_ok"), Text("dialog", "msg_info"),
                                           UserDialogs::Icon::Information,
                                           UserDialogs::Buttons::Ok);
            state_.UnsavedData = true;
            state_.DataPresent = true;
        } else {
            services_.dialogs->ShowMessage(Text("dialog", "con_error"),
                                           Text("dialog", "con_error_header"),
                                           UserDialogs::Icon::Critical, UserDialogs::Buttons::Ok);
        }
    }
    // The port stays open; the supervisor's next tick closes it.
    EnableDataCommands();
    c.ProgressBar1->setValue(0);
    c.ProgressBar2->setValue(0);
    c.ProgressBar1->setVisible(false);
    c.ProgressBar2->setVisible(false);
}

void MainWindow::SetDeviceClock() {
    SerialPortControl& port = *services_.serialPort;
    const MainWindowControls& c = controls_;
    if (port.IsOpen()) {
        port.Close();
    }
    if (state_.ComPortNumber == 0) {
        return;
    }
    DisableDataCommands();
    port.Open(InstrumentPortName());
    c.ProgressBar1->setRange(0, 100);
    c.ProgressBar1->setValue(0);
    c.ProgressBar1->setVisible(true);

    // The PC clock as this tick showed it.
    const std::uint32_t time = TimeValueFromCaption(UnicodeToAnsi(c.TXT_TIME->text()));
    const std::uint32_t date = DateValueFromCaption(UnicodeToAnsi(c.TXT_DATE->text()));
    const ClockWriteResult result = WriteDeviceClock(channel_, time, date, [&c] {
        c.TXT_TIME1->setText(c.TXT_TIME->text());
        c.ProgressBar1->setValue(50);
    });
    if (result != ClockWriteResult::Ok) {
        // The bar keeps its value and the port stays open for the next tick to close.
        services_.dialogs->ShowMessage(Text("dialog", "con_error"),
                                       Text("dialog", "con_error_header"),
                                       UserDialogs::Icon::Critical, UserDialogs::Buttons::Ok);
        EnableDataCommands();
        return;
    }
    c.TXT_DATE1->setText(c.TXT_DATE->text());
    c.ProgressBar1->setVisible(false);
    EnableDataCommands();
    if (port.IsOpen()) {
        port.Close();
    }
}

}  // namespace quellon
