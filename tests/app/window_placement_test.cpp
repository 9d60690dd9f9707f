// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "app/window_placement.h"

namespace quellon {
namespace {

// Runs PlaceBeside through a table of screens and owners, from ample room on the right down to a
// screen smaller than the window, comparing whole outer rectangles.
TEST(WindowPlacement, ASecondWindowGoesBesideItsOwnerFullyOnTheScreenAndSmallerWhereNeeded) {
    // Left, top, right, bottom: 1280 x 640 grows to 1284 x 666 with the frame.
    const QMargins frame(2, 24, 2, 2);
    struct Case {
        const char* Name;
        QRect Available, Owner;
        QSize Wanted;
        QRect Placed;
    };
    // Left placement: 1400 - 1284 = 116. With no room beside, x stays 300 and y moves up to 1000 -
    // 666 = 334.
    const Case cases[] = {
        {"room on the right", QRect(0, 0, 3000, 1200), QRect(100, 100, 1000, 700), QSize(1280, 640),
         QRect(1100, 100, 1284, 666)},
        {"room on the left only", QRect(0, 0, 2600, 1200), QRect(1400, 50, 1000, 700),
         QSize(1280, 640), QRect(116, 50, 1284, 666)},
        {"no room beside: over the owner, inside the screen", QRect(0, 0, 1600, 1000),
         QRect(300, 400, 1000, 700), QSize(1280, 640), QRect(300, 334, 1284, 666)},
        {"a 1024 x 700 screen: as large as the screen", QRect(0, 0, 1024, 700),
         QRect(12, 5, 1000, 690), QSize(1280, 640), QRect(0, 5, 1024, 666)},
        {"a screen with a panel on top", QRect(0, 30, 800, 570), QRect(-50, 0, 700, 500),
         QSize(1280, 640), QRect(0, 30, 800, 570)},
    };
    for (const Case& c : cases) {
        const QRect placed = PlaceBeside(c.Owner, c.Wanted, frame, c.Available);
        EXPECT_EQ(placed, c.Placed) << c.Name;
        // Also catches a table entry that itself leaves the screen.
        EXPECT_TRUE(c.Available.contains(placed)) << c.Name;
    }
}

}  // namespace
}  // namespace quellon
