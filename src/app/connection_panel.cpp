// SPDX-License-Identifier: GPL-3.0-or-later
// The supervisor's tick as the window shows it: the PC clock, the status panel
// and the instrument's clock.
#include <QLabel>

#include "app/main_window.h"
#include "app/version_text.h"
#include "device/device_clock.h"
#include "settings/ansi_text.h"

namespace quellon {

namespace {

const std::string kCrLf = "\r\n";

}  // namespace

PcClockCaptions MainWindow::ShowPcClock(const QDateTime& now) {
    controls_.TXT_TIME->setText(now.toString(QStringLiteral("HH:mm:ss")));
    const QDate d = now.date();
    const QString day = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
    const QString month = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
    const QString year = QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    // The separator is looked up for each of its two places.
    controls_.TXT_DATE->setText(day + AnsiToUnicode(Text("system", "date_sep")) + month +
                                AnsiToUnicode(Text("system", "date_sep")) + year);
    return {UnicodeToAnsi(controls_.TXT_TIME->text()), UnicodeToAnsi(controls_.TXT_DATE->text())};
}

std::string MainWindow::StatusText(const SessionState& session, const ConnectionReport& report) {
    std::string status = kCrLf;
    status += "Libary-Version 'D2XX.DLL' - " + VersionText(session.LibraryVersion) + kCrLf;
    status += "Driver-Version 'D2XX.DLL' - " + VersionText(session.DriverVersion) + kCrLf + "\n";
    // The port line tells what the adapter search found, before the port was tried.
    const std::int16_t found =
        report.ManualPort.isEmpty() ? report.Discovery.ComPort : std::int16_t{1};
    if (found > 0) {
        const std::string device = report.ManualPort.isEmpty() ? report.Discovery.LastDescription
                                                               : UnicodeToAnsi(report.ManualPort);
        status += Text("usb", "device") + " " + device + kCrLf;
        // A port from the settings is named by its device path, not by a number.
        const std::string port =
            report.ManualPort.isEmpty() ? std::to_string(found) : UnicodeToAnsi(report.ManualPort);
        status += Text("usb", "virtual_port") + "  " + port + kCrLf + "\n";
    } else {
        status += Text("usb", "virtual_port") + " -" + kCrLf;
    }
    return status;
}

void MainWindow::ShowConnection(const SessionState& session, const ConnectionReport& report) {
    std::string status = StatusText(session, report);
    if (report.DeviceTime) {
        controls_.TXT_TIME1->setText(AnsiToUnicode(DeviceTimeCaption(*report.DeviceTime)));
    }
    if (report.DeviceDate) {
        controls_.TXT_DATE1->setText(
            AnsiToUnicode(DeviceDateCaption(*report.DeviceDate, Text("system", "date_sep"))));
    }
    QPalette palette = controls_.LAB_USB_INFO->palette();
    if (session.ComPortNumber == 0) {
        controls_.TXT_DATE1->clear();
        controls_.TXT_TIME1->clear();
        status += Text("usb", "no_connect") + kCrLf;
        palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    } else {
        status += Text("usb", "connect") + kCrLf;
        palette.setColor(QPalette::WindowText, QColor(0, 255, 0));
    }
    // Why the port could not be opened (access rights, busy), so the user can act.
    if (!report.PortOpen.PortDetail.isEmpty()) {
        status += UnicodeToAnsi(report.PortOpen.PortDetail) + kCrLf;
    }
    controls_.LAB_USB_INFO->setPalette(palette);
    controls_.LAB_USB_INFO->setText(
        AnsiToUnicode(status).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

}  // namespace quellon
