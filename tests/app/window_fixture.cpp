// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QThread>

#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "support/lent_port.h"

namespace quellon::test {

namespace {

// Gives each fixture its own copy of the installation taken from QUELLON_BIN_DIR, so writes to
// settings never reach the original. Create then builds the window on that folder and the
// fixture's own doubles, and RunTick drives its session by pumping events through WaitUntil.
void CopyInstallation(const QString& to) {
    const QString from = qEnvironmentVariable("QUELLON_BIN_DIR");
    // Must come first: QFile::copy creates no folders.
    QDir().mkpath(to + QStringLiteral("/language"));
    QFile::copy(from + QStringLiteral("/settings.ini"), to + QStringLiteral("/settings.ini"));
    const QDir languages(from + QStringLiteral("/language"));
    for (const QString& name : languages.entryList(QDir::Files)) {
        QFile::copy(languages.filePath(name), to + QStringLiteral("/language/") + name);
    }
}

}  // namespace

WindowFixture::WindowFixture(const FakeSysfsTree& tree)
    : Sysfs(tree), Adapters(Sysfs.SysfsRoot(), Sysfs.DeviceDir()) {
    CopyInstallation(folder_.path());
}

void WindowFixture::SetSetting(const char* section, const char* key, const std::string& value) {
    IniAccess(Dialogs).WriteIniString(SettingsFile(), section, key, value);
}

std::string WindowFixture::Setting(const char* section, const char* key) const {
    // A missing key and an empty value both come back as "".
    return ReadIniStringQuietly(SettingsFile(), section, key).value_or("");
}

MainWindow& WindowFixture::Create(SerialPortControl& port) {
    MainWindowServices services;
    services.ProgramFolder = folder_.path();
    services.Dialogs = &Dialogs;
    services.Adapters = &Adapters;
    services.SerialPort = std::make_unique<LentPort>(port);
    // Reads Now at each call, so a test can move the clock after Create; the fixture must stay at
    // its address.
    services.Clock = [this] { return Now; };
    services.Reports = &Reports;
    // The assignment alone would construct the new window while the old one still lived.
    window_.reset();  // a window before gives its session's port back first
    window_ = std::make_unique<MainWindow>(std::move(services));
    window_->SetProgramEnd([] {});
    window_->SupervisorTimer().stop();
    window_->PictureTimer().stop();
    return *window_;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // Checked only after done() has failed, so a condition that already holds succeeds even
        // with a timeout of 0.
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

void RunTick(MainWindow& w, int timeoutMs) {
    w.Session().Tick();
    // A timeout is recorded as a failure, but the test goes on.
    EXPECT_TRUE(WaitUntil([&w] { return !w.Session().TickRunning(); }, timeoutMs))
        << "the tick did not end";
}

std::string TextOf(const QWidget& root, const char* objectName) {
    // Searches all descendants, not root itself; a missing label reads like an empty one.
    if (const auto* label = root.findChild<QLabel*>(QLatin1String(objectName))) {
        return UnicodeToAnsi(label->text());
    }
    return {};
}

}  // namespace quellon::test
