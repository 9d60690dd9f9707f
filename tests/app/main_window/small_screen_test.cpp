// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a screen smaller than its design (1600 x 1000 pixels at a
// scale factor of 2): wholly on the screen, smaller, its contents scrolling.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "app/common/screen_fit.h"
#include "app/window_fixture.h"
#include "support/fake_instrument_port.h"

namespace quellon::test {
namespace {

TEST(SmallScreen, TheWindowLiesOnTheScreenAndScrollsWhatDoesNotFit) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->availableGeometry().size(), QSize(800, 500)) << "the test's screen";

    FakeInstrumentPort port;
    WindowFixture f;
    MainWindow& w = f.Create(port);
    w.show();
    const QRect available = screen->availableGeometry();
    EXPECT_TRUE(available.contains(w.frameGeometry()))
        << w.frameGeometry().x() << "," << w.frameGeometry().y() << " " << w.frameGeometry().width()
        << "x" << w.frameGeometry().height();
    EXPECT_LT(w.minimumSizeHint().width(), available.width());
    EXPECT_LT(w.minimumSizeHint().height(), available.height());

    // The design keeps its size inside; the window shows part of it and scrolls.
    const MainWindowControls& c = w.Controls();
    EXPECT_GT(c.Client->width(), c.ClientArea->viewport()->width());
    EXPECT_GT(c.Client->height(), c.ClientArea->viewport()->height());
    EXPECT_TRUE(c.ClientArea->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(c.ClientArea->verticalScrollBar()->isVisible());
    c.ClientArea->verticalScrollBar()->setValue(c.ClientArea->verticalScrollBar()->maximum());
    c.ClientArea->horizontalScrollBar()->setValue(c.ClientArea->horizontalScrollBar()->maximum());
    const QPoint corner = c.DataTransferFrame->mapTo(c.ClientArea->viewport(),
                                                     c.DataTransferFrame->rect().bottomRight());
    EXPECT_TRUE(c.ClientArea->viewport()->rect().contains(corner));
}

// Where a window goes: the designed size where the screen has room, else the
// room left by the frame; centred, and never off the screen's edges.
TEST(SmallScreen, FittedGeometryKeepsTheWholeWindowOnTheAvailableArea) {
    struct Case {
        QSize Designed;
        QMargins Frame;
        QRect Available;
        QRect Expected;
    };
    for (const Case& k : {
             Case{{600, 400}, {}, {0, 0, 1000, 800}, {200, 200, 600, 400}},
             Case{{600, 400}, {4, 30, 4, 4}, {0, 0, 1000, 800}, {200, 213, 600, 400}},
             Case{{933, 530}, {4, 30, 4, 4}, {0, 0, 800, 500}, {4, 30, 792, 466}},
             Case{{933, 300}, {}, {100, 50, 800, 500}, {100, 150, 800, 300}},
             Case{{400, 300}, {}, {-1600, 0, 800, 500}, {-1400, 100, 400, 300}},
         }) {
        EXPECT_EQ(FittedGeometry(k.Designed, k.Frame, k.Available), k.Expected)
            << k.Designed.width() << "x" << k.Designed.height();
    }
}

}  // namespace
}  // namespace quellon::test
