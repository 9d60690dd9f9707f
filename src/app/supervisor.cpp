// The connection supervisor: the tick of Timer1, the only place from which a
// conversation with the instrument starts.
#include <QLabel>

#include "app/main_window.h"
#include "app/version_text.h"
#include "device/device_clock.h"
#include "protocol/serial_port_control.h"
#include "settings/ansi_text.h"
#include "usb/adapter_layer.h"
#include "usb/instrument_adapter.h"

namespace quellon {

namespace {

// Each tick looks for the adapter, opens its port, polls the instrument's clock, shows the outcome
// and only then serves waiting requests. The steps share state_.ComPortNumber: above 0 there is a
// port to try, and a step that fails sets it to 0, which makes the later ones skip their work. The
// order therefore matters, as the status shown and the requests served depend on what the poll
// left there.
const std::string kCrLf = "\r\n";

}  // namespace

QString MainWindow::InstrumentPortName() const {
    return manualPort_.isEmpty() ? QStringLiteral("COM%1").arg(state_.ComPortNumber) : manualPort_;
}

void MainWindow::Timer1Tick() {
    // Stopped for the whole tick, so that events let through during a read cannot start a second
    // tick inside this one.
    timer1_.stop();
    ShowPcClock();
    if (state_.ExitRequested) {
        EndProgram();
        return;
    }
    std::string lastDescription = DiscoverAdapter();
    // Composed before the port is opened, so it still names the port found when opening or polling
    // then fails.
    std::string status = StatusText(lastDescription);
    const QString portProblem = OpenInstrumentPort();
    PollInstrumentClock();
    ShowConnectionStatus(status, portProblem);
    ServeRequests();
    EnableDataCommands();
    // The user may have confirmed closing while a read let events through.
    if (!programEnded_) {
        timer1_.start();
    }
}

void MainWindow::ShowPcClock() {
    const QDateTime now = services_.clock();
    controls_.TXT_TIME->setText(now.toString(QStringLiteral("HH:mm:ss")));
    const QDate d = now.date();
    const QString day = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
    const QString month = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
    const QString year = QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    // The separator is looked up for each of its two places.
    controls_.TXT_DATE->setText(day + AnsiToUnicode(Text("system", "date_sep")) + month +
                                AnsiToUnicode(Text("system", "date_sep")) + year);
}

// Returns the description looked at last, whether it matched or not, and leaves the port number in
// state_.ComPortNumber.
std::string MainWindow::DiscoverAdapter() {
    // A port named in the settings replaces discovery.
    manualPort_ =
        AnsiToUnicode(ReadIniStringQuietly(SettingsFile(), "SYSTEM", "port").value_or(""));
    if (!manualPort_.isEmpty()) {
        // Any positive number would do: it only lets the later steps run, as InstrumentPortName
        // uses the name from the settings.
        state_.ComPortNumber = 1;
        return UnicodeToAnsi(manualPort_);
    }
    UsbAdapterLayer& usb = *services_.adapters;
    if (!usb.DriverPresent()) {
        state_.ComPortNumber = 0;
        return {};
    }
    if (usb.GetFTDeviceCount() == 0) {
        state_.ComPortNumber = 0;
        return {};
    }
    usb.FT_GetLibraryVersion(state_.LibraryVersion);
    std::string description;
    for (std::int32_t n = 0; n < usb.FTDeviceCount(); ++n) {
        description = usb.GetFTDeviceDescription(n);
        if (!IsInstrumentAdapterDescription(description)) {
            continue;
        }
        if (usb.Open_USB_Device_By_Description(description)) {
            usb.FT_GetDriverVersion(usb.FTHandle(), state_.DriverVersion);
            const std::int32_t port = usb.GetComPort();
            // The number is kept in 16 bits; a port of 0, below 0 or above 32767 counts as no
            // port.
            state_.ComPortNumber = static_cast<std::int16_t>(port > 0 && port <= 32767 ? port : 0);
            // The driver's handle serves only to ask for version and port number; the conversation
            // itself goes through the serial port.
            usb.CloseFTDevice();
        } else {
            state_.ComPortNumber = 0;
        }
        // The first matching adapter decides, even when it could not be opened; further ones are
        // not tried.
        break;
    }
    // No matching description: the port of an earlier tick is tried again.
    return description;
}

std::string MainWindow::StatusText(const std::string& lastDescription) {
    std::string status = kCrLf;
    status += "Libary-Version 'D2XX.DLL' - " + VersionText(state_.LibraryVersion) + kCrLf;
    status += "Driver-Version 'D2XX.DLL' - " + VersionText(state_.DriverVersion) + kCrLf + "\n";
    if (state_.ComPortNumber > 0) {
        status += Text("usb", "device") + " " + lastDescription + kCrLf;
        // A port from the settings is named by its device path, not by a number.
        const std::string port = manualPort_.isEmpty() ? std::to_string(state_.ComPortNumber)
                                                       : UnicodeToAnsi(manualPort_);
        status += Text("usb", "virtual_port") + "  " + port + kCrLf + "\n";
    } else {
        status += Text("usb", "virtual_port") + " -" + kCrLf;
    }
    return status;
}

// Returns the reason when opening fails, and an empty text both on success and when there is no
// port to open.
QString MainWindow::OpenInstrumentPort() {
    if (state_.ComPortNumber <= 0) {
        return {};
    }
    SerialPortControl& port = *services_.serialPort;
    if (port.IsOpen()) {
        port.Close();
    }
    if (!port.Open(InstrumentPortName()) || !port.IsOpen()) {
        state_.ComPortNumber = 0;
        return port.LastError();
    }
    return {};
}

// Doubles as the test of the connection: a port that opens but whose instrument does not answer
// ends as not connected.
void MainWindow::PollInstrumentClock() {
    if (state_.ComPortNumber <= 0) {
        return;
    }
    const std::string separator = Text("system", "date_sep");
    const std::uint32_t time = channel_.PollRegister(kInstrumentPrefix, kClockTimeRegister);
    // TransferOk is checked after each poll, before the next one; the date is not asked for when
    // the time already failed.
    if (!channel_.TransferOk) {
        state_.ComPortNumber = 0;
    } else {
        controls_.TXT_TIME1->setText(AnsiToUnicode(DeviceTimeCaption(time)));
        const std::uint32_t date = channel_.PollRegister(kInstrumentPrefix, kClockDateRegister);
        if (!channel_.TransferOk) {
            state_.ComPortNumber = 0;
        } else {
            controls_.TXT_DATE1->setText(AnsiToUnicode(DeviceDateCaption(date, separator)));
        }
    }
    // Reached after success and failure alike, so the port is not left open between ticks.
    if (services_.serialPort->IsOpen()) {
        services_.serialPort->Close();
    }
}

void MainWindow::ShowConnectionStatus(std::string status, const QString& portProblem) {
    QPalette palette = controls_.LAB_USB_INFO->palette();
    if (state_.ComPortNumber == 0) {
        // The last times read would otherwise stay on show as if the instrument were still there.
        controls_.TXT_DATE1->clear();
        controls_.TXT_TIME1->clear();
        status += Text("usb", "no_connect") + kCrLf;
        palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    } else {
        status += Text("usb", "connect") + kCrLf;
        palette.setColor(QPalette::WindowText, QColor(0, 255, 0));
    }
    // Why the port could not be opened (access rights, busy), so the user can act.
    if (!portProblem.isEmpty()) {
        status += UnicodeToAnsi(portProblem) + kCrLf;
    }
    controls_.LAB_USB_INFO->setPalette(palette);
    // The text is built with CR LF line ends, while the label needs plain line feeds; the single
    // ones that make blank lines stay as they are.
    controls_.LAB_USB_INFO->setText(
        AnsiToUnicode(status).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Without a connection the requests stay set and wait for a later tick. When both are waiting, the
// clock is set before the data is read.
void MainWindow::ServeRequests() {
    if (state_.ComPortNumber == 0) {
        return;
    }
    if (state_.SetTimeRequested) {
        SetDeviceClock();
        state_.SetTimeRequested = false;
    }
    if (state_.ReadRequested) {
        ReadDeviceData();
        state_.ReadRequested = false;
    }
}

}  // namespace quellon
