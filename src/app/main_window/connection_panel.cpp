// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window/connection_panel.h"

#include <QLabel>

#include "app/main_window/main_window_layout.h"
#include "app/main_window/version_text.h"
#include "device/device_clock.h"
#include "session/instrument_conversation.h"
#include "session/session_state.h"
#include "settings/ansi_text.h"

namespace quellon {

namespace {

const std::string kCrLf = "\r\n";

}  // namespace

ConnectionPanel::ConnectionPanel(const MainWindowControls& controls, LanguageText text,
                                 QObject* parent)
    : QObject(parent),
      text_(std::move(text)),
      pcTime_(controls.PcTimeField),
      pcDate_(controls.PcDateField),
      deviceTime_(controls.DeviceTimeField),
      deviceDate_(controls.DeviceDateField),
      status_(controls.StatusPanel) {}

PcClockCaptions ConnectionPanel::ShowPcClock(const QDateTime& now) {
    pcTime_->setText(now.toString(QStringLiteral("HH:mm:ss")));
    const QDate d = now.date();
    const QString day = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
    const QString month = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
    const QString year = QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    // The separator is looked up for each of its two places.
    pcDate_->setText(day + AnsiToUnicode(text_("system", "date_sep")) + month +
                     AnsiToUnicode(text_("system", "date_sep")) + year);
    return {UnicodeToAnsi(pcTime_->text()), UnicodeToAnsi(pcDate_->text())};
}

std::string ConnectionPanel::StatusText(const SessionState& session,
                                        const ConnectionReport& report) const {
    std::string status = kCrLf;
    status += "Libary-Version 'D2XX.DLL' - " + VersionText(session.LibraryVersion) + kCrLf;
    status += "Driver-Version 'D2XX.DLL' - " + VersionText(session.DriverVersion) + kCrLf + "\n";
    // The port line tells what the adapter search found, before the port was tried.
    const std::int16_t found =
        report.ManualPort.isEmpty() ? report.Discovery.ComPort : std::int16_t{1};
    if (found > 0) {
        const std::string device = report.ManualPort.isEmpty() ? report.Discovery.LastDescription
                                                               : UnicodeToAnsi(report.ManualPort);
        status += text_("usb", "device") + " " + device + kCrLf;
        // A port from the settings is named by its device path, not by a number.
        const std::string port =
            report.ManualPort.isEmpty() ? std::to_string(found) : UnicodeToAnsi(report.ManualPort);
        status += text_("usb", "virtual_port") + "  " + port + kCrLf + "\n";
    } else {
        status += text_("usb", "virtual_port") + " -" + kCrLf;
    }
    return status;
}

void ConnectionPanel::ShowConnection(const SessionState& session, const ConnectionReport& report) {
    std::string status = StatusText(session, report);
    if (report.DeviceTime) {
        deviceTime_->setText(AnsiToUnicode(DeviceTimeCaption(*report.DeviceTime)));
    }
    if (report.DeviceDate) {
        deviceDate_->setText(
            AnsiToUnicode(DeviceDateCaption(*report.DeviceDate, text_("system", "date_sep"))));
    }
    QPalette palette = status_->palette();
    if (session.ComPortNumber == 0) {
        deviceDate_->clear();
        deviceTime_->clear();
        status += text_("usb", "no_connect") + kCrLf;
        palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    } else {
        status += text_("usb", "connect") + kCrLf;
        palette.setColor(QPalette::WindowText, QColor(0, 255, 0));
    }
    // Why the port could not be opened (access rights, busy), so the user can act.
    if (!report.PortOpen.PortDetail.isEmpty()) {
        status += UnicodeToAnsi(report.PortOpen.PortDetail) + kCrLf;
    }
    status_->setPalette(palette);
    status_->setText(AnsiToUnicode(status).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void ConnectionPanel::ShowDeviceTimeSet() {
    deviceTime_->setText(pcTime_->text());
}

void ConnectionPanel::ShowDeviceDateSet() {
    deviceDate_->setText(pcDate_->text());
}

}  // namespace quellon
