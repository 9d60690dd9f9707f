// SPDX-License-Identifier: GPL-3.0-or-later
// A read on a screen smaller than the window's design (1600 x 1000 pixels at a
// scale factor of 2, and 1024 x 700): Stop lies inside the window while the
// read runs, Escape stops it, and the next read gives the whole memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/window_fixture.h"
#include "protocol/qt_serial_port_control.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "sim/demo_memory.h"
#include "support/sim_process.h"

namespace quellon::test {
namespace {

std::string Lang(const WindowFixture& f, const char* key) {
    return ReadIniStringQuietly(f.ProgramFolder() + "/language/deutsch.lng", "dialog", key)
        .value_or("?");
}

// The part of a widget that can be seen: inside the scrolled viewport and
// inside the window.
bool WhollyShown(const QWidget& widget, const MainWindow& w) {
    const QWidget* viewport = w.Controls().ClientArea->viewport();
    const QRect inViewport(widget.mapTo(viewport, QPoint(0, 0)), widget.size());
    const QRect inWindow(widget.mapTo(&w, QPoint(0, 0)), widget.size());
    return widget.isVisible() && viewport->rect().contains(inViewport) &&
           w.rect().contains(inWindow);
}

// Built once per screen, under that screen's name.
TEST(QUELLON_SCREEN_SUITE, StopIsShownEscapeStopsAndTheNextReadCompletes) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize available = screen->availableGeometry().size();
    ASSERT_TRUE(available == QSize(800, 500) || available == QSize(1024, 700))
        << "the test's screen: " << available.width() << "x" << available.height();

    QTemporaryDir files;
    const QString memoryFile = files.filePath(QStringLiteral("memory.dat"));
    const std::vector<std::uint8_t> demo = BuildDemoMemory();
    {
        QFile f(memoryFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(demo.data()), static_cast<qint64>(demo.size()));
    }
    SimProcess sim;
    ASSERT_TRUE(sim.Start({QStringLiteral("--line-baud"), QStringLiteral("115200"), memoryFile}))
        << sim.Error().toStdString();
    QtSerialPortControl port;
    WindowFixture f;
    f.SetSetting("SYSTEM", "port", UnicodeToAnsi(sim.DevicePath()));
    MainWindow& w = f.Create(port);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_TRUE(screen->availableGeometry().contains(w.frameGeometry()));
    const MainWindowControls& c = w.Controls();

    c.ReadButton->click();
    w.Session().Tick();
    ASSERT_TRUE(WaitUntil([&c] { return c.CoarseProgressBar->value() > 0; }, 60000));
    EXPECT_TRUE(WhollyShown(*c.StopReadButton, w));
    EXPECT_TRUE(WhollyShown(*c.ReadProgressLabel, w));
    EXPECT_FALSE(c.ReadProgressLabel->text().isEmpty());
    QTest::keyClick(&w, Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&w] { return !w.Session().TickRunning(); }, 60000));
    EXPECT_EQ(f.Dialogs.Texts(), std::vector<std::string>{Lang(f, "read_stopped")});
    EXPECT_FALSE(c.StopReadButton->isVisible());

    // Nothing to stop: Escape does nothing.
    QTest::keyClick(&w, Qt::Key_Escape);
    c.ReadButton->click();
    RunTick(w);
    EXPECT_EQ(f.Dialogs.Texts().back(), Lang(f, "read_ok"));
    const auto& image = w.State().DeviceImage;
    EXPECT_TRUE(std::equal(demo.begin(), demo.end(), image.begin()));
    EXPECT_FALSE(c.StopReadButton->isVisible());
}

}  // namespace
}  // namespace quellon::test
