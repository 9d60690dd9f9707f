// SPDX-License-Identifier: GPL-3.0-or-later
// The manual pages say what the programs' --help texts say, and groff reads
// them without a warning.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include "support/quellon_run.h"

namespace quellon {
namespace {

QString Program(const char* name) {
    return QDir(qEnvironmentVariable("QUELLON_BIN_DIR")).filePath(QLatin1String(name));
}

QString ManPage(const char* program) {
    return QDir(QStringLiteral(QUELLON_MAN_DIR)).filePath(QLatin1String(program) + ".1");
}

// The page's text with roff's escaped hyphens as typed.
QString ManText(const char* program) {
    QFile file(ManPage(program));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QString::fromUtf8(file.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

QString Help(const char* program, const QStringList& arguments) {
    const test::QuellonRun run =
        test::RunProgram(Program(program), arguments + QStringList{"--help"}, 10000);
    EXPECT_EQ(run.ExitCode, 0) << program << ' ' << arguments.join(' ').toStdString();
    return QString::fromLocal8Bit(run.Out);
}

// The options a help text lists: the names at the start of its indented lines.
QSet<QString> ListedOptions(const QString& help) {
    static const QRegularExpression kLine(QStringLiteral("^  (-[^ ,]*(?:, -[^ ,]*)?)"),
                                          QRegularExpression::MultilineOption);
    QSet<QString> options;
    for (const QRegularExpressionMatch& match : kLine.globalMatch(help)) {
        for (const QString& name : match.captured(1).split(QStringLiteral(", "))) {
            options << name;
        }
    }
    return options;
}

void ExpectDocumented(const char* program, const QString& page, const QSet<QString>& options) {
    for (const QString& option : options) {
        // As a word of its own: "--late" must not be found in "--late-ms" only.
        const QRegularExpression word(QStringLiteral("(?<![\\w-])") +
                                      QRegularExpression::escape(option) +
                                      QStringLiteral("(?![\\w-])"));
        EXPECT_TRUE(page.contains(word)) << program << ": " << option.toStdString();
    }
}

TEST(ManPages, QuellonDocumentsEveryCommandAndOption) {
    const QString page = ManText("quellon");
    const QString overview = Help("quellon", {});
    static const QRegularExpression kCommandLine(QStringLiteral("^  ([a-z-]+) "),
                                                 QRegularExpression::MultilineOption);
    int commands = 0;
    for (const QRegularExpressionMatch& match : kCommandLine.globalMatch(overview)) {
        const QString command = match.captured(1);
        ++commands;
        EXPECT_TRUE(page.contains(QStringLiteral(".SS \"quellon ") + command + u' '))
            << command.toStdString();
        const QSet<QString> options = ListedOptions(Help("quellon", {command}));
        EXPECT_TRUE(options.contains(QStringLiteral("--help"))) << command.toStdString();
        ExpectDocumented("quellon", page, options);
    }
    EXPECT_GE(commands, 6) << overview.toStdString();
    ExpectDocumented("quellon", page, {QStringLiteral("--help"), QStringLiteral("--version")});
}

TEST(ManPages, WindowAndSimulatorDocumentTheirOptions) {
    for (const char* program : {"quellon-view", "quellon-sim"}) {
        const QSet<QString> options = ListedOptions(Help(program, {}));
        EXPECT_TRUE(options.contains(QStringLiteral("--version"))) << program;
        ExpectDocumented(program, ManText(program), options);
    }
}

TEST(ManPages, GroffFormatsThemWithoutAWarning) {
    for (const char* program : {"quellon", "quellon-view", "quellon-sim"}) {
        QProcess groff;
        groff.start(QStringLiteral("groff"), {QStringLiteral("-man"), QStringLiteral("-ww"),
                                              QStringLiteral("-z"), ManPage(program)});
        ASSERT_TRUE(groff.waitForFinished(30000)) << program;
        EXPECT_EQ(groff.exitCode(), 0) << program;
        EXPECT_EQ(groff.readAllStandardError().toStdString(), "") << program;
        EXPECT_FALSE(ManText(program).contains(QStringLiteral("@PROJECT_VERSION@")));
    }
}

}  // namespace
}  // namespace quellon
