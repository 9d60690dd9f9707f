// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "app/common/window_placement.h"

namespace quellon {
namespace {

// Beside the owner where there is room, narrower beside it where the least
// size fits, else over at most about half of it; always wholly on the screen.
TEST(WindowPlacement, ASecondWindowGoesBesideItsOwnerAndNeverCoversItWholly) {
    const QMargins frame(2, 24, 2, 2);
    const QSize wanted(1280, 640);
    const QSize least(640, 400);
    struct Case {
        const char* Name;
        QRect Available, Owner;
        QRect Placed;
    };
    const Case cases[] = {
        {"room on the right", QRect(0, 0, 3000, 1200), QRect(100, 100, 1000, 700),
         QRect(1100, 100, 1284, 666)},
        {"room on the left only", QRect(0, 0, 2600, 1200), QRect(1400, 50, 1000, 700),
         QRect(116, 50, 1284, 666)},
        {"less room on the right: narrower there", QRect(0, 0, 1920, 1080), QRect(0, 0, 933, 560),
         QRect(933, 0, 987, 666)},
        {"less room on the left: narrower there", QRect(0, 0, 1920, 1080), QRect(900, 20, 933, 560),
         QRect(0, 20, 900, 666)},
        {"no room beside: over the owner's right half", QRect(0, 0, 1600, 1000),
         QRect(300, 400, 1000, 700), QRect(800, 334, 800, 666)},
        {"a 1024 x 700 screen: the least size at the right edge", QRect(0, 0, 1024, 700),
         QRect(12, 5, 1000, 690), QRect(380, 5, 644, 666)},
        {"a screen with a panel on top", QRect(0, 30, 800, 570), QRect(-50, 0, 700, 500),
         QRect(156, 30, 644, 570)},
        {"a screen smaller than the least size", QRect(0, 0, 600, 380), QRect(0, 0, 600, 380),
         QRect(0, 0, 600, 380)},
    };
    for (const Case& c : cases) {
        const QRect placed = PlaceBeside(c.Owner, wanted, least, frame, c.Available);
        EXPECT_EQ(placed, c.Placed) << c.Name;
        EXPECT_TRUE(c.Available.contains(placed)) << c.Name;
        if (c.Available.width() >= c.Owner.width() + least.grownBy(frame).width()) {
            EXPECT_FALSE(placed.intersects(c.Owner)) << c.Name << ": room for both";
        } else if (c.Available.width() > least.grownBy(frame).width()) {
            EXPECT_FALSE(placed.contains(c.Owner.intersected(c.Available))) << c.Name;
        }
    }
}

}  // namespace
}  // namespace quellon
