// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <csignal>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <optional>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "device/device_reader.h"
#include "device/image_builder.h"
#include "protocol/qt_serial_port_control.h"
#include "sim/demo_memory.h"
#include "support/data_home.h"
#include "support/fake_sysfs.h"
#include "support/pdf_tools.h"
#include "support/quellon_run.h"
#include "support/sim_process.h"
#include "support/sim_request_log.h"
#include "support/special_files.h"

namespace quellon {
namespace {

using test::RunQuellon;
using test::RunQuellonInEnglish;

// The bytes are copied into the QByteArray, so the result stays valid after the local vector is
// gone. The cast is needed because QByteArray takes char and not uint8_t.
QByteArray DemoMemory() {
    const std::vector<std::uint8_t> demo = BuildDemoMemory();
    return {reinterpret_cast<const char*>(demo.data()), static_cast<qsizetype>(demo.size())};
}

// No register is all ones, so the read goes through all 16383 registers; the
// four bytes beyond the last register are 0xFF as a read leaves them.
QByteArray MemoryWithoutEndMark() {
    // Everything starts as 0xFF and the loop overwrites the registers alone: 16383 registers of 4
    // bytes are 65532 bytes, which leaves the last four bytes as they are.
    QByteArray memory(static_cast<qsizetype>(kSimMemoryBytes), '\xFF');
    for (qsizetype i = 0; i < 65532; ++i) {
        // The remainder of a division by 255 is at most 254, so no byte becomes 0xFF and no
        // register can be taken for an empty one. The term i / 509 shifts the pattern as it goes
        // on: byte 0 is 0 and byte 255 is 3315 % 255 = 0, but byte 510 is (6630 + 1) % 255 = 1.
        // Blocks that were swapped or read twice therefore show up in a comparison.
        memory[i] = static_cast<char>((i * 13 + i / 509) % 255);
    }
    return memory;
}

// quellon read against the simulator; files live in a temporary folder.
class ReadCommandTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // A file that cannot be opened gives a marker text instead of an empty array, so a missing
    // file is not mistaken for an empty one and the comparison fails with a readable reason.
    static QByteArray Contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // ASSERT_* only leaves the function it stands in. A failure here is recorded and fails the
    // test, but the calling test goes on with its next statement.
    void WriteFile(const QString& path, const QByteArray& bytes) const {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // Starts the simulator serving the memory from a data file.
    void StartSim(const QByteArray& memory, QStringList arguments = {}) {
        // As in WriteFile, a failed assertion ends this helper and not the test that called it.
        ASSERT_TRUE(dir_.isValid());
        WriteFile(Path(QStringLiteral("memory.bin")), memory);
        // The options of the simulator come first and the data file last. A second call within one
        // test overwrites memory.bin, so a test that needs the earlier bytes again has to keep
        // them itself.
        ASSERT_TRUE(sim_.Start(arguments << Path(QStringLiteral("memory.bin"))))
            << sim_.Error().toStdString();
    }

    // The names in the folder besides the simulator's memory file.
    QStringList OtherFiles() const {
        // Hidden files count too, so a temporary file with a leading dot that a read left behind
        // is noticed.
        QStringList names = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("memory.bin"));
        return names;
    }

    // The order of the two members matters: they are destroyed in reverse, so the simulator object
    // goes first and the folder with its memory file is removed after it.
    QTemporaryDir dir_;
    test::SimProcess sim_;
};

// Registers a read takes from the memory: up to the fifth all-ones register in
// a row after the last one holding data, or all of them.
int RegistersRead(const QByteArray& memory) {
    // Starting at -1 makes a memory without any data come out as -1 + 1 + 4 = 4 registers.
    int last = -1;
    for (int j = 0; j < 16383; ++j) {
        if (memory.mid(qsizetype{4} * j, 4) != QByteArray(4, '\xFF')) {
            last = j;
        }
    }
    // Four of the all-ones registers count as read; the fifth, which completes the end mark, does
    // not, and a check that counts requests has to add one for it. With data in registers 0 to 149
    // the result is 149 + 1 + 4 = 154. With data up to register 16382 the sum would be 16387, so
    // it is capped at the 16383 that exist.
    return std::min(last + 1 + 4, 16383);
}

// Name becomes part of the test's name, so it has to be made of letters and digits and be unique
// within the suite. Memory is a function, so the bytes are built when a test asks for them and not
// when the tests are registered.
struct MemoryCase {
    const char* Name;
    std::function<QByteArray()> Memory;
};

// GoogleTest finds this overload through the namespace of the type and uses it to show the
// parameter; without it a failure would print the raw bytes of the struct.
void PrintTo(const MemoryCase& c, std::ostream* os) {
    *os << c.Name;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class ReadCommandMemories : public ReadCommandTest,
                            public ::testing::WithParamInterface<MemoryCase> {};

// One run is checked three ways: the file against the memory, the summary on standard output
// against RegistersRead, and the progress on standard error line by line. The patterns below match
// English text, hence the run in English.
TEST_P(ReadCommandMemories, DataFileHoldsTheInstrumentsMemoryByteForByte) {
    const QByteArray memory = GetParam().Memory();
    StartSim(memory);
    const QString out = Path(QStringLiteral("read.bin"));

    const test::QuellonRun run =
        RunQuellonInEnglish({"read", "--port", sim_.DevicePath(), "-o", out});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both 64 KiB
    // arrays.
    EXPECT_TRUE(Contents(out) == memory) << "the data file differs from the memory";
    EXPECT_TRUE(
        run.Out.contains("read " + QByteArray::number(RegistersRead(memory)) + " registers"))
        << run.Out.toStdString();
    // The output is the only new file, so no temporary file remains after a successful read.
    EXPECT_EQ(OtherFiles(), QStringList{QStringLiteral("read.bin")});

    // Into a pipe, a line at every further 10 % of the memory.
    const QRegularExpression line(QStringLiteral(
        R"(^quellon read: (\d+) % \((\d+) of 16383 registers\), (\d+):(\d\d) elapsed, )"
        R"(up to about \d+:\d\d left$)"));
    // A memory whose data ends early ends with a line that says so.
    const int registers = RegistersRead(memory);
    QStringList lines = QString::fromLocal8Bit(run.Err).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    const QRegularExpression done(
        QStringLiteral(R"(^quellon read: done, (\d+) of 16383 registers \(the data ends there\), )"
                       R"(\d+:\d\d elapsed$)"));
    const QRegularExpressionMatch last = done.match(lines.last());
    // The closing line has to be there exactly when the read ended before register 16383, so its
    // presence for a full memory is a failure just as its absence for a short one.
    EXPECT_EQ(last.hasMatch(), registers < 16383) << lines.last().toStdString();
    if (last.hasMatch()) {
        EXPECT_EQ(last.captured(1).toInt(), registers);
        // The closing line does not fit the progress pattern, so it is taken off before the loop,
        // which demands that pattern of each line left.
        lines.removeLast();
    }
    // Starting at 0 means that the first progress line must already show 10 % or more.
    int lastTenth = 0;
    int lastSeconds = 0;
    for (const QString& text : lines) {
        const QRegularExpressionMatch m = line.match(text);
        ASSERT_TRUE(m.hasMatch()) << text.toStdString();
        const int percent = m.captured(1).toInt();
        // The percentage is rounded down. With 1694 registers, for example, 169400 / 16383 gives
        // 10.
        EXPECT_EQ(percent, m.captured(2).toInt() * 100 / 16383) << text.toStdString();
        // The tens digit must grow from line to line, so two lines within the same ten percent,
        // such as 10 % and 14 %, fail. A jump over a whole step is allowed.
        EXPECT_GT(percent / 10, lastTenth) << text.toStdString();
        const int seconds = m.captured(3).toInt() * 60 + m.captured(4).toInt();
        // Equal times are fine, since several lines can fall within one second on a fast
        // simulator.
        EXPECT_GE(seconds, lastSeconds) << text.toStdString();
        lastTenth = percent / 10;
        lastSeconds = seconds;
    }
    // Progress comes every 121 registers and ends with 90 %; a read that meets
    // the end mark early has fewer lines.
    EXPECT_GE(lastTenth, std::min(9, (registers - 121) * 10 / 16383)) << run.Err.toStdString();
    // For the memory without an end mark both bounds meet: (16383 - 121) * 10 / 16383 is 9 from
    // below, and the cap makes it 9 from above although 16383 * 10 / 16383 is 10. The last line
    // must then show at least 90 % and less than 100 %.
    EXPECT_LE(lastTenth, std::min(9, registers * 10 / 16383)) << run.Err.toStdString();
}

// The lambda names each test after its case instead of a running index, so a single case can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Memories, ReadCommandMemories,
                         ::testing::Values(MemoryCase{"DemoSeries", DemoMemory},
                                           MemoryCase{"NoEndMark", MemoryWithoutEndMark}),
                         [](const auto& param) { return std::string(param.param.Name); });

// FileExists decides whether an older file stands at the output path before the read starts; it
// selects both the preparation and the expectations of the test.
struct BreakOffCase {
    const char* Name;
    bool FileExists;
};

void PrintTo(const BreakOffCase& c, std::ostream* os) {
    *os << c.Name;
}

class ReadCommandBreakOff : public ReadCommandTest,
                            public ::testing::WithParamInterface<BreakOffCase> {};

TEST_P(ReadCommandBreakOff, LeavesNoFileAndAnExistingOneUntouched) {
    // Two clock polls and 40 registers, then the line closes.
    StartSim(DemoMemory(), {QStringLiteral("--close-after"), QStringLiteral("42")});
    const QString out = Path(QStringLiteral("read.bin"));
    const QByteArray old("an older data file");
    if (GetParam().FileExists) {
        WriteFile(out, old);
    }

    const test::QuellonRun run =
        RunQuellonInEnglish({"read", "--port", sim_.DevicePath(), "-o", out});
    EXPECT_EQ(run.ExitCode, 1);
    // Of the 42 answered requests two are clock polls, which leaves 40 registers. The register
    // named is 56, which fits data registers numbered from 16, as 16 + 40 = 56.
    EXPECT_TRUE(run.Err.contains("broke off at register 56 after 40 registers; " +
                                 out.toLocal8Bit() + " was not written"))
        << run.Err.toStdString();
    if (GetParam().FileExists) {
        EXPECT_EQ(Contents(out), old);
        // Besides the older file with its old bytes nothing may lie in the folder, so a partly
        // written temporary file would fail the test as well.
        EXPECT_EQ(OtherFiles(), QStringList{QStringLiteral("read.bin")});
    } else {
        EXPECT_TRUE(OtherFiles().isEmpty()) << OtherFiles().join(u' ').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, ReadCommandBreakOff,
                         ::testing::Values(BreakOffCase{"NoFileBefore", false},
                                           BreakOffCase{"ExistingFile", true}),
                         [](const auto& param) { return std::string(param.param.Name); });

// Three reads go through one archive: the first adds a copy, the second finds the same bytes
// there, and the third breaks off. The list of names from the first read is the yardstick for the
// other two.
TEST_F(ReadCommandTest, ACompleteReadIsArchivedOnceAndABrokenOneNot) {
    QTemporaryDir home;
    // This has to stand before the first run, so that the program finds its data folder under the
    // temporary home and starts with an empty archive.
    const test::DataHome dataHome(home.path());
    const QDir archive(home.filePath(QStringLiteral("quellon-view/reads")));
    StartSim(DemoMemory());
    const QString out = Path(QStringLiteral("read.bin"));

    test::QuellonRun run = RunQuellonInEnglish({"read", "--port", sim_.DevicePath(), "-o", out});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QStringList archived = archive.entryList(QDir::Files);
    ASSERT_EQ(archived.size(), 1);
    const QString copy = archive.filePath(archived.first());
    EXPECT_TRUE(Contents(copy) == Contents(out));
    EXPECT_TRUE(run.Out.contains("kept in the archive of reads as " + copy.toLocal8Bit()))
        << run.Out.toStdString();

    run = RunQuellonInEnglish({"read", "--port", sim_.DevicePath(), "-o", out});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // The message names the copy made by the first read, which shows that the second one was
    // matched with it by content and not just skipped.
    EXPECT_TRUE(run.Out.contains("the same as the archived read " + copy.toLocal8Bit()))
        << run.Out.toStdString();
    EXPECT_EQ(archive.entryList(QDir::Files), archived);

    // Another memory, and the simulator vanishes in the middle of its read.
    QByteArray other = DemoMemory();
    // Flipping one bit makes this memory differ from the archived one. Without that, an unchanged
    // list of files could also mean that the read was recognised as a duplicate.
    other[0] = static_cast<char>(other[0] ^ 1);
    StartSim(other, {QStringLiteral("--close-after"), QStringLiteral("42")});
    run = RunQuellonInEnglish({"read", "--port", sim_.DevicePath(), "-o", out});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(archive.entryList(QDir::Files), archived);
}

// The job given to a read is kept beside its archived copy, listed with it and
// shown in its report; a read of the same bytes without a job keeps it.
TEST_F(ReadCommandTest, TheJobOfAReadIsKeptWithItsArchivedCopy) {
    QTemporaryDir home;
    const test::DataHome dataHome(home.path());
    StartSim(DemoMemory());
    const QString out = Path(QStringLiteral("read.bin"));
    // The umlauts and the ampersand have to survive the command line, the kept job, the JSON
    // output and the PDF, so an encoding or escaping mistake on the way shows here.
    const QString customer = QString::fromUtf8("M\u00fcller & S\u00f6hne");
    test::QuellonRun run =
        RunQuellonInEnglish({"read", "--port", sim_.DevicePath(), "-o", out, "--customer", customer,
                             "--remarks", "Pumpe 2\nausgetauscht"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // The second read brings the same bytes and no job. Everything checked below therefore also
    // shows that it did not clear the job of the first.
    run = RunQuellonInEnglish({"read", "--port", sim_.DevicePath(), "-o", out});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();

    run = RunQuellon({"reads", "--format", "json"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QJsonArray reads = QJsonDocument::fromJson(run.Out)["reads"].toArray();
    ASSERT_EQ(reads.size(), 1) << "the job file is no read";
    const QJsonObject job = reads[0]["job"].toObject();
    EXPECT_EQ(job["customer"].toString(), customer);
    // No site was given. toString() returns an empty string for an absent key too, so this holds
    // whether the site is written empty or left out.
    EXPECT_EQ(job["site"].toString(), "");
    EXPECT_EQ(job["remarks"].toString(), "Pumpe 2\nausgetauscht");

    const QString report = Path(QStringLiteral("job.pdf"));
    // The report is made from the archived copy, whose path comes from the listing, and not from
    // read.bin. The customer in it can only come from the kept job, while the site is given on
    // this command line.
    run = RunQuellon({"report", reads[0]["path"].toString(), "-o", report, "--site", "Nord"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const test::PdfContent pdf = test::ReadPdf(report);
    EXPECT_TRUE(pdf.Text.contains(customer)) << pdf.Text.toStdString();
    EXPECT_TRUE(pdf.Text.contains(QStringLiteral("Nord")));
}

TEST_F(ReadCommandTest, AReadWithoutAnArchiveCopySucceedsAndSaysWhy) {
    StartSim(DemoMemory());
    // A regular file stands where the data folder is expected. No folder can be created below a
    // file, not even by root, so archiving fails whoever runs the test.
    const QString blocked = Path(QStringLiteral("share"));
    WriteFile(blocked, "a file where the data folder should be");
    const test::DataHome dataHome(blocked);
    const QString out = Path(QStringLiteral("read.bin"));
    const test::QuellonRun run =
        RunQuellonInEnglish({"read", "--port", sim_.DevicePath(), "-o", out});
    // A missing archive copy is only reported: the status stays 0 and the output is complete,
    // because the file the user asked for was written.
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(Contents(out) == DemoMemory());
    // The expected text stops at the colon before the reason, so the wording of the reason itself
    // is not pinned down.
    EXPECT_TRUE(run.Err.contains("no copy kept in the archive of reads: " + blocked.toLocal8Bit() +
                                 "/quellon-view/reads: "))
        << run.Err.toStdString();
}

// Ctrl+C or SIGTERM during a read: the read stops short of the memory's end,
// no file is written and the port is free for the next program. How soon the
// program ends is measured by bench_stop_read.
TEST_F(ReadCommandTest, SignalStopsTheReadWritesNothingAndFreesThePort) {
    // Beside the folder of the output: the simulator's log of requests and a data
    // folder without an archived read that would let the read start further on.
    const QTemporaryDir aside;
    const test::DataHome dataHome(aside.filePath(QStringLiteral("data")));
    const QString requests = aside.filePath(QStringLiteral("requests.log"));
    // A memory without an end mark makes the read go through all registers, which leaves time for
    // the signal to arrive in the middle of it.
    StartSim(MemoryWithoutEndMark(), {"--line-baud", "115200", "--request-log", requests});
    const QString out = Path(QStringLiteral("read.bin"));
    // The statuses follow the shell's convention of 128 plus the signal number: 128 + 2 = 130 for
    // SIGINT and 128 + 15 = 143 for SIGTERM.
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        SCOPED_TRACE(signal);
        // Both rounds share one simulator and one log, so each round counts its requests from
        // where the log stood before it.
        const int before = test::DataRequestsIn(requests);
        QProcess read;
        read.start(test::QuellonProgram(), {"read", "--port", sim_.DevicePath(), "-o", out});
        ASSERT_TRUE(read.waitForStarted());
        // Into the read: the simulator has been asked for data registers.
        const QDeadlineTimer hangGuard(60000);
        // Waiting for the first data request makes sure that the signal meets a read under way and
        // not the start of the program. The loop also ends when the program exits or the time is
        // up; the two assertions after it tell these cases apart.
        while (test::DataRequestsIn(requests) <= before && read.state() == QProcess::Running &&
               !hangGuard.hasExpired()) {
            QThread::msleep(20);
        }
        ASSERT_GT(test::DataRequestsIn(requests), before);
        ASSERT_EQ(read.state(), QProcess::Running) << read.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(read.processId()), signal);
        // Longer than the whole read, which a signal left unheeded would let run.
        ASSERT_TRUE(read.waitForFinished(120000));
        EXPECT_LT(test::DataRequestsIn(requests) - before, kDataRegisterCount)
            << "the read went on to the end of the memory";
        // QProcess reports a process killed by a signal as CrashExit. NormalExit therefore shows
        // that the program handled the signal and ended by itself with the status checked next.
        EXPECT_EQ(read.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(read.exitCode(), status) << read.readAllStandardError().toStdString();
        EXPECT_TRUE(OtherFiles().isEmpty()) << OtherFiles().join(u' ').toStdString();
        // Opening the port from the test itself shows that nothing of the stopped program still
        // holds it.
        QtSerialPortControl next;
        EXPECT_TRUE(next.Open(sim_.DevicePath())) << next.LastError().toStdString();
    }
}

// Answers that come too late make the transactions retry; the data file is
// the exact memory or is not written at all.
TEST_F(ReadCommandTest, LateAnswersGiveTheExactMemoryOrNoFile) {
    QByteArray memory(65536, '\xFF');
    // The data fills 150 registers, and the remainder by 253 is at most 252, so no byte of it is
    // 0xFF. The same byte of the next register differs by 4 * 7 = 28 modulo 253, so an answer
    // stored one register off changes the file.
    for (qsizetype i = 0; i < qsizetype{4} * 150; ++i) {
        memory[i] = static_cast<char>(i * 7 % 253);
    }
    // Late answers come after 250 ms, beyond the 200 ms that the program waits according to its
    // log, so an answer can arrive when its request has already been given up.
    StartSim(memory, {"--late", "7", "--late-ms", "250", "--bad-crc", "13"});
    const QString out = Path(QStringLiteral("read.bin"));
    const test::QuellonRun run =
        RunQuellonInEnglish({"read", "--port", sim_.DevicePath(), "-o", out});
    // This checks the rule that holds for either outcome, an exact file or none. The last
    // expectation then demands success, so a failed run still tells whether it left a file behind.
    if (run.ExitCode == 0) {
        EXPECT_TRUE(Contents(out) == memory) << "registers were shifted";
    } else {
        EXPECT_TRUE(OtherFiles().isEmpty()) << run.Err.toStdString();
    }
    EXPECT_EQ(run.ExitCode, 0) << "the retries are enough here: " << run.Err.toStdString();
}

TEST_F(ReadCommandTest, SilentInstrumentIsReportedBeforeAnyRead) {
    StartSim(DemoMemory(), {QStringLiteral("--no-answer"), QStringLiteral("1")});
    const QString out = Path(QStringLiteral("read.bin"));

    const test::QuellonRun run =
        RunQuellonInEnglish({"read", "--port", sim_.DevicePath(), "-o", out});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains("does not answer")) << run.Err.toStdString();
    // The message has to name the port, so that the user sees which device was asked.
    EXPECT_TRUE(run.Err.contains(sim_.DevicePath().toLocal8Bit())) << run.Err.toStdString();
    EXPECT_TRUE(OtherFiles().isEmpty());
}

// Make prepares the output path inside the test's folder, or returns a path elsewhere that cannot
// be written. Message is the English text expected for it, with the path filled in at %1.
struct UnwritableCase {
    const char* Name;
    // Makes the output in the folder; nullopt when this system cannot (root needed).
    std::function<std::optional<QString>(const QString& folder)> Make;
    const char* Message;  // %1 stands for the output
};

void PrintTo(const UnwritableCase& c, std::ostream* os) {
    *os << c.Name;
}

class ReadCommandUnwritable : public ReadCommandTest,
                              public ::testing::WithParamInterface<UnwritableCase> {};

// Found before the instrument is even looked for: the port given does not exist,
// and the message does not mention it.
TEST_P(ReadCommandUnwritable, ReportedBeforeTheReadWithNothingChanged) {
    const UnwritableCase& c = GetParam();
    const std::optional<QString> out = c.Make(dir_.path());
    if (!out) {
        GTEST_SKIP() << "this system does not let the test make the output (root needed)";
    }
    // The snapshot is taken after Make, which may itself have added a FIFO or device node, so only
    // changes made by the program count.
    const auto before = test::FolderSnapshot(dir_.path());
    const test::QuellonRun run =
        RunQuellonInEnglish({"read", "--port", Path("no-tty"), "-o", *out});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains(QString(c.Message).arg(*out).toLocal8Bit()))
        << run.Err.toStdString();
    EXPECT_FALSE(run.Err.contains("no-tty")) << run.Err.toStdString();
    EXPECT_EQ(test::FolderSnapshot(dir_.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ReadCommandUnwritable,
    ::testing::Values(
        UnwritableCase{
            "MissingFolder",
            [](const QString& d) { return test::PathIf(true, d + "/no such folder/x.bin"); },
            "cannot write %1: No such file or folder."},
        // The folder exists, but nothing can be created in it, whoever runs the test.
        UnwritableCase{
            "NoFileCanBeCreatedThere",
            [](const QString&) { return test::PathIf(true, "/proc/quellon-read-test.bin"); },
            "cannot write %1: No such file or folder."},
        UnwritableCase{"Folder", [](const QString& d) { return test::PathIf(true, d); },
                       "cannot write %1: It is a folder."},
        UnwritableCase{
            "Fifo",
            [](const QString& d) { return test::PathIf(test::MakeFifo(d + "/f"), d + "/f"); },
            "cannot write %1: It is a device, FIFO or socket, not a regular file."},
        UnwritableCase{"CopyOfDevNull",
                       [](const QString& d) {
                           // Creating a device node normally takes root, so for an ordinary user
                           // this case ends in the skip above.
                           return test::PathIf(test::MakeCharDevice(d + "/null", 3), d + "/null");
                       },
                       "cannot write %1: It is a device, FIFO or socket, not a regular file."}),
    [](const auto& p) { return std::string(p.param.Name); });

// With a dash as output the data takes standard output for itself, and the summary moves to
// standard error. One extra byte of text among the data would break the comparison.
TEST_F(ReadCommandTest, DashWritesTheDataFileToStandardOutput) {
    StartSim(DemoMemory());
    const test::QuellonRun run =
        RunQuellonInEnglish({"read", "--port", sim_.DevicePath(), "-o", "-"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out == DemoMemory()) << "standard output holds the data file alone";
    EXPECT_TRUE(run.Err.contains("saved 65536 bytes to -")) << run.Err.toStdString();
    EXPECT_TRUE(OtherFiles().isEmpty());
}

// The port from settings.ini beside the program, and the adapter found through
// sysfs, each used when nothing comes before it.
TEST_F(ReadCommandTest, PortComesFromTheSettingsBesideTheProgram) {
    StartSim(DemoMemory());
    const QString program = Path(QStringLiteral("quellon"));
    // The program is copied into the temporary folder so that a settings file can lie beside it
    // without touching the folder of the built program.
    ASSERT_TRUE(QFile::copy(test::QuellonProgram(), program));
    WriteFile(Path(QStringLiteral("settings.ini")),
              "[SYSTEM]\r\nlanguage=0\r\nport=" + sim_.DevicePath().toLocal8Bit() + "\r\n");
    const QString out = Path(QStringLiteral("read.bin"));

    // No port is given here, so the read can only reach the simulator through the port line of
    // settings.ini.
    const test::QuellonRun run = test::RunProgram(
        program, {"read", "-o", out, "--language", test::ShippedLanguageFile("english.lng")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(Contents(out) == DemoMemory());
}

TEST_F(ReadCommandTest, AdapterIsFoundByItsDescription) {
    StartSim(DemoMemory());
    // The first adapter carries another description and must be passed over. The second one
    // matches but gets no device node, which leaves the name ttyUSB3 free for the link made below.
    test::FakeSysfs sysfs(
        {.Devices = {{.TtyNumber = 0, .Product = "USB2.0-Serial"},
                     {.TtyNumber = 3, .Product = "Hydrix Handmessgeraet", .DeviceNode = false}}});
    ASSERT_TRUE(sysfs.IsValid());
    // The link leads from the name of the adapter found to the simulator's own device, so the
    // search and the read are tested as one.
    std::filesystem::create_symlink(sim_.DevicePath().toStdString(),
                                    (sysfs.DeviceDir() + QStringLiteral("/ttyUSB3")).toStdString());
    const QString out = Path(QStringLiteral("read.bin"));

    const test::QuellonRun run = RunQuellonInEnglish(
        {"read", "--sysfs", sysfs.SysfsRoot(), "--dev", sysfs.DeviceDir(), "-o", out});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // The port is shown in COM style, counted from one: ttyUSB3 becomes COM4.
    EXPECT_TRUE(run.Out.contains("from COM4")) << run.Out.toStdString();
    EXPECT_TRUE(Contents(out) == DemoMemory());
}

TEST_F(ReadCommandTest, NoAdapterWithTheInstrumentsDescription) {
    test::FakeSysfs sysfs({.Devices = {{.TtyNumber = 0, .Product = "USB2.0-Serial"}}});
    ASSERT_TRUE(sysfs.IsValid());
    const QString out = Path(QStringLiteral("read.bin"));

    const test::QuellonRun run = RunQuellonInEnglish(
        {"read", "--sysfs", sysfs.SysfsRoot(), "--dev", sysfs.DeviceDir(), "-o", out});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains("instrument not found")) << run.Err.toStdString();
    // The message names the description that was searched for, so that the user can compare it
    // with what the adapter reports.
    EXPECT_TRUE(run.Err.contains("Hydrix Handmessgeraet")) << run.Err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

struct UsageCase {
    const char* Name;
    QStringList Arguments;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.Name;
}

// These cases end at the arguments, so they need neither the simulator nor the temporary folder of
// ReadCommandTest.
class ReadCommandUsage : public ::testing::TestWithParam<UsageCase> {};

// Status 2 is for a wrong command line; the tests above expect 1 for a read that could not be
// done. Each message also has to point to the help.
TEST_P(ReadCommandUsage, WrongArgumentsGiveStatusTwo) {
    const test::QuellonRun run = RunQuellon(QStringList{"read"} + GetParam().Arguments);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Err.contains("quellon read --help")) << run.Err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ReadCommandUsage,
    ::testing::Values(UsageCase{"NoOutput", {"--port", "/dev/null"}},
                      UsageCase{"OutputWithoutName", {"-o"}},
                      UsageCase{"PortWithoutDevice", {"-o", "x.bin", "--port"}},
                      UsageCase{"UnknownOption", {"-o", "x.bin", "--baud", "9600"}},
                      UsageCase{"StrayArgument", {"-o", "x.bin", "extra"}},
                      UsageCase{"LogWithoutFile", {"-o", "x.bin", "--log"}}),
    [](const auto& param) { return std::string(param.param.Name); });

// A memory of `series` series of `records` records each, three values a record.
QByteArray MemoryOfSeries(int series, int records, int seed = 0) {
    test::ImageBuilder builder;
    for (int s = 0; s < series; ++s) {
        test::BlockSpec b;
        // The name is padded and then cut to 16 characters: "Messstelle 0" has 12, grows to 28 and
        // ends with four spaces. Every series thus has a name of the same length, whatever its
        // number.
        b.MeasuringPoint = "Messstelle " + std::to_string(s) + std::string(16, ' ');
        b.MeasuringPoint.resize(16);
        b.ValueCount = 3;
        // The mask has three bits set (1000 1010), in step with ValueCount and with the three
        // values given to each record. These three places have to change together.
        b.ChannelMask = 0x8A;
        for (int r = 0; r < records; ++r) {
            // Records lie one minute apart and each series starts on its own day of March 2026:
            // record 599 of series 0 is stamped 09:59 on the 1st. After 1440 records the time of
            // day starts again on the same day, and more than 31 series would run past the month.
            // The seed shifts the first value, so memories of the same shape can differ in
            // content.
            b.Records.push_back({test::PackTimeStamp(1 + s, 3, 2026, r / 60 % 24, r % 60, 0),
                                 {static_cast<float>(r + seed), 12.5F, static_cast<float>(s)}});
        }
        builder.Add(b);
    }
    // The reference points into the builder, which lives until the return statement has copied the
    // bytes.
    const DeviceImageArray& image = builder.Image();
    return {reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(kSimMemoryBytes)};
}

TEST_F(ReadCommandTest, ASecondReadAsksOnlyForWhatIsNewAndWritesAFullReadsFile) {
    QTemporaryDir home;
    const test::DataHome dataHome(home.path());
    const QByteArray memory = MemoryOfSeries(3, 600);
    const QString out = Path(QStringLiteral("read.bin"));
    // Each call serves the memory with a request log of its own name, so the count covers that
    // read alone. All calls share the output file and the archive, which is why their order
    // matters: a later read builds on the copy an earlier one left.
    const auto read = [&](const QByteArray& served, const QString& name,
                          const QStringList& options = {}) {
        const QString requests = Path(name + QStringLiteral(".requests"));
        StartSim(served, {QStringLiteral("--request-log"), requests});
        const test::QuellonRun run = RunQuellonInEnglish(
            QStringList{"read", "--port", sim_.DevicePath(), "-o", out} + options);
        // EXPECT is used because ASSERT needs a function returning void, and this lambda returns a
        // value.
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        // The simulator is stopped before its log is counted, so the number no longer changes.
        sim_.Stop();
        return std::pair{test::DataRequestsIn(requests), run.Out};
    };

    const auto [first, firstOut] = read(memory, QStringLiteral("first"));
    EXPECT_TRUE(Contents(out) == memory);
    // Three series of 38 + 600 * 16 = 9638 bytes make 28914 bytes or about 7228 registers, so this
    // shows that the first read really fetched the whole data.
    EXPECT_GT(first, 7000);

    const auto [unchanged, unchangedOut] = read(memory, QStringLiteral("unchanged"));
    RecordProperty("registers of the first read", first);
    RecordProperty("registers of an unchanged memory's read", unchanged);
    // An unchanged memory may cost at most a twentieth of the first read: with 7300 registers at
    // first, no more than 365.
    EXPECT_LE(unchanged * 20, first);
    EXPECT_TRUE(Contents(out) == memory);
    EXPECT_TRUE(unchangedOut.contains("registers from " + sim_.DevicePath().toLocal8Bit() +
                                      " and took the first "))
        << unchangedOut.toStdString();

    // One more series of 600 records: 38 + 600 x 16 bytes.
    const QByteArray grown = MemoryOfSeries(4, 600);
    // The division rounds down, so one is added: 9638 / 4 gives 2409, and the series touches at
    // least 2410 registers.
    const int newRegisters = (38 + 600 * 16) / 4 + 1;
    const auto [appended, appendedOut] = read(grown, QStringLiteral("appended"));
    RecordProperty("registers of the read after a series was appended", appended);
    // The margin of a tenth of the first read leaves room for the registers asked again to
    // recognise the known part and to find the new end.
    EXPECT_LE(appended, newRegisters + first / 10);
    const QByteArray continued = Contents(out);
    EXPECT_TRUE(continued == grown);

    const auto [full, fullOut] = read(grown, QStringLiteral("full"), {"--full"});
    // The full read covers four series instead of three, so it needs more requests than the first
    // one; a read that continued from the archive would stay far below.
    EXPECT_GT(full, first);
    // The file put together from archived and new registers must equal the one read in full, byte
    // for byte.
    EXPECT_TRUE(Contents(out) == continued) << "differs from a full read";
    EXPECT_FALSE(fullOut.contains("took the first")) << fullOut.toStdString();

    // incremental_read=0 in the settings turns it off as --full does.
    const QString program = Path(QStringLiteral("quellon"));
    ASSERT_TRUE(QFile::copy(test::QuellonProgram(), program));
    WriteFile(Path(QStringLiteral("settings.ini")),
              "[SYSTEM]\r\nlanguage=0\r\nincremental_read=0\r\n");
    const QString requests = Path(QStringLiteral("setting.requests"));
    // This read does not go through the lambda, because it has to run the copied program that lies
    // beside the settings file.
    StartSim(grown, {QStringLiteral("--request-log"), requests});
    const test::QuellonRun run =
        test::RunProgram(program, {"read", "--port", sim_.DevicePath(), "-o", out, "--language",
                                   test::ShippedLanguageFile("english.lng")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // Every register up to the end mark, the retries a busy machine may cause aside.
    EXPECT_GE(test::DataRequestsIn(requests), RegistersRead(grown) + 1);
    EXPECT_TRUE(Contents(out) == continued);
}

// The log of the conversation: every request and answer, and the faults the
// simulator injects, on stderr with -v and in the file of --log alike.
TEST_F(ReadCommandTest, VerboseAndLogShowRetriesCrcErrorsAndLateAnswers) {
    // One series of 60 records is 38 + 960 = 998 bytes, about 250 registers, so the read is long
    // enough to reach the faults at 37, 53 and 71. The delay of 260 ms exceeds the 200 ms named in
    // the log, which makes an answer count as missing first and as late bytes afterwards.
    StartSim(MemoryOfSeries(1, 60),
             {"--no-answer", "37", "--bad-crc", "53", "--late", "71", "--late-ms", "260"});
    const QString out = Path(QStringLiteral("read.bin"));
    const QString logFile = Path(QStringLiteral("read.log"));
    // --full keeps an archived copy from shortening the read, which could otherwise end before
    // some of the faults come up.
    const test::QuellonRun run = RunQuellon(
        {"read", "--full", "-v", "--log", logFile, "--port", sim_.DevicePath(), "-o", out});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // The faults may only show in the log; the data file still has to be exact.
    EXPECT_TRUE(Contents(out) == MemoryOfSeries(1, 60));
    const QByteArray log = Contents(logFile);
    for (const QByteArray& shown :
         {QByteArray("adapter  port " + sim_.DevicePath().toLocal8Bit() + " open"),
          QByteArray("protocol request  30 31 50 4C 00 10 00 00 00 00"),
          QByteArray("protocol answer   30 31 50 4C 00 10 "), QByteArray("no answer within 200 ms"),
          QByteArray("retry 1 after no answer"), QByteArray("CRC error in the answer"),
          QByteArray("retry 1 after damaged answers"), QByteArray("late bytes dropped"),
          QByteArray("session  end mark"), QByteArray("session  full read")}) {
        // The same entry must appear in the file and on standard error, so neither of the two
        // outputs may leave out a kind of entry.
        EXPECT_TRUE(log.contains(shown)) << shown.toStdString();
        EXPECT_TRUE(run.Err.contains(shown)) << shown.toStdString();
    }
    // Without the options nothing of it is shown.
    const test::QuellonRun quiet =
        RunQuellonInEnglish({"read", "--port", sim_.DevicePath(), "-o", out});
    ASSERT_EQ(quiet.ExitCode, 0) << quiet.Err.toStdString();
    // The simulator still injects its faults here, so the silence comes from the missing options
    // and not from an undisturbed conversation.
    EXPECT_FALSE(quiet.Err.contains("protocol")) << quiet.Err.toStdString();
}

}  // namespace
}  // namespace quellon
