// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <ostream>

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

// ExitCode stays -1 until a run fills it in, so a default result cannot pass for success.
struct RunResult {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

// Wraps the support function of the same name, hence the qualified call inside, and decodes both
// streams from the local 8-bit encoding so that tests can compare QString values.
RunResult RunQuellon(const QStringList& arguments, test::RunUser user = test::RunUser::Caller) {
    const test::QuellonRun run = test::RunQuellon(arguments, test::kRunTimeoutMs, user);
    return {run.ExitCode, QString::fromLocal8Bit(run.Out), QString::fromLocal8Bit(run.Err)};
}

// An empty folder of udev rules by default, so the machine's own rules do not
// count; the texts in English. Run as nobody under root, the tool runs from a
// copy everyone may enter.
RunResult RunPorts(const FakeSysfs& sysfs, const QString& rulesFolder = {},
                   test::RunUser user = test::RunUser::Caller) {
    // Declared at function level so that the folder still exists while the tool runs; it is
    // removed on return.
    const QTemporaryDir noRules;
    std::optional<test::ToolCopyForEveryone> copy;
    // A copy is made only when the caller is root and asks for an unprivileged run. An ordinary
    // user is unprivileged already and uses the built tool in place.
    if (user == test::RunUser::Unprivileged && geteuid() == 0) {
        copy.emplace();
        if (!copy->IsValid()) {
            // Reported as a result with exit code -1, so the caller's check of the exit code fails
            // and prints this text.
            return {-1, {}, QStringLiteral("cannot copy the tool for the user nobody")};
        }
    }
    // The device tree, the device folder, the rules and the language are all named explicitly, so
    // the output depends on the fake tree and not on the adapters or settings of the machine. The
    // language file comes from the copy when there is one, since nobody may be unable to enter the
    // build folder.
    const QStringList arguments = {QStringLiteral("ports"),
                                   QStringLiteral("--sysfs"),
                                   sysfs.SysfsRoot(),
                                   QStringLiteral("--dev"),
                                   sysfs.DeviceDir(),
                                   QStringLiteral("--rules-dir"),
                                   rulesFolder.isEmpty() ? noRules.path() : rulesFolder,
                                   QStringLiteral("--language"),
                                   copy ? copy->LanguageFile(QStringLiteral("english.lng"))
                                        : test::ShippedLanguageFile("english.lng")};
    // RunProgram takes the path of the program, which is needed here because it may be the copy.
    const test::QuellonRun run = test::RunProgram(copy ? copy->Program() : test::QuellonProgram(),
                                                  arguments, test::kRunTimeoutMs, user);
    return {run.ExitCode, QString::fromLocal8Bit(run.Out), QString::fromLocal8Bit(run.Err)};
}

// Finds a file next to the built tool, such as the shipped adapter rule, through QUELLON_BIN_DIR.
QString QuellonBinFile(const char* name) {
    return QDir(qEnvironmentVariable("QUELLON_BIN_DIR")).filePath(QLatin1String(name));
}

// Empty parts are dropped, so the newline at the end of the output does not count as a line:
// "a\nb\n" gives two.
QStringList Lines(const QString& text) {
    return text.split(u'\n', Qt::SkipEmptyParts);
}

TEST(UsbPortsCommand, ListsThePortsAndMarksTheInstrumentsAdapter) {
    // The numbers 10, 2 and 9 are out of order on purpose. The list must come back as 2, 9, 10;
    // sorting the names as text would put ttyUSB10 before ttyUSB2. The last device has neither a
    // product text nor a device file.
    FakeSysfs sysfs({.Devices = {{.TtyNumber = 10, .Product = "Hydrix Handmessgeraet"},
                                 {.TtyNumber = 2,
                                  .Product = "USB-Serial Controller",
                                  .IdVendor = "067b",
                                  .IdProduct = "2303",
                                  .Driver = "pl2303"},
                                 {.TtyNumber = 9, .Product = std::nullopt, .DeviceNode = false}}});
    ASSERT_TRUE(sysfs.IsValid());
    const RunResult result = RunPorts(sysfs);
    ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();

    const QStringList lines = Lines(result.Out);
    // Three adapters and the line on the state of the rule. The lines are indexed below, so a
    // wrong count has to end the test here.
    ASSERT_EQ(lines.size(), 4) << result.Out.toStdString();
    const QString dev = sysfs.DeviceDir();
    // The COM number is the tty number plus one, so ttyUSB2 is COM3. The names are padded to a
    // common width: three spaces follow COM3 and two follow COM10.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("COM3   ") + dev + QStringLiteral("/ttyUSB2")));
    EXPECT_TRUE(
        lines[0].contains(QStringLiteral("067b:2303  pl2303    \"USB-Serial Controller\"")));
    EXPECT_FALSE(lines[0].contains(QStringLiteral("instrument")));

    // An adapter lacking its description and device file is still listed, with a remark for each.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("COM10  ") + dev + QStringLiteral("/ttyUSB9")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("(no description)")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("no device file")));

    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("COM11  ") + dev + QStringLiteral("/ttyUSB10")));
    EXPECT_TRUE(lines[2].contains(
        QStringLiteral("0403:6001  ftdi_sio  \"Hydrix Handmessgeraet\"  <- instrument adapter")));
    // No remark in brackets, such as "(no description)", may appear on an adapter that has
    // everything.
    EXPECT_FALSE(lines[2].contains(QStringLiteral("(")));
    EXPECT_EQ(lines[3], QStringLiteral("Adapter rule: not installed."));
}

// The latency timer decides how long each answer waits in the adapter; the
// notice says how to shorten it, depending on the rule's state.
enum class RuleState { Missing, Installed, SetupToolsCopy, Older };

// One timer value combined with one state of the rule file. Latency is text because it is both
// given to the fake tree and put into the expected output.
struct LatencyCase {
    const char* Name;
    const char* Latency;
    RuleState Rule;
    bool Slow;
    const char* RuleLine;  // part of the rule's state line
    const char* Fix;       // part of the advice; empty when fine
};

// Found by GoogleTest through the namespace of the type. It shows the name of the case in messages
// instead of the bytes of the struct.
void PrintTo(const LatencyCase& c, std::ostream* os) {
    *os << c.Name;
}

class UsbPortsLatency : public ::testing::TestWithParam<LatencyCase> {};

// Sets up one adapter and a rules folder in the wanted state, then checks the latency shown, the
// state of the rule, and the warning with its advice. RuleState::Missing needs no branch, because
// the folder starts out empty.
TEST_P(UsbPortsLatency, SaysWhenReadsWillBeSlowAndHowToFixIt) {
    const LatencyCase& c = GetParam();
    FakeSysfs sysfs(
        {.Devices = {
             {.TtyNumber = 0, .Product = "Hydrix Handmessgeraet", .LatencyTimer = c.Latency}}});
    ASSERT_TRUE(sysfs.IsValid());
    QTemporaryDir rules;
    const QString rule = rules.filePath(QLatin1String(kAdapterRuleName));
    if (c.Rule == RuleState::Installed) {
        // An unchanged copy of the shipped rule under the name the tool looks for.
        ASSERT_TRUE(QFile::copy(QuellonBinFile(kAdapterRuleName), rule));
    } else if (c.Rule == RuleState::SetupToolsCopy) {
        QFile shipped(QuellonBinFile(kAdapterRuleName));
        QFile copy(rule);
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly));
        // The mark on a line of its own comes before the shipped text, so the file is not
        // identical to the shipped rule, yet it must still count as installed. Both files close at
        // the end of this block, which writes the content out before the tool runs.
        copy.write(QByteArray(kRuleCopyMark) + '\n' + shipped.readAll());
    } else if (c.Rule == RuleState::Older) {
        QFile older(rule);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        // The right file name with other content: a file merely being there must not be taken for
        // the current rule.
        older.write("# an older rule\n");
    }

    const RunResult result = RunPorts(sysfs, rules.path());
    ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
    const QString& out = result.Out;
    // With a single device the first line is its line, and the latency must be the last thing on
    // it, for example "  latency 16 ms".
    EXPECT_TRUE(Lines(out).first().endsWith(QStringLiteral("  latency %1 ms").arg(c.Latency)))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8(c.RuleLine))) << out.toStdString();
    // Compares both ways: the warning must appear for a slow timer and must be absent for a fast
    // one.
    EXPECT_EQ(out.contains(QStringLiteral("COM1: reads will be slow")), c.Slow)
        << out.toStdString();
    // The advice is checked for slow timers only. Fix is empty in the other cases, and a search
    // for an empty text would succeed on any output.
    if (c.Slow) {
        EXPECT_TRUE(out.contains(QStringLiteral("about 5.0 minutes"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.Fix))) << out.toStdString();
        // The suggested command must point below the folder given with --sysfs, not at a fixed
        // /sys path.
        EXPECT_TRUE(out.contains(QStringLiteral("echo 1 | sudo tee ") + sysfs.SysfsRoot() +
                                 QStringLiteral("/bus/usb-serial/devices/ttyUSB0/latency_timer")))
            << out.toStdString();
    }
}

// The timer alone decides whether there is a warning: 16 gives one even with the rule installed, 1
// gives none even without it. The rule decides the advice: install it when it is missing or older,
// replug the adapter when it is installed but the timer is still 16. The names become parts of
// test names, so they may hold only letters, digits and underscores and must differ from each
// other.
INSTANTIATE_TEST_SUITE_P(
    Timers, UsbPortsLatency,
    ::testing::Values(LatencyCase{"DefaultTimerWithoutRule", "16", RuleState::Missing, true,
                                  "Adapter rule: not installed.", "install the adapter rule: Help"},
                      LatencyCase{"DefaultTimerWithOlderRule", "16", RuleState::Older, true,
                                  "is not the rule of this version",
                                  "install the adapter rule: Help"},
                      LatencyCase{"DefaultTimerRuleNotAppliedYet", "16", RuleState::Installed, true,
                                  "Adapter rule: installed (", "unplug it and plug it in again"},
                      LatencyCase{"OneMillisecond", "1", RuleState::Installed, false,
                                  "Adapter rule: installed (", ""},
                      LatencyCase{"OneMillisecondWithTheSetupToolsCopy", "1",
                                  RuleState::SetupToolsCopy, false, "Adapter rule: installed (",
                                  ""},
                      LatencyCase{"OneMillisecondWithoutRule", "1", RuleState::Missing, false,
                                  "Adapter rule: not installed.", ""}),
    [](const auto& test) { return std::string(test.param.Name); });

// Holds a whole tree, because these cases differ in what is attached or loaded and not in one
// value.
struct NoticeCase {
    const char* Name;
    FakeSysfsTree Tree;
    const char* Notice;
};

// Without it, messages would show the tree inside the case as raw bytes.
void PrintTo(const NoticeCase& c, std::ostream* os) {
    *os << c.Name;
}

class UsbPortsNotice : public ::testing::TestWithParam<NoticeCase> {};

// Finding no instrument is an answer and not an error, so the exit code stays 0 and the reason is
// in the ordinary output.
TEST_P(UsbPortsNotice, SaysWhyNoInstrumentAdapterIsListed) {
    FakeSysfs sysfs(GetParam().Tree);
    ASSERT_TRUE(sysfs.IsValid());
    const RunResult result = RunPorts(sysfs);
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_TRUE(result.Out.contains(QString::fromUtf8(GetParam().Notice)))
        << result.Out.toStdString();
    // The notice and the mark exclude each other: a line marked as the instrument would contradict
    // the reason given.
    EXPECT_FALSE(result.Out.contains(QStringLiteral("<- instrument adapter")));
}

// The first two trees separate having no adapter from having no driver, which need different
// notices. The third sets nothing but the product text; "FT232R USB UART2" must not count as the
// instrument's adapter even though other fields keep the defaults of the fake device.
INSTANTIATE_TEST_SUITE_P(
    Trees, UsbPortsNotice,
    ::testing::Values(
        NoticeCase{"NothingAttached", {}, "No USB-serial adapter is attached."},
        NoticeCase{"NoDriver", {.DriverPresent = false, .Devices = {}}, "driver is not loaded"},
        NoticeCase{"OtherAdapter",
                   {.Devices = {{.Product = "FT232R USB UART2"}}},
                   "None of them is the instrument's adapter."}),
    [](const auto& test) { return std::string(test.param.Name); });

// Root may open every device file, so under root the command runs as nobody,
// who may read the tree but not the device file, which stays its owner's.
TEST(UsbPortsCommand, NamesTheDialoutGroupWhenThePortIsNotAccessible) {
    // ReadableByOthers opens the tree to the user nobody. Without it the tool could fail on the
    // folders before it reaches the device file this test is about.
    FakeSysfs sysfs(
        {.Devices = {{.TtyNumber = 0, .Product = "FT232R USB UART"}}, .ReadableByOthers = true});
    ASSERT_TRUE(sysfs.IsValid());
    const QString device = sysfs.DeviceDir() + QStringLiteral("/ttyUSB0");
    // Leaves the owner the right to read and takes away everything else. An ordinary user who owns
    // the file therefore cannot write to it, and nobody cannot open it at all, so both kinds of
    // run must report the port as not accessible.
    ASSERT_TRUE(QFile::setPermissions(device, QFileDevice::ReadOwner));
    // The empty folder argument makes RunPorts use its own folder without rules.
    const RunResult result = RunPorts(sysfs, {}, test::RunUser::Unprivileged);
    ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
    const QStringList lines = Lines(result.Out);
    ASSERT_FALSE(lines.isEmpty());
    // The port is listed although it cannot be used, with the hint on the same line.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("COM1  ") + device)) << result.Out.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("'dialout' group"))) << result.Out.toStdString();
}

// For scripts: every adapter as a JSON object, what sysfs lacks as null.
TEST(UsbPortsCommand, JsonDescribesEveryAdapter) {
    // The first adapter has every value filled in; the second has no product, no driver and no
    // device file, to show how gaps are written.
    FakeSysfs sysfs(
        {.Devices = {
             {.TtyNumber = 0,
              .Product = "Hydrix Handmessgeraet",
              .Serial = "A50285BI",
              .LatencyTimer = "1"},
             {.TtyNumber = 3, .Product = std::nullopt, .Driver = "", .DeviceNode = false}}});
    ASSERT_TRUE(sysfs.IsValid());
    QTemporaryDir rules;
    const QString rule = rules.filePath(QStringLiteral("70-quellon-adapter.rules"));
    // The rule is installed under its written-out name, so a change of the name in the code would
    // be noticed here. The same path is expected back in the JSON.
    ASSERT_TRUE(QFile::copy(QuellonBinFile("70-quellon-adapter.rules"), rule));

    const test::QuellonRun run = test::RunQuellon(
        {QStringLiteral("ports"), QStringLiteral("--format"), QStringLiteral("json"),
         QStringLiteral("--sysfs"), sysfs.SysfsRoot(), QStringLiteral("--dev"), sysfs.DeviceDir(),
         QStringLiteral("--rules-dir"), rules.path()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(run.Out, &error);
    // Checked before the content, because a failed parse gives an empty document and the later
    // comparisons would hide the real cause.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject root = document.object();
    EXPECT_EQ(root.value("driver_loaded"), QJsonValue(true));
    // Whole objects are compared, here and for the adapters, so a key that is added, dropped or
    // renamed fails the test. Scripts depend on these names.
    EXPECT_EQ(root.value("adapter_rule").toObject(),
              (QJsonObject{{"state", "installed"}, {"path", rule}}));
    const QJsonArray adapters = root.value("adapters").toArray();
    // Ends the test before the array is indexed when an adapter is missing.
    ASSERT_EQ(adapters.size(), 2) << run.Out.toStdString();
    const QString dev = sysfs.DeviceDir();
    // Numbers and flags must be JSON numbers and booleans: com_port is 1 and not "1", and the
    // latency given as the text "1" comes back as a number. The vendor and product ids stay text,
    // which keeps the leading zero of 0403.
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
        << run.Out.toStdString();
    // Missing values are null and their keys remain, so a script can rely on the same keys for
    // both adapters; the empty driver name becomes null too. Without a device file the port is
    // also not accessible. rule_installed is still true, since it tells about the rule and not
    // about this adapter. ttyUSB3 gives COM port 4.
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
        << run.Out.toStdString();

    // An unknown format is a usage error with exit code 2, and the message names the accepted
    // values.
    const RunResult wrong = RunQuellon({QStringLiteral("ports"), QStringLiteral("--format=xml")});
    EXPECT_EQ(wrong.ExitCode, 2);
    EXPECT_TRUE(wrong.Err.contains(QStringLiteral("--format takes text or json")))
        << wrong.Err.toStdString();
}

// Help that was asked for goes to standard output with exit code 0. A wrong call gives exit code
// 2, points to the help on the error stream and leaves standard output empty, so a script reading
// it gets no stray text.
TEST(UsbPortsCommand, HelpAndBadOptions) {
    const RunResult help = RunQuellon({QStringLiteral("ports"), QStringLiteral("--help")});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.startsWith(QStringLiteral("usage: quellon ports")));

    // Two different mistakes: an option that does not exist, and a known option whose value is
    // missing.
    for (const QStringList& bad :
         {QStringList{QStringLiteral("ports"), QStringLiteral("--frob")},
          QStringList{QStringLiteral("ports"), QStringLiteral("--sysfs")}}) {
        const RunResult result = RunQuellon(bad);
        EXPECT_EQ(result.ExitCode, 2) << bad.join(u' ').toStdString();
        EXPECT_TRUE(result.Err.contains(QStringLiteral("quellon ports --help")));
        EXPECT_TRUE(result.Out.isEmpty());
    }
}

}  // namespace
}  // namespace quellon
