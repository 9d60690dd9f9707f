// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "usb/port_names.h"

namespace quellon {
namespace {

struct PortNameCase {
    const char* Name;
    const char* Expected;
};

class PortNameResolution : public ::testing::TestWithParam<PortNameCase> {};

TEST_P(PortNameResolution, MapsToTheDevicePath) {
    EXPECT_EQ(ResolvePortName(QString::fromUtf8(GetParam().Name), QStringLiteral("/fake/dev")),
              QString::fromUtf8(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(Names, PortNameResolution,
                         ::testing::Values(PortNameCase{"COM1", "/fake/dev/ttyUSB0"},
                                           PortNameCase{"COM12", "/fake/dev/ttyUSB11"},
                                           PortNameCase{"com3", "/fake/dev/ttyUSB2"},
                                           PortNameCase{" COM2 ", "/fake/dev/ttyUSB1"},
                                           PortNameCase{"/dev/pts/7", "/dev/pts/7"},
                                           PortNameCase{"./ttyFake", "./ttyFake"},
                                           PortNameCase{"ttyS0", "/fake/dev/ttyS0"},
                                           PortNameCase{"COM0", ""}, PortNameCase{"COM", ""},
                                           PortNameCase{"COM-1", ""}, PortNameCase{"COM1x", ""},
                                           PortNameCase{"", ""}));

TEST(PortNameResolution, DefaultDeviceFolderIsDev) {
    EXPECT_EQ(ResolvePortName(QStringLiteral("COM5")), QStringLiteral("/dev/ttyUSB4"));
}

}  // namespace
}  // namespace quellon
