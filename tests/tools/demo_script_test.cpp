// SPDX-License-Identifier: GPL-3.0-or-later
// scripts/demo leaves nothing behind: however it ends, the simulator is gone
// and the temporary copy of the installation folder is removed.
#include <csignal>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace quellon {
namespace {

// Processes whose program file lies below the folder (running from the demo's
// copy), by id.
QList<qint64> ProcessesRunningFrom(const QString& folder) {
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid && QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry))
                         .symLinkTarget()
                         .startsWith(folder + u'/')) {
            found << pid;
        }
    }
    return found;
}

// Waits until the predicate holds or ten seconds have passed, collecting the
// process's output meanwhile.
template <typename Predicate>
bool WaitFor(QProcess& process, QByteArray& output, Predicate holds) {
    const QDeadlineTimer deadline(10000);
    while (!holds()) {
        if (deadline.hasExpired()) {
            return false;
        }
        process.waitForReadyRead(50);
        output += process.readAllStandardOutput();
    }
    return true;
}

enum class ScriptEnding { WindowCloses, ScriptTerminated, ScriptInterrupted };

struct EndingCase {
    const char* Name;
    ScriptEnding Ending;
};

void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << c.Name;
}

class DemoScript : public ::testing::TestWithParam<EndingCase> {};

TEST_P(DemoScript, LeavesNoSimulatorAndNoCopyBehind) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString tmpPath = QFileInfo(tmp.path()).canonicalFilePath();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmpPath);
    // Qt makes its runtime folder under TMPDIR when none is set; that one is
    // not the demo's to remove.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUELLON_BUILD_DIR"),
               QFileInfo(qEnvironmentVariable("QUELLON_BIN_DIR")).absolutePath());
    QProcess demo;
    demo.setProcessEnvironment(env);
    demo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    demo.start(qEnvironmentVariable("QUELLON_SOURCE_DIR") + QStringLiteral("/scripts/demo"),
               {QStringLiteral("--no-build")});
    ASSERT_TRUE(demo.waitForStarted());

    // Both the simulator and the window run from the copy.
    QByteArray output;
    ASSERT_TRUE(WaitFor(demo, output, [&] { return ProcessesRunningFrom(tmpPath).size() == 2; }))
        << output.toStdString();
    EXPECT_TRUE(output.contains("Simulated instrument on /dev/pts/")) << output.toStdString();
    const QString copy =
        tmpPath + u'/' + QDir(tmpPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0);
    const qint64 window = [&] {
        for (const qint64 pid : ProcessesRunningFrom(tmpPath)) {
            if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid))
                    .symLinkTarget()
                    .endsWith(QStringLiteral("/quellon-view"))) {
                return pid;
            }
        }
        return qint64{-1};
    }();
    ASSERT_GT(window, 0);

    switch (GetParam().Ending) {
        case ScriptEnding::WindowCloses:
            ::kill(static_cast<pid_t>(window), SIGTERM);
            break;
        case ScriptEnding::ScriptTerminated:
            ::kill(static_cast<pid_t>(demo.processId()), SIGTERM);
            break;
        case ScriptEnding::ScriptInterrupted:
            ::kill(static_cast<pid_t>(demo.processId()), SIGINT);
            break;
    }
    ASSERT_TRUE(demo.waitForFinished(10000));
    EXPECT_TRUE(WaitFor(demo, output, [&] { return ProcessesRunningFrom(tmpPath).isEmpty(); }))
        << ProcessesRunningFrom(tmpPath).size() << " left";
    EXPECT_FALSE(QFileInfo::exists(copy)) << copy.toStdString();
    EXPECT_TRUE(QDir(tmpPath).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

INSTANTIATE_TEST_SUITE_P(
    Endings, DemoScript,
    ::testing::Values(EndingCase{"WindowCloses", ScriptEnding::WindowCloses},
                      EndingCase{"ScriptTerminated", ScriptEnding::ScriptTerminated},
                      EndingCase{"ScriptInterrupted", ScriptEnding::ScriptInterrupted}),
    [](const auto& tc) { return std::string(tc.param.Name); });

}  // namespace
}  // namespace quellon
