// SPDX-License-Identifier: GPL-3.0-or-later
// The sensor and range texts of the shipped language files go into every CSV
// file a user exports: they may say only what the program knows, the sensor
// code and the lowest valid flow of its row of the flow tables.
#include <gtest/gtest.h>

#include <QDir>
#include <QString>

#include "quantities/flow_sensor_tables.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "settings/language_keys.h"
#include "settings/numbered_key.h"
#include "support/scripted_dialogs.h"

namespace quellon {
namespace {

class ShippedSensorTexts : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedSensorTexts, NameTheCodeAndTheLowestFlowOfItsTableRow) {
    const QString file = QDir(qEnvironmentVariable("QUELLON_BIN_DIR"))
                             .filePath(QStringLiteral("language/") + QLatin1String(GetParam()));
    test::ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    const FlowSensorTables tables = StandardFlowSensorTables();
    for (int code = kFirstSensorCode; code <= kLastSensorCode; ++code) {
        const QString sensor =
            AnsiToUnicode(ini.ReadIniString(file, "csv", NumberedKey("sensor", code)));
        EXPECT_TRUE(sensor.endsWith(QStringLiteral(" %1").arg(code))) << sensor.toStdString();

        const int row = tables.SensorRow[static_cast<std::size_t>(code)];
        ASSERT_GE(row, 0) << code;
        const double lowest = tables.FlowMinimum[static_cast<std::size_t>(row)];
        const QString number = QString::number(lowest);
        const QString range =
            AnsiToUnicode(ini.ReadIniString(file, "csv", NumberedKey("bereich", code)));
        EXPECT_TRUE(range.contains(QStringLiteral(" ") + number + QStringLiteral(" l/min")) ||
                    range.contains(QStringLiteral(" ") + QString(number).replace(u'.', u',') +
                                   QStringLiteral(" l/min")))
            << code << ": " << range.toStdString();
        // Nothing beyond the table: no upper end of the range, no model name.
        EXPECT_EQ(range.count(QStringLiteral("l/min")), 1) << range.toStdString();
        EXPECT_FALSE(sensor.contains(QStringLiteral("QF"))) << sensor.toStdString();
    }
    EXPECT_TRUE(dialogs.Shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedSensorTexts,
                         ::testing::Values("deutsch.lng", "english.lng", "nederlands.lng"));

}  // namespace
}  // namespace quellon
