// SPDX-License-Identifier: GPL-3.0-or-later
// The adapter setup scripts "ftdi_driver" and "FTClean", run as installed beside
// the program against a temporary rules folder; udev's reload is replaced by a
// command that only counts the reloads.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "usb/adapter_rule.h"

namespace quellon {
namespace {

using ::testing::HasSubstr;

constexpr const char* kRuleName = kAdapterRuleName;

struct ScriptRun {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Holds the lock the scripts take, as a second run of either would.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
        : fd_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~FolderLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Locked() const { return locked_; }

private:
    int fd_;
    bool locked_ = false;
};

class SetupScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkdir(QStringLiteral("rules.d")));
        rules_ = QDir(root_.filePath(QStringLiteral("rules.d")));
        WriteRule(QStringLiteral("70-other.rules"), "SUBSYSTEM==\"tty\", GROUP=\"other\"\n");
        WriteRule(QStringLiteral("70-quellon-adapter.rules.orig"), "kept\n");
    }

    void WriteRule(const QString& name, const QByteArray& content) {
        QFile file(rules_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray ReadRule(const QString& name) const {
        QFile file(rules_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ScriptRun RunScript(const char* script, const QString& reload = {}) const {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUELLON_UDEV_RULES_DIR"), rules_.path());
        env.insert(
            QStringLiteral("QUELLON_UDEV_RELOAD"),
            reload.isEmpty() ? QStringLiteral("echo reload >> '%1'").arg(ReloadLog()) : reload);
        env.insert(QStringLiteral("QUELLON_NO_ELEVATE"), QStringLiteral("1"));
        env.insert(QStringLiteral("QUELLON_NO_TERMINAL"), QStringLiteral("1"));
        env.insert(QStringLiteral("QUELLON_PACKAGE_RULES_DIR"),
                   root_.filePath(QStringLiteral("package-rules.d")));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(root_.path());
        const QString program =
            qEnvironmentVariable("QUELLON_BIN_DIR") + QLatin1Char('/') + QLatin1String(script);
        process.start(program, {});
        ScriptRun run;
        if (!process.waitForStarted() || !process.waitForFinished(60000)) {
            ADD_FAILURE() << "could not run " << program.toStdString();
            return run;
        }
        run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.Out = process.readAllStandardOutput().toStdString();
        run.Err = process.readAllStandardError().toStdString();
        return run;
    }

    QString ReloadLog() const { return root_.filePath(QStringLiteral("reloads")); }

    // The rule as the package installs it among udev's rules.
    QString PackageRule() const {
        const QString folder = root_.filePath(QStringLiteral("package-rules.d"));
        QDir().mkpath(folder);
        QString path = folder + u'/' + QLatin1String(kRuleName);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("# the package's\n");
        }
        return path;
    }

    int Reloads() const {
        QFile log(ReloadLog());
        return log.open(QIODevice::ReadOnly) ? static_cast<int>(log.readAll().count('\n')) : 0;
    }

    QSet<QString> RuleFolder() const {
        const QStringList names =
            rules_.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        return {names.begin(), names.end()};
    }

    QTemporaryDir root_;
    QDir rules_;
};

const QSet<QString> kOthers{QStringLiteral("70-other.rules"),
                            QStringLiteral("70-quellon-adapter.rules.orig")};

TEST_F(SetupScriptTest, InstallTwiceLeavesOneRuleForTheAdapter) {
    for (int i = 0; i < 2; ++i) {
        const ScriptRun run = RunScript("ftdi_driver");
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_THAT(run.Out, HasSubstr("dialout"));
    }
    QSet<QString> expected = kOthers;
    expected.insert(QLatin1String(kRuleName));
    EXPECT_EQ(RuleFolder(), expected);
    EXPECT_EQ(ReadRule(QStringLiteral("70-other.rules")), "SUBSYSTEM==\"tty\", GROUP=\"other\"\n");
    EXPECT_EQ(Reloads(), 2);
    EXPECT_EQ(QFile::permissions(rules_.filePath(QLatin1String(kRuleName))) & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                  QFile::ReadGroup | QFile::ReadOther);

    // One rule text: the file beside the program, below the mark that tells
    // FTClean (and quellon ports) that this copy is ftdi_driver's.
    QFile shipped(qEnvironmentVariable("QUELLON_BIN_DIR") + QStringLiteral("/") +
                  QLatin1String(kRuleName));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(ReadRule(QLatin1String(kRuleName)),
              QByteArray(kRuleCopyMark) + '\n' + shipped.readAll());
    const std::string rule = ReadRule(QLatin1String(kRuleName)).toStdString();
    EXPECT_THAT(rule, HasSubstr(R"(ATTRS{idVendor}=="0403", ATTRS{idProduct}=="6001")"));
    EXPECT_THAT(rule, HasSubstr("Hydrix Handmessgeraet"));
    EXPECT_THAT(rule, HasSubstr(R"(SUBSYSTEM=="tty", MODE="0660", GROUP="dialout")"));
    EXPECT_THAT(rule, HasSubstr(R"(DRIVER=="ftdi_sio", ATTR{latency_timer}="1")"));
    EXPECT_THAT(rule, HasSubstr(R"(ENV{ID_MM_DEVICE_IGNORE}="1")"));
    // Every jump of the rule lands on a label of its own.
    const QString text = QString::fromStdString(rule);
    const QRegularExpression gotos(QStringLiteral(R"(GOTO="([^"]+)\")"));
    int jumps = 0;
    for (const auto& match : gotos.globalMatch(text)) {
        ++jumps;
        EXPECT_TRUE(text.contains(QStringLiteral("LABEL=\"%1\"").arg(match.captured(1))))
            << match.captured(1).toStdString();
    }
    EXPECT_GT(jumps, 0);
}

// The rule's assignments ("NAME{attr}=value", "NAME=value"; not the "==" tests)
// of the lines that match the given test.
std::map<std::string, std::string> Assignments(const QString& rule, const QString& test) {
    std::map<std::string, std::string> found;
    const QRegularExpression assignment(
        QStringLiteral(R"re(([A-Z_]+(?:\{[a-z_A-Z]+\})?\+?)="([^"]*)")re"));
    for (const QString& line : rule.split(u'\n')) {
        if (line.startsWith(u'#') || !line.contains(test)) {
            continue;
        }
        // A name right before '="' assigns ("+=" adds, kept as "NAME+");
        // "==" and "!=" test.
        for (const auto& match : assignment.globalMatch(line)) {
            found[match.captured(1).toStdString()] = match.captured(2).toStdString();
        }
    }
    return found;
}

// What the rule does to the adapter: the seat's user and the group may use its
// tty, ModemManager leaves it alone, and the FTDI driver sends each answer at
// once.
TEST(AdapterRule, GivesAccessKeepsModemManagerAwayAndMakesReadsFast) {
    QFile file(qEnvironmentVariable("QUELLON_BIN_DIR") + QStringLiteral("/") +
               QLatin1String(kRuleName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString rule = QString::fromUtf8(file.readAll());

    const auto tty = Assignments(rule, QStringLiteral(R"(SUBSYSTEM=="tty")"));
    EXPECT_EQ(tty.at("GROUP"), "dialout");
    EXPECT_EQ(tty.at("MODE"), "0660");
    EXPECT_EQ(tty.at("TAG+"), "uaccess");
    EXPECT_EQ(tty.at("ENV{ID_MM_DEVICE_IGNORE}"), "1");
    EXPECT_EQ(Assignments(rule, QStringLiteral(R"(ENV{DEVTYPE}=="usb_device")"))
                  .at("ENV{ID_MM_DEVICE_IGNORE}"),
              "1");

    const auto ftdi = Assignments(rule, QStringLiteral(R"(DRIVER=="ftdi_sio")"));
    EXPECT_EQ(ftdi.at("ATTR{latency_timer}"), "1");
    // The driver reads the number in C notation: the character 0x0D with bit 8
    // switching it on.
    const std::string eventChar = ftdi.at("ATTR{event_char}");
    EXPECT_EQ(std::stoul(eventChar, nullptr, 0), 0x10Du) << eventChar;
}

TEST_F(SetupScriptTest, RemoveTakesExactlyTheRuleAndMayRunAgain) {
    ASSERT_EQ(RunScript("ftdi_driver").ExitCode, 0);

    const ScriptRun removed = RunScript("FTClean");
    ASSERT_EQ(removed.ExitCode, 0) << removed.Err;
    EXPECT_EQ(RuleFolder(), kOthers);
    EXPECT_EQ(ReadRule(QStringLiteral("70-quellon-adapter.rules.orig")), "kept\n");
    EXPECT_EQ(Reloads(), 2);

    const ScriptRun again = RunScript("FTClean");
    EXPECT_EQ(again.ExitCode, 0) << again.Err;
    EXPECT_THAT(again.Out, HasSubstr("nothing to remove"));
    EXPECT_EQ(RuleFolder(), kOthers);
    EXPECT_EQ(Reloads(), 2);
}

// The package's rule among udev's rules and a rule of the administrator's own
// under the same name are not FTClean's to remove; it says so.
TEST_F(SetupScriptTest, RemoveLeavesWhatFtdiDriverDidNotInstall) {
    const QString packaged = PackageRule();
    WriteRule(QLatin1String(kRuleName), "# the administrator's own\n");

    for (int run = 0; run < 2; ++run) {
        const ScriptRun removed = RunScript("FTClean");
        ASSERT_EQ(removed.ExitCode, 0) << removed.Err;
        EXPECT_THAT(removed.Out, HasSubstr("not installed by ftdi_driver"));
        EXPECT_THAT(removed.Out, HasSubstr("apt-get remove quellon-view"));
    }
    EXPECT_TRUE(QFileInfo::exists(packaged));
    EXPECT_EQ(ReadRule(QLatin1String(kRuleName)), "# the administrator's own\n");
    EXPECT_EQ(Reloads(), 0);
}

// A copy in /etc would hide the package's later versions of its rule.
TEST_F(SetupScriptTest, InstallLeavesThePackagesRuleInForceAndSaysSo) {
    const QString packaged = PackageRule();

    const ScriptRun run = RunScript("ftdi_driver");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_THAT(run.Out, HasSubstr("rule " + packaged.toStdString() + " is in force"));
    EXPECT_THAT(run.Out, HasSubstr("leaves it alone"));
    EXPECT_EQ(RuleFolder(), kOthers);
    EXPECT_EQ(Reloads(), 0);
    QFile file(packaged);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "# the package's\n");
}

TEST_F(SetupScriptTest, SecondRunAtOnceRefusesAndChangesNothing) {
    ASSERT_EQ(RunScript("ftdi_driver").ExitCode, 0);
    // A copy of an older version that the busy tools must not touch.
    const QByteArray older = QByteArray(kRuleCopyMark) + "\n# older rule\n";
    WriteRule(QLatin1String(kRuleName), older);

    FolderLock otherRun(rules_.path());
    ASSERT_TRUE(otherRun.Locked());
    for (const char* script : {"ftdi_driver", "FTClean"}) {
        const ScriptRun run = RunScript(script);
        EXPECT_NE(run.ExitCode, 0) << script;
        EXPECT_THAT(run.Err, HasSubstr("already busy")) << script;
    }
    EXPECT_EQ(ReadRule(QLatin1String(kRuleName)), older);
    QSet<QString> expected = kOthers;
    expected.insert(QLatin1String(kRuleName));
    EXPECT_EQ(RuleFolder(), expected);
    EXPECT_EQ(Reloads(), 1);
}

TEST_F(SetupScriptTest, FailedReloadIsReportedAsFailure) {
    const ScriptRun run = RunScript("ftdi_driver", QStringLiteral("false"));
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_THAT(run.Err, HasSubstr("udev could not be told"));
    // The rule is in place for the next time the adapter is plugged in.
    EXPECT_TRUE(RuleFolder().contains(QLatin1String(kRuleName)));
}

}  // namespace
}  // namespace quellon
