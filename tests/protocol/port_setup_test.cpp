// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "protocol/line_settings.h"
#include "protocol/port_failure.h"

namespace quellon {
namespace {

TEST(LineSettingsParsing, TheInstrumentLine) {
    const std::optional<LineSettings> settings = ParseLineSettings(QStringLiteral("115200,n,8,1"));
    ASSERT_TRUE(settings);
    EXPECT_EQ(*settings,
              (LineSettings{115200, LineSettings::Parity::None, 8, LineSettings::StopBits::One}));
}

TEST(LineSettingsParsing, OtherValidForms) {
    EXPECT_EQ(ParseLineSettings(QStringLiteral(" 9600 , E , 7 , 2 ")),
              (LineSettings{9600, LineSettings::Parity::Even, 7, LineSettings::StopBits::Two}));
    EXPECT_EQ(
        ParseLineSettings(QStringLiteral("19200,o,5,1.5")),
        (LineSettings{19200, LineSettings::Parity::Odd, 5, LineSettings::StopBits::OneAndHalf}));
}

TEST(LineSettingsParsing, RejectsMalformedSettings) {
    for (const char* text :
         {"", "115200", "115200,n,8", "115200,n,8,1,1", "0,n,8,1", "-9600,n,8,1", "fast,n,8,1",
          "115200,x,8,1", "115200,n,9,1", "115200,n,4,1", "115200,n,8,3", "115200,n,8,"}) {
        EXPECT_FALSE(ParseLineSettings(QString::fromUtf8(text))) << text;
    }
}

TEST(PortFailureMessages, TellTheUserWhatToDo) {
    const QString device = QStringLiteral("/dev/ttyUSB0");
    EXPECT_TRUE(
        PortFailureMessage(PortFailure::NoPermission, device).contains(QStringLiteral("dialout")));
    EXPECT_TRUE(PortFailureMessage(PortFailure::Busy, device).contains(QStringLiteral("busy")));
    EXPECT_TRUE(PortFailureMessage(PortFailure::NotFound, device).contains(device));
    EXPECT_TRUE(PortFailureMessage(PortFailure::Gone, device, QStringLiteral("EIO"))
                    .endsWith(QStringLiteral("(EIO)")));
}

}  // namespace
}  // namespace quellon
