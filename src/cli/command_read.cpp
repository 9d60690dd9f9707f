// SPDX-License-Identifier: GPL-3.0-or-later
// quellon read: the instrument's data memory into a data file, as the window's
// read and save would produce it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <cstdio>
#include <optional>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include "archive/read_archive.h"
#include "archive/read_sidecar.h"
#include "cli/command_line.h"
#include "cli/command_line_session.h"
#include "cli/command_texts.h"
#include "cli/commands.h"
#include "cli/instrument_port.h"
#include "cli/job_options.h"
#include "cli/output_option.h"
#include "cli/read_progress_lines.h"
#include "cli/stop_signals.h"
#include "device/device_image.h"
#include "device/device_reader.h"
#include "files/atomic_file.h"
#include "files/data_file.h"
#include "files/output_target.h"
#include "protocol/instrument_channel.h"
#include "session/conversation_log.h"
#include "settings/ini_access.h"
#include "settings/settings_location.h"

namespace quellon::cli {

namespace {

// Fetches the instrument's data memory through one CommandLineSession and writes it to the output
// named by -o. RunRead first settles what can go wrong without the instrument (arguments, output,
// log file), then requests a read and lets the session run. The session reports to one of two
// ReadProgress objects and can be told to stop by a signal. CompleteRead turns away a read that
// never started or broke off, so SaveRead gets a whole image, writes it, and then reports the
// archive copy and keeps the job. The checks after the run go from stopped to unreachable to
// incomplete, and the first that applies decides the message and exit status.
CommandHelp Help() {
    return {QStringLiteral("read"),
            QStringLiteral("[--full] [-v] [--log FILE] [--port DEV] [--sysfs ROOT] [--dev DIR]\n"
                           "                    [--language FILE] -o FILE"),
            QStringLiteral(
                "Reads the instrument's data memory and saves it as a data file of 65536 bytes,\n"
                "as the program's read and save do. The file is written only after a complete\n"
                "read, and atomically: an existing FILE stays as it was when anything fails.\n"),
            QString::fromUtf8(kPortSearchNote) +
                QStringLiteral(
                    "\n"
                    "A complete read is also kept in the archive of reads (see 'quellon reads')\n"
                    "unless a read there holds the same bytes (the summary names it) or\n"
                    "settings.ini has archive=0. When no copy can be kept, stderr says why; the\n"
                    "read still counts. The USB adapter's serial number and description and\n"
                    "--customer, --site, --technician and --remarks are kept with the archived\n"
                    "read, in a JSON file beside it, for its reports.\n"
                    "\n"
                    "A read takes what the newest archived read with the same first block holds,\n"
                    "after checking every block of it (header, first and last record) against the\n"
                    "instrument, and reads only the rest; the file is the same as a full read's.\n"
                    "Any doubt means a full read. --full, archive=0 or incremental_read=0 in\n"
                    "settings.ini read everything. The summary names the registers read and the\n"
                    "archived read the rest came from.\n"
                    "\n"
                    "Progress goes to stderr: one line rewritten in place on a terminal, else a\n"
                    "line every 10 %, and a last one when the data ends before the memory does.\n"
                    "Ctrl+C (SIGINT) or SIGTERM stops the read at once and writes nothing.\n"
                    "Progress and messages are in the language of the window's settings.ini\n"
                    "unless given.\n"
                    "Exit status: 0 when the file was written; 1 when the instrument was not\n"
                    "found or did not answer, the read broke off, or the file could not be\n"
                    "written; 2 for wrong arguments (a --language file that cannot be read\n"
                    "included); 130 or 143 when stopped by SIGINT or SIGTERM.\n")};
}

QList<QCommandLineOption> Options() {
    // RunRead looks up "full", "verbose" and "log" as plain strings, so a name changed here has to
    // change there too.
    return QList<QCommandLineOption>{
               OutputOption(QStringLiteral("the data file to write; - for standard output")),
               QCommandLineOption(
                   QStringLiteral("full"),
                   QStringLiteral("read the whole memory, whatever the archive holds")),
               QCommandLineOption({QStringLiteral("v"), QStringLiteral("verbose")},
                                  QStringLiteral("the log of the conversation to stderr")),
               QCommandLineOption(QStringLiteral("log"),
                                  QStringLiteral("the log of the conversation to FILE"),
                                  QStringLiteral("FILE"))} +
           InstrumentCommandOptions() + JobOptions();
}

// Where the archive keeps the read, or why it does not.
void ReportArchiveCopy(const ArchiveResult& archived, std::FILE* report, const CommandLine& line,
                       const CommandMessages& messages) {
    // A copy that is stored or was there before is a result and goes to report; a failed one goes
    // out as an error. Nothing is returned, so the outcome of archiving cannot change the exit
    // status of the read.
    switch (archived.Status) {
        case ArchiveStatus::Stored:
            std::fprintf(report, "%s\n",
                         messages.Text("archive_kept", {archived.Path}).toLocal8Bit().constData());
            break;
        case ArchiveStatus::AlreadyStored:
            std::fprintf(report, "%s\n",
                         messages.Text("archive_same", {archived.Path}).toLocal8Bit().constData());
            break;
        case ArchiveStatus::Failed:
            line.PrintError(
                messages.Text("archive_failed", {archived.Path, messages.Reason(archived.Reason)}));
            break;
    }
}

// The read's progress as one line on a terminal, rewritten in place.
class TerminalProgress final : public ReadProgress {
public:
    explicit TerminalProgress(const CommandMessages& messages) : messages_(messages) {}

    // Fine steps are dropped, so the line is redrawn on coarse progress alone.
    void FineProgress(int) override {}
    void CoarseProgress(int registers) override {
        // The percentage is an integer division and rounds down: it shows 100 only once registers
        // reaches kDataRegisterCount. Padding to 5 and 3 characters keeps the line's length steady
        // while the numbers grow, so 7 registers appear as four blanks and a 7.
        const QString line = messages_.Text(
            "read_register",
            {QString::number(registers).rightJustified(5), QString::number(kDataRegisterCount),
             QString::number(registers * 100 / kDataRegisterCount).rightJustified(3)});
        // The carriage return without a newline makes the next call write over this line.
        std::fprintf(stderr, "\r%s", line.toLocal8Bit().constData());
        std::fflush(stderr);
        // Counted in characters of the QString and not in encoded bytes, since a letter such as ä
        // takes two bytes in UTF-8 but one column on the terminal.
        width_ = std::max(width_, static_cast<int>(line.size()));
    }
    void ServiceText(std::string_view) override {}

    // Clears the progress line; the outcome is reported after it.
    void Finish() {
        // The width is still 0 when no progress was ever shown; the terminal is then left
        // untouched.
        if (width_ > 0) {
            // An empty string printed with a field width gives that many blanks: a width_ of 40
            // overwrites 40 columns. The second carriage return puts the cursor back at the start
            // for the message that follows.
            std::fprintf(stderr, "\r%*s\r", width_, "");
            std::fflush(stderr);
        }
    }

private:
    // Held by reference, so the messages must outlive this object; RunRead declares their owner
    // first.
    const CommandMessages& messages_;
    int width_ = 0;  // of the longest line shown
};

// The job given on the command line, kept beside the archived read.
void KeepJob(const CommandLine& line, const std::optional<ArchiveResult>& archived,
             const CommandMessages& messages);

// Where the archive keeps the read, and the job with it.
void KeptInArchive(const CommandLine& line, const std::optional<ArchiveResult>& archived,
                   std::FILE* report, const CommandMessages& messages) {
    // Without an archive result there is nothing to report, but KeepJob still runs, because a job
    // given on the command line then needs its own message that it was not kept.
    if (archived) {
        ReportArchiveCopy(*archived, report, line, messages);
    }
    KeepJob(line, archived, messages);
}

void KeepJob(const CommandLine& line, const std::optional<ArchiveResult>& archived,
             const CommandMessages& messages) {
    JobDetails job;
    // Leaving here in silence keeps the complaint about a missing copy for runs that do have a job
    // to keep.
    if (!ReadJobOptions(line, job)) {
        return;
    }
    // AlreadyStored passes this test as well as Stored: the job is then written beside the copy
    // already in the archive, which archived->Path names.
    if (!archived || archived->Status == ArchiveStatus::Failed) {
        line.PrintError(messages.Text("job_no_copy"));
        return;
    }
    const FileWriteResult written = WriteJobDetails(archived->Path, job);
    // A failure is reported and goes no further. The data file is already written by now, and
    // SaveRead still returns 0.
    if (!written.Ok) {
        line.PrintError(messages.Text(
            "job_failed", {JobDetailsPath(archived->Path), messages.Reason(written.Reason)}));
    }
}

// The conversation's log, to stderr and/or a file, while the command runs.
class CommandLog {
public:
    // Why the file cannot be written; None when it is open.
    FileReason Open(bool toStderr, const std::optional<QString>& file) {
        toStderr_ = toStderr;
        if (file) {
            // Opened here for the system's reason of a failure, which QFile hides.
            const int fd = ::open(QFile::encodeName(*file).constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (fd < 0) {
                return ReasonOfError(errno);
            }
            // Unbuffered, so that a line is handed to the system as it is logged and does not wait
            // in QFile's buffer. On success file_ owns the descriptor and closes it; on failure it
            // is closed by hand below.
            if (!file_.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                            QFileDevice::AutoCloseHandle)) {
                ::close(fd);
                return ReasonOfError(EIO);
            }
        }
        // With neither destination log_ stays empty, and no ConversationLog exists during the run.
        if (toStderr_ || file_.isOpen()) {
            // The lambda holds this, so a CommandLog must not change its address once Open has
            // run.
            log_.emplace([this](std::string_view line) { Write(line); });
        }
        // A default FileReason counts as no failure; RunRead tests it with Failed().
        return {};
    }

private:
    void Write(std::string_view line) {
        if (toStderr_) {
            // Written by length, because a string_view need not end in a null character.
            std::fwrite(line.data(), 1, line.size(), stderr);
        }
        if (file_.isOpen()) {
            file_.write(line.data(), static_cast<qint64>(line.size()));
        }
    }

    bool toStderr_ = false;
    QFile file_;
    std::optional<ConversationLog> log_;  // last: it ends before the file closes
};

// What the read took from where, for its summary line.
QString ReadSummary(const MemoryRead& read, const QString& port, const CommandMessages& messages) {
    // An empty ContinuedFrom means that nothing was taken from an archived read, so one register
    // count says it all.
    if (read.ContinuedFrom.isEmpty()) {
        return messages.Text("read_summary", {QString::number(read.RegistersStored), port});
    }
    // A read that requested 300 registers and reused 700 names both numbers and the archived read
    // they came from.
    return messages.Text("read_continued",
                         {QString::number(read.RegistersRequested), port,
                          QString::number(read.RegistersReused), read.ContinuedFrom});
}

// Writes the complete read to output and says what it read and kept.
int SaveRead(const MemoryRead& read, const QString& output, const QString& port,
             const CommandLine& line, const CommandMessages& messages) {
    // The file comes before any report: when it cannot be written, the function ends without a
    // success line, an archive line or a stored job.
    const FileWriteResult written = SaveDataFile(output, read.Image);
    if (!written.Ok) {
        line.PrintError(messages.CannotWrite(output, written.Reason));
        return 1;
    }
    // With the data file on stdout, the outcome goes with the messages.
    std::FILE* report = IsStandardOutput(output) ? stderr : stdout;
    // The size can be a constant because CompleteRead lets no partial image through to here.
    std::fprintf(report, "%s\n",
                 messages
                     .Text("read_saved", {ReadSummary(read, port, messages),
                                          QString::number(kDeviceDataBytes), output})
                     .toLocal8Bit()
                     .constData());
    KeptInArchive(line, read.Archived, report, messages);
    return 0;
}

// The complete read of the memory, or nullptr after saying why there is none.
const MemoryRead* CompleteRead(const CommandLineSession& cli, const QString& output,
                               const CommandLine& line, const CommandMessages& messages) {
    // Tested before the dereference below: a session may end without any read having begun.
    if (!cli.Read()) {
        line.PrintError(messages.Text("read_not_started", {output}));
        return nullptr;
    }
    const MemoryRead& read = *cli.Read();
    if (!read.Outcome.Ok()) {
        // RegistersStored counts what arrived before the break, so adding it to kFirstDataRegister
        // gives the first register that is missing: after 120 stored registers, the one 120 places
        // past the first.
        line.PrintError(messages.Text(
            "read_broke_off",
            {QString::number(kFirstDataRegister + read.RegistersStored),
             QString::number(read.RegistersStored), output, messages.Failure(read.Outcome)}));
        return nullptr;
    }
    // The pointer leads to the session's own result and not to a copy, so it must not be used once
    // cli is gone.
    return &read;
}

}  // namespace

int RunRead(const QStringList& arguments) {
    CommandLine line(Help(), Options());
    PortSearchOptions search;
    QString languageFile;
    // A status returned here ends the command at once; otherwise search and languageFile have been
    // filled for the steps below.
    if (const auto status = ParseInstrumentCommand(line, arguments, search, languageFile)) {
        return *status;
    }
    const QString output = OutputName(line);
    if (output.isEmpty()) {
        return line.UsageError(QStringLiteral("no output file given (-o FILE)"));
    }
    // Must stay alive to the end of the function: messages refers into it and is passed on to both
    // progress objects and the session.
    const CommandTexts texts(languageFile);
    const CommandMessages& messages = texts.Messages();
    // Found before a read of half a minute or more is spent on it.
    if (const FileReason problem = OutputCreationProblem(output); problem.Failed()) {
        line.PrintError(messages.CannotWrite(output, problem));
        return 1;
    }

    const std::optional<QString> logFile = line.Value(QStringLiteral("log"));
    const bool verbose = line.IsSet(QStringLiteral("verbose"));
    // Declared before cli and therefore destroyed after it, so the log is still there while the
    // session is torn down.
    CommandLog log;
    if (const FileReason problem = log.Open(verbose, logFile); problem.Failed()) {
        // Open fails only over a file it was given, so logFile holds a value here.
        line.PrintError(messages.CannotWrite(*logFile, problem));
        return 1;
    }

    search.SettingsFile = ActiveSettingsFile(QCoreApplication::applicationDirPath());
    // The log's lines and a line rewritten in place would garble each other.
    const bool terminal = ::isatty(STDERR_FILENO) == 1 && !verbose;
    // Both progress objects are built, but the session gets just one. The cast gives the
    // conditional expression a common type, as the two classes are unrelated except through
    // ReadProgress.
    TerminalProgress terminalProgress(messages);
    ReadProgressLines progressLines(stderr, messages);
    ReadProgress& progress =
        terminal ? static_cast<ReadProgress&>(terminalProgress) : progressLines;

    // Declared before stopSignals, whose callback refers to it: the signal object is destroyed
    // first and cannot reach a session that is gone.
    CommandLineSession cli(search, progress, messages);
    // Ctrl+C or SIGTERM stops the read; nothing is written then.
    const StopSignals stopSignals([&cli] { cli.Session().StopRead(); });
    if (line.IsSet(QStringLiteral("full"))) {
        cli.Session().RequestFullRead();
    } else {
        cli.Session().RequestRead();
    }
    const std::optional<QString> unreachable = cli.RunTick();
    // Clears the progress line before any of the messages below, which would otherwise start in
    // the middle of it.
    if (terminal) {
        terminalProgress.Finish();
    }
    // Comes before the other outcomes, because a stopped read is also an incomplete one and would
    // end as broken off with status 1, not with 130 after SIGINT.
    if (stopSignals.Caught() != 0) {
        line.PrintError(messages.Text("read_stopped", {output}));
        return stopSignals.ExitStatus();
    }
    if (unreachable) {
        line.PrintError(*unreachable);
        return 1;
    }
    const MemoryRead* read = CompleteRead(cli, output, line, messages);
    if (read == nullptr) {
        return 1;
    }
    // Reached after a complete read only, as CompleteRead has sorted out the others; the count
    // tells progressLines where the data ended.
    if (!terminal) {
        progressLines.Finish(read->RegistersStored);
    }
    return SaveRead(*read, output, cli.PortName(), line, messages);
}

}  // namespace quellon::cli
