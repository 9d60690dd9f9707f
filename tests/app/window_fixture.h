// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QDateTime>
#include <QTemporaryDir>

#include "app/main_window/main_window.h"
#include "support/fake_sysfs.h"
#include "support/scripted_dialogs.h"
#include "support/scripted_report_dialogs.h"
#include "usb/adapter_layer.h"

namespace quellon::test {

// A main window built offscreen in a copy of the installation folder, with
// scripted dialogs, a fake sysfs tree, a fixed PC clock and the given serial port.
// Its timers are stopped: tests run ticks themselves.
class WindowFixture {
public:
    explicit WindowFixture(const FakeSysfsTree& tree = {});

    QString ProgramFolder() const { return folder_.path(); }
    QString SettingsFile() const { return folder_.path() + QStringLiteral("/settings.ini"); }
    // Sets a value in the folder's settings.ini (before Create, or between ticks).
    void SetSetting(const char* section, const char* key, const std::string& value);
    std::string Setting(const char* section, const char* key) const;

    // The window's session works the port through a LentPort, so the test can
    // watch it; it must outlive the fixture: the session closes it at the end.
    MainWindow& Create(SerialPortControl& port);
    MainWindow& Window() { return *window_; }

    ScriptedDialogs Dialogs;
    ScriptedReportDialogs Reports;
    FakeSysfs Sysfs;
    UsbAdapterLayer Adapters;
    QDateTime Now{QDate(2012, 3, 3), QTime(7, 5, 9)};

private:
    QTemporaryDir folder_;
    std::unique_ptr<MainWindow> window_;
};

// Runs one supervisor tick of the window's session to its end, letting the
// event loop deliver the conversation thread's results meanwhile.
void RunTick(MainWindow& w, int timeoutMs = 60000);

// Lets the event loop run until done() holds or the time is up; false then.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);

// The text of a widget found by object name, as Windows-1252 bytes.
std::string TextOf(const QWidget& root, const char* objectName);

}  // namespace quellon::test
