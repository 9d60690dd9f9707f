// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/driver_tools.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <string>
#include <vector>

#include "settings/ini_access.h"
#include "settings/language_texts.h"
#include "support/scripted_dialogs.h"
#include "tools/language_file.h"

namespace quellon {
namespace {

using Answer = UserDialogs::Answer;
using Buttons = UserDialogs::Buttons;
using Icon = UserDialogs::Icon;

// A message box as a test expects it. The parameterised test compares these four fields with each
// box that the scripted dialogs recorded, in the order shown.
struct Box {
    std::string Text;
    std::string Title;
    UserDialogs::Icon Icon;
    UserDialogs::Buttons Buttons;
};

// A failed ASSERT leaves only this helper, not the test that called it. The file is closed on
// return, so the content is on disk before a test reads or runs it.
void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// What one call of the fake starter was given.
struct Call {
    QString Program;
    QString WorkingFolder;
};

// One row of the table: the user's answer, the files present and the starter's return value go in;
// the result, the starter's use and the boxes are expected to come out.
struct DriverToolCase {
    const char* Name;
    const DriverTool* Tool;
    UserDialogs::Answer Answer;
    // Which program files lie beside the program.
    bool InstallerPresent;
    bool CleanerPresent;
    // What the fake starter returns; 0 stands for a failed start.
    qint64 StartedPid;
    DriverToolResult Result;
    // Whether the starter must have been called, not whether it succeeded: InstallStartFails has
    // true here with StartedPid 0.
    bool Started;
    std::vector<Box> Boxes;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of its raw bytes.
void PrintTo(const DriverToolCase& c, std::ostream* os) {
    *os << c.Name;
}

// Both questions repeat texts that WriteHelpMenuLanguageFile writes under "usb", so a change there
// must be made here too.
const Box kInstallQuestion{"Install the USB driver now?", "USB driver", Icon::Information,
                           Buttons::YesNo};
const Box kCleanQuestion{"Remove the USB driver now?", "USB driver", Icon::Information,
                         Buttons::YesNo};

// Four outcomes for each tool. The declined rows have both files present, so only the answer can
// prevent the start. In the other rows just one file exists: the wrong one when the tool is
// missing, the right one when it is started, so mixing up the two tools fails the test.
const DriverToolCase kDriverToolCases[] = {
    {"InstallDeclined",
     &kDriverInstaller,
     Answer::No,
     true,
     true,
     4711,
     DriverToolResult::Declined,
     false,
     {kInstallQuestion}},
    {"InstallMissing",
     &kDriverInstaller,
     Answer::Yes,
     false,
     true,
     4711,
     DriverToolResult::Missing,
     false,
     {kInstallQuestion,
      {"The driver installer is missing.", "Error", Icon::Critical, Buttons::Ok}}},
    {"InstallStartFails",
     &kDriverInstaller,
     Answer::Yes,
     true,
     false,
     0,
     DriverToolResult::StartFailed,
     true,
     {kInstallQuestion,
      {"The driver installer could not be started.", "Error", Icon::Critical, Buttons::Ok}}},
    {"InstallStarts",
     &kDriverInstaller,
     Answer::Yes,
     true,
     false,
     4711,
     DriverToolResult::Started,
     true,
     {kInstallQuestion}},
    {"CleanDeclined",
     &kDriverCleaner,
     Answer::No,
     true,
     true,
     4711,
     DriverToolResult::Declined,
     false,
     {kCleanQuestion}},
    {"CleanMissing",
     &kDriverCleaner,
     Answer::Yes,
     true,
     false,
     4711,
     DriverToolResult::Missing,
     false,
     {kCleanQuestion, {"The driver cleaner is missing.", "Error", Icon::Critical, Buttons::Ok}}},
    {"CleanStartFails",
     &kDriverCleaner,
     Answer::Yes,
     false,
     true,
     0,
     DriverToolResult::StartFailed,
     true,
     {kCleanQuestion,
      {"The driver cleaner could not be started.", "Error", Icon::Critical, Buttons::Ok}}},
    {"CleanStarts",
     &kDriverCleaner,
     Answer::Yes,
     false,
     true,
     4711,
     DriverToolResult::Started,
     true,
     {kCleanQuestion}},
};

// Gives each case its own folder, standing in for the program's, with a language file in it.
class DriverToolTest : public ::testing::TestWithParam<DriverToolCase> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(folder_.isValid());
        languageFile_ = test::WriteHelpMenuLanguageFile(QDir(folder_.path()));
        ASSERT_FALSE(languageFile_.isEmpty());
    }

    QString ProgramPath(const char* name) const { return folder_.filePath(QLatin1String(name)); }

    QTemporaryDir folder_;
    QString languageFile_;
    test::ScriptedDialogs dialogs_;
    // Must stay below dialogs_: members are built in the order of declaration, and this one takes
    // dialogs_ in its constructor.
    IniAccess ini_{dialogs_};
};

TEST_P(DriverToolTest, AsksThenStartsOrReports) {
    const DriverToolCase& c = GetParam();
    // An empty script without execute permission will do, as the fake starter never runs it.
    if (c.InstallerPresent) {
        WriteFile(ProgramPath("ftdi_driver"), "#!/bin/sh\n");
    }
    if (c.CleanerPresent) {
        WriteFile(ProgramPath("FTClean"), "#!/bin/sh\n");
    }
    dialogs_.Answers = {c.Answer};
    std::vector<Call> calls;
    // Records the request and returns the row's process id; no process is created.
    const ProgramStarter starter = [&](const QString& program, const QString& workingFolder) {
        calls.push_back({program, workingFolder});
        return c.StartedPid;
    };

    const LanguageTexts texts(ini_, languageFile_);
    EXPECT_EQ(RunDriverTool(*c.Tool, folder_.path(), texts, dialogs_, starter), c.Result);

    // Fatal on a mismatch, because the loop below indexes Shown by the number of expected boxes.
    ASSERT_EQ(dialogs_.Shown.size(), c.Boxes.size()) << ::testing::PrintToString(dialogs_.Texts());
    for (std::size_t i = 0; i < c.Boxes.size(); ++i) {
        EXPECT_EQ(dialogs_.Shown[i].Text, c.Boxes[i].Text) << "box " << i;
        EXPECT_EQ(dialogs_.Shown[i].Title, c.Boxes[i].Title) << "box " << i;
        EXPECT_EQ(dialogs_.Shown[i].Icon, c.Boxes[i].Icon) << "box " << i;
        EXPECT_EQ(dialogs_.Shown[i].Buttons, c.Boxes[i].Buttons) << "box " << i;
    }
    if (c.Started) {
        ASSERT_EQ(calls.size(), 1u);
        // Built from data and size, so the name needs no terminating null.
        const QString expected =
            folder_.path() + QLatin1Char('/') +
            QString::fromLatin1(c.Tool->ProgramName.data(),
                                static_cast<qsizetype>(c.Tool->ProgramName.size()));
        EXPECT_EQ(calls[0].Program, expected);
        EXPECT_EQ(calls[0].WorkingFolder, folder_.path());
    } else {
        EXPECT_TRUE(calls.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(BothTools, DriverToolTest, ::testing::ValuesIn(kDriverToolCases),
                         [](const auto& tested) { return std::string(tested.param.Name); });

// Without section "usb" the tools still run: the lookups report themselves and
// the question comes up empty.
TEST(DriverToolWithoutTexts, AsksWithEmptyTextsAfterTheLookupMessages) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString languageFile = folder.filePath(QStringLiteral("english.lng"));
    // The file can be read but has no section "usb", so both lookups for the question fail.
    WriteFile(languageFile, "[dialog]\r\nmsg_info=Information\r\n");
    test::ScriptedDialogs dialogs;
    // One answer for each box in turn: Ok for the two lookup messages, then No for the question.
    dialogs.Answers = {Answer::Ok, Answer::Ok, Answer::No};
    const IniAccess ini(dialogs);
    const LanguageTexts texts(ini, languageFile);
    bool startCalled = false;

    EXPECT_EQ(RunDriverTool(kDriverCleaner, folder.path(), texts, dialogs,
                            [&](const QString&, const QString&) {
                                startCalled = true;
                                return qint64{1};
                            }),
              DriverToolResult::Declined);

    ASSERT_EQ(dialogs.Shown.size(), 3u);
    // The order shows that the question's text is looked up before its title.
    EXPECT_EQ(dialogs.Shown[0].Text, "Error reading INI-File >clean<");
    EXPECT_EQ(dialogs.Shown[1].Text, "Error reading INI-File >header<");
    EXPECT_EQ(dialogs.Shown[2].Text, "");
    EXPECT_EQ(dialogs.Shown[2].Title, "");
    EXPECT_EQ(dialogs.Shown[2].Buttons, Buttons::YesNo);
    EXPECT_FALSE(startCalled);
}

// The real starter hands back the new process's id without waiting for it, and 0
// when nothing could be started.
TEST(StartDetachedProgram, StartsWithoutWaitingOrReturnsZero) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString marker = folder.filePath(QStringLiteral("ran-in"));
    const QString script = folder.filePath(QStringLiteral("tool"));
    // The marker appears whole: written beside it, then renamed.
    WriteFile(script, QByteArray("#!/bin/sh\npwd > '") + marker.toUtf8() + ".part' && mv '" +
                          marker.toUtf8() + ".part' '" + marker.toUtf8() + "'\n");
    // WriteFile sets no execute permission, and without it the script could not be started.
    ASSERT_TRUE(
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    EXPECT_GT(StartDetachedProgram(script, folder.path()), 0);
    // The starter does not wait, so the test polls for the marker. If it is still absent after 30
    // seconds, opening it below fails the test.
    QDeadlineTimer deadline(30000);
    while (!QFile::exists(marker) && !deadline.hasExpired()) {
        QThread::msleep(20);
    }
    QFile ran(marker);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    // pwd wrote the script's working folder, which proves that the second argument took effect.
    EXPECT_EQ(QString::fromUtf8(ran.readAll()).trimmed(), folder.path());

    // Same first line as the script above but no execute permission; the next check uses a path
    // with no file at all. Both must give 0.
    const QString notExecutable = folder.filePath(QStringLiteral("plain"));
    WriteFile(notExecutable, "#!/bin/sh\n");
    EXPECT_EQ(StartDetachedProgram(notExecutable, folder.path()), 0);
    EXPECT_EQ(StartDetachedProgram(folder.filePath(QStringLiteral("absent")), folder.path()), 0);
}

}  // namespace
}  // namespace quellon
