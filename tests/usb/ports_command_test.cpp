// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ostream>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include "support/fake_sysfs.h"
#include "support/quellon_run.h"
#include "usb/adapter_rule.h"

namespace quellon {
namespace {

using test::FakeSysfs;
using test::FakeSysfsTree;

struct RunResult {
    int exitCode = -1;
    QString out;
    QString err;
};

RunResult RunQuellon(const QStringList& arguments) {
    const test::QuellonRun run = test::RunQuellon(arguments);
    return {run.exitCode, QString::fromLocal8Bit(run.out), QString::fromLocal8Bit(run.err)};
}

// An empty folder of udev rules by default, so the machine's own rules do not count.
RunResult RunPorts(const FakeSysfs& sysfs, const QString& rulesFolder = {}) {
    const QTemporaryDir noRules;
    return RunQuellon({QStringLiteral("ports"), QStringLiteral("--sysfs"), sysfs.SysfsRoot(),
                       QStringLiteral("--dev"), sysfs.DeviceDir(), QStringLiteral("--rules-dir"),
                       rulesFolder.isEmpty() ? noRules.path() : rulesFolder});
}

QString QuellonBinFile(const char* name) {
    return QDir(qEnvironmentVariable("QUELLON_BIN_DIR")).filePath(QLatin1String(name));
}

QStringList Lines(const QString& text) {
    return text.split(u'\n', Qt::SkipEmptyParts);
}

TEST(UsbPortsCommand, ListsThePortsAndMarksTheInstrumentsAdapter) {
    FakeSysfs sysfs({.devices = {{.ttyNumber = 10, .product = "Hydrix Handmessgeraet"},
                                 {.ttyNumber = 2,
                                  .product = "USB-Serial Controller",
                                  .idVendor = "067b",
                                  .idProduct = "2303",
                                  .driver = "pl2303"},
                                 {.ttyNumber = 9, .product = std::nullopt, .deviceNode = false}}});
    ASSERT_TRUE(sysfs.IsValid());
    const RunResult result = RunPorts(sysfs);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();

    const QStringList lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 4) << result.out.toStdString();
    const QString dev = sysfs.DeviceDir();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("COM3   ") + dev + QStringLiteral("/ttyUSB2")));
    EXPECT_TRUE(
        lines[0].contains(QStringLiteral("067b:2303  pl2303    \"USB-Serial Controller\"")));
    EXPECT_FALSE(lines[0].contains(QStringLiteral("instrument")));

    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("COM10  ") + dev + QStringLiteral("/ttyUSB9")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("(no description)")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("no device file")));

    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("COM11  ") + dev + QStringLiteral("/ttyUSB10")));
    EXPECT_TRUE(lines[2].contains(
        QStringLiteral("0403:6001  ftdi_sio  \"Hydrix Handmessgeraet\"  <- instrument adapter")));
    EXPECT_FALSE(lines[2].contains(QStringLiteral("(")));
    EXPECT_EQ(lines[3], QStringLiteral("Adapter rule: not installed."));
}

// The latency timer decides how long each answer waits in the adapter; the
// notice says how to shorten it, depending on the rule's state.
enum class Rule { Missing, Installed, SetupToolsCopy, Older };

struct LatencyCase {
    const char* name;
    const char* latency;
    Rule rule;
    bool slow;
    const char* ruleLine;  // part of the rule's state line
    const char* fix;       // part of the advice; empty when fine
};

void PrintTo(const LatencyCase& c, std::ostream* os) {
    *os << c.name;
}

class UsbPortsLatency : public ::testing::TestWithParam<LatencyCase> {};

TEST_P(UsbPortsLatency, SaysWhenReadsWillBeSlowAndHowToFixIt) {
    const LatencyCase& c = GetParam();
    FakeSysfs sysfs(
        {.devices = {
             {.ttyNumber = 0, .product = "Hydrix Handmessgeraet", .latencyTimer = c.latency}}});
    ASSERT_TRUE(sysfs.IsValid());
    QTemporaryDir rules;
    const QString rule = rules.filePath(QLatin1String(kAdapterRuleName));
    if (c.rule == Rule::Installed) {
        ASSERT_TRUE(QFile::copy(QuellonBinFile(kAdapterRuleName), rule));
    } else if (c.rule == Rule::SetupToolsCopy) {
        QFile shipped(QuellonBinFile(kAdapterRuleName));
        QFile copy(rule);
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly));
        copy.write(QByteArray(kRuleCopyMark) + '\n' + shipped.readAll());
    } else if (c.rule == Rule::Older) {
        QFile older(rule);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("# an older rule\n");
    }

    const RunResult result = RunPorts(sysfs, rules.path());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString& out = result.out;
    EXPECT_TRUE(Lines(out).first().endsWith(QStringLiteral("  latency %1 ms").arg(c.latency)))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8(c.ruleLine))) << out.toStdString();
    EXPECT_EQ(out.contains(QStringLiteral("COM1: reads will be slow")), c.slow)
        << out.toStdString();
    if (c.slow) {
        EXPECT_TRUE(out.contains(QStringLiteral("about 5.0 minutes"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.fix))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("echo 1 | sudo tee ") + sysfs.SysfsRoot() +
                                 QStringLiteral("/bus/usb-serial/devices/ttyUSB0/latency_timer")))
            << out.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Timers, UsbPortsLatency,
    ::testing::Values(
        LatencyCase{"DefaultTimerWithoutRule", "16", Rule::Missing, true,
                    "Adapter rule: not installed.", "install the adapter rule: Help"},
        LatencyCase{"DefaultTimerWithOlderRule", "16", Rule::Older, true,
                    "is not the rule of this version", "install the adapter rule: Help"},
        LatencyCase{"DefaultTimerRuleNotAppliedYet", "16", Rule::Installed, true,
                    "Adapter rule: installed (", "unplug it and plug it in again"},
        LatencyCase{"OneMillisecond", "1", Rule::Installed, false, "Adapter rule: installed (", ""},
        LatencyCase{"OneMillisecondWithTheSetupToolsCopy", "1", Rule::SetupToolsCopy, false,
                    "Adapter rule: installed (", ""},
        LatencyCase{"OneMillisecondWithoutRule", "1", Rule::Missing, false,
                    "Adapter rule: not installed.", ""}),
    [](const auto& test) { return std::string(test.param.name); });

struct NoticeCase {
    const char* name;
    FakeSysfsTree tree;
    const char* notice;
};

void PrintTo(const NoticeCase& c, std::ostream* os) {
    *os << c.name;
}

class UsbPortsNotice : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(UsbPortsNotice, SaysWhyNoInstrumentAdapterIsListed) {
    FakeSysfs sysfs(GetParam().tree);
    ASSERT_TRUE(sysfs.IsValid());
    const RunResult result = RunPorts(sysfs);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.contains(QString::fromUtf8(GetParam().notice)))
        << result.out.toStdString();
    EXPECT_FALSE(result.out.contains(QStringLiteral("<- instrument adapter")));
}

INSTANTIATE_TEST_SUITE_P(
    Trees, UsbPortsNotice,
    ::testing::Values(
        NoticeCase{"NothingAttached", {}, "No USB-serial adapter is attached."},
        NoticeCase{"NoDriver", {.driverPresent = false, .devices = {}}, "driver is not loaded"},
        NoticeCase{"OtherAdapter",
                   {.devices = {{.product = "FT232R USB UART2"}}},
                   "None of them is the instrument's adapter."}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(UsbPortsCommand, UnreadablePortListIsReported) {
    FakeSysfs sysfs({.devices = {{.ttyNumber = 0}}});
    ASSERT_TRUE(sysfs.MakeDeviceListUnreadable());
    const RunResult result = RunPorts(sysfs);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.contains(QStringLiteral("cannot be read"))) << result.out.toStdString();
}

TEST(UsbPortsCommand, NamesTheDialoutGroupWhenThePortIsNotAccessible) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root may open every device file";
    }
    FakeSysfs sysfs({.devices = {{.ttyNumber = 0, .product = "FT232R USB UART"}}});
    ASSERT_TRUE(sysfs.IsValid());
    ASSERT_TRUE(QFile::setPermissions(sysfs.DeviceDir() + QStringLiteral("/ttyUSB0"),
                                      QFileDevice::ReadOwner));
    const RunResult result = RunPorts(sysfs);
    EXPECT_TRUE(result.out.contains(QStringLiteral("'dialout' group"))) << result.out.toStdString();
}

// For scripts: every adapter as a JSON object, what sysfs lacks as null.
TEST(UsbPortsCommand, JsonDescribesEveryAdapter) {
    FakeSysfs sysfs(
        {.devices = {
             {.ttyNumber = 0,
              .product = "Hydrix Handmessgeraet",
              .serial = "A50285BI",
              .latencyTimer = "1"},
             {.ttyNumber = 3, .product = std::nullopt, .driver = "", .deviceNode = false}}});
    ASSERT_TRUE(sysfs.IsValid());
    QTemporaryDir rules;
    const QString rule = rules.filePath(QStringLiteral("70-quellon-adapter.rules"));
    ASSERT_TRUE(QFile::copy(QuellonBinFile("70-quellon-adapter.rules"), rule));

    const test::QuellonRun run = test::RunQuellon(
        {QStringLiteral("ports"), QStringLiteral("--format"), QStringLiteral("json"),
         QStringLiteral("--sysfs"), sysfs.SysfsRoot(), QStringLiteral("--dev"), sysfs.DeviceDir(),
         QStringLiteral("--rules-dir"), rules.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject root = document.object();
    EXPECT_EQ(root.value("driver_loaded"), QJsonValue(true));
    EXPECT_EQ(root.value("adapter_rule").toObject(),
              (QJsonObject{{"state", "installed"}, {"path", rule}}));
    const QJsonArray adapters = root.value("adapters").toArray();
    ASSERT_EQ(adapters.size(), 2) << run.out.toStdString();
    const QString dev = sysfs.DeviceDir();
    EXPECT_EQ(adapters[0].toObject(), (QJsonObject{{"device", dev + "/ttyUSB0"},
                                                   {"com_port", 1},
                                                   {"description", "Hydrix Handmessgeraet"},
                                                   {"serial_number", "A50285BI"},
                                                   {"vendor_id", "0403"},
                                                   {"product_id", "6001"},
                                                   {"driver", "ftdi_sio"},
                                                   {"latency_timer_ms", 1},
                                                   {"device_file", true},
                                                   {"accessible", true},
                                                   {"rule_installed", true},
                                                   {"instrument", true}}))
        << run.out.toStdString();
    EXPECT_EQ(adapters[1].toObject(), (QJsonObject{{"device", dev + "/ttyUSB3"},
                                                   {"com_port", 4},
                                                   {"description", QJsonValue::Null},
                                                   {"serial_number", QJsonValue::Null},
                                                   {"vendor_id", "0403"},
                                                   {"product_id", "6001"},
                                                   {"driver", QJsonValue::Null},
                                                   {"latency_timer_ms", QJsonValue::Null},
                                                   {"device_file", false},
                                                   {"accessible", false},
                                                   {"rule_installed", true},
                                                   {"instrument", false}}))
        << run.out.toStdString();

    const RunResult wrong = RunQuellon({QStringLiteral("ports"), QStringLiteral("--format=xml")});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("--format takes text or json")))
        << wrong.err.toStdString();
}

TEST(UsbPortsCommand, HelpAndBadOptions) {
    const RunResult help = RunQuellon({QStringLiteral("ports"), QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: quellon ports")));

    for (const QStringList& bad :
         {QStringList{QStringLiteral("ports"), QStringLiteral("--frob")},
          QStringList{QStringLiteral("ports"), QStringLiteral("--sysfs")}}) {
        const RunResult result = RunQuellon(bad);
        EXPECT_EQ(result.exitCode, 2) << bad.join(u' ').toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("quellon ports --help")));
        EXPECT_TRUE(result.out.isEmpty());
    }
}

}  // namespace
}  // namespace quellon
