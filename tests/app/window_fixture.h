#pragma once

#include <memory>
#include <string>

#include <QDateTime>
#include <QTemporaryDir>

#include "app/main_window.h"
#include "support/fake_sysfs.h"
#include "support/scripted_dialogs.h"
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

    MainWindow& Create(SerialPortControl& port);
    MainWindow& Window() { return *window_; }

    ScriptedDialogs dialogs;
    FakeSysfs sysfs;
    UsbAdapterLayer adapters;
    QDateTime now{QDate(2012, 3, 3), QTime(7, 5, 9)};

private:
    QTemporaryDir folder_;
    std::unique_ptr<MainWindow> window_;
};

// The text of a widget found by object name, as Windows-1252 bytes.
std::string TextOf(const QWidget& root, const char* objectName);

}  // namespace quellon::test
