// SPDX-License-Identifier: GPL-3.0-or-later
// What every command of quellon, and quellon-view and quellon-sim, do with
// their arguments before any work: help, version, wrong options.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "files/data_file.h"
#include "support/quellon_run.h"

namespace quellon {
namespace {

QString Program(const char* name) {
    return QDir(qEnvironmentVariable("QUELLON_BIN_DIR")).filePath(QLatin1String(name));
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SaveDataFile(data_, DeviceImageArray{}).Ok); }

    struct Call {
        QStringList Arguments;  // a call of the command that would otherwise be right
        QString ValueOption;    // one of its options that takes a value
    };
    std::vector<Call> EveryCommand() const {
        return {{{"ports"}, "--sysfs"},
                {{"read", "-o", dir_.filePath("read.dat")}, "--port"},
                {{"set-clock"}, "--dev"},
                {{"export", data_, "-o", dir_.filePath("out.csv")}, "--language"},
                {{"series", data_}, "--format"},
                {{"plot", data_, "--series", "1", "-o", dir_.filePath("x.png")}, "--width"}};
    }

    QTemporaryDir dir_;
    const QString data_ = dir_.filePath("memory.dat");
};

TEST_F(CommandLineTest, EveryCommandNamesAnUnknownOptionAndExitsWithTwo) {
    for (const auto& [command, valueOption] : EveryCommand()) {
        const QString name = command.first();
        for (const QString& unknown : {QStringLiteral("-q"), QStringLiteral("--quiet")}) {
            const test::QuellonRun run = test::RunQuellon(command + QStringList{unknown});
            EXPECT_EQ(run.ExitCode, 2) << name.toStdString() << ' ' << unknown.toStdString();
            EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
            EXPECT_EQ(QString::fromLocal8Bit(run.Err),
                      QStringLiteral("quellon %1: unknown option %2\n(see 'quellon %1 --help')\n")
                          .arg(name, unknown));
        }
        // A value left out is named as such, not as an unknown option.
        const test::QuellonRun missing = test::RunQuellon(command + QStringList{valueOption});
        EXPECT_EQ(missing.ExitCode, 2) << name.toStdString();
        EXPECT_TRUE(missing.Out.isEmpty()) << missing.Out.toStdString();
        EXPECT_TRUE(missing.Err.startsWith(QStringLiteral("quellon %1: missing value after '%2'")
                                               .arg(name, valueOption)
                                               .toLocal8Bit()))
            << missing.Err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir_.filePath("out.csv")));
    EXPECT_FALSE(QFile::exists(dir_.filePath("x.png")));
}

TEST_F(CommandLineTest, HelpGoesToStdoutOnlyWhenAskedFor) {
    for (const Call& call : EveryCommand()) {
        const QString name = call.Arguments.first();
        for (const char* help : {"--help", "-h"}) {
            const test::QuellonRun run = test::RunQuellon({name, help});
            EXPECT_EQ(run.ExitCode, 0) << name.toStdString();
            EXPECT_TRUE(run.Out.startsWith(("usage: quellon " + name + ' ').toLocal8Bit()))
                << run.Out.toStdString();
            EXPECT_TRUE(run.Out.contains("  -h, --help ")) << name.toStdString();
            EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
        }
    }
    const test::QuellonRun overview = test::RunQuellon({"--help"});
    EXPECT_EQ(overview.ExitCode, 0);
    EXPECT_TRUE(overview.Out.startsWith("usage: quellon <command>"));
    EXPECT_TRUE(overview.Err.isEmpty());

    // Without a command, or with a wrong one, the usage is an error.
    const test::QuellonRun bare = test::RunQuellon({});
    EXPECT_EQ(bare.ExitCode, 2);
    EXPECT_TRUE(bare.Out.isEmpty());
    EXPECT_EQ(bare.Err, overview.Out);
    for (const QStringList& wrong : {QStringList{"frobnicate"}, QStringList{"-q", "series"}}) {
        const test::QuellonRun run = test::RunQuellon(wrong);
        EXPECT_EQ(run.ExitCode, 2) << wrong.join(' ').toStdString();
        EXPECT_TRUE(run.Out.isEmpty());
        EXPECT_TRUE(run.Err.contains("quellon --help")) << run.Err.toStdString();
    }
}

TEST(ProgramVersion, EveryProgramPrintsTheProjectVersion) {
    for (const char* program : {"quellon", "quellon-view", "quellon-sim"}) {
        const test::QuellonRun run = test::RunProgram(Program(program), {"--version"}, 10000);
        EXPECT_EQ(run.ExitCode, 0) << program;
        EXPECT_EQ(run.Out, QByteArray(program) + ' ' + QUELLON_VERSION + '\n') << program;
        EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    }
}

// quellon-view takes --help and --version only; anything else ends it before a
// window opens (which would keep it running past the time limit).
TEST(WindowArguments, OnlyHelpAndVersion) {
    const test::QuellonRun help = test::RunProgram(Program("quellon-view"), {"--help"}, 10000);
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.startsWith("usage: quellon-view")) << help.Out.toStdString();
    for (const QStringList& wrong :
         {QStringList{"--frob"}, QStringList{"data.dat"}, QStringList{"-platform", "offscreen"},
          QStringList{"--version=2"}}) {
        const test::QuellonRun run = test::RunProgram(Program("quellon-view"), wrong, 10000);
        EXPECT_EQ(run.ExitCode, 2) << wrong.join(' ').toStdString();
        EXPECT_TRUE(run.Out.isEmpty());
        EXPECT_TRUE(run.Err.startsWith("quellon-view: ")) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains("usage: quellon-view")) << run.Err.toStdString();
    }
}

}  // namespace
}  // namespace quellon
