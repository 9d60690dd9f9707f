// SPDX-License-Identifier: GPL-3.0-or-later
// quellon read: the instrument's data memory into a data file, as the window's
// read and save would produce it.
#include <unistd.h>

#include <cstdio>
#include <optional>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include "cli/command_line.h"
#include "cli/command_line_session.h"
#include "cli/commands.h"
#include "cli/instrument_port.h"
#include "cli/job_options.h"
#include "cli/read_progress_lines.h"
#include "cli/stop_signals.h"
#include "device/device_image.h"
#include "device/device_reader.h"
#include "files/data_file.h"
#include "files/output_target.h"
#include "files/read_archive.h"
#include "files/read_job_details.h"
#include "protocol/instrument_channel.h"
#include "session/conversation_log.h"
#include "settings/ini_access.h"
#include "settings/settings_location.h"

namespace quellon::cli {

namespace {

CommandHelp Help() {
    return {QStringLiteral("read"),
            QStringLiteral(
                "[--full] [-v] [--log FILE] [--port DEV] [--sysfs ROOT] [--dev DIR] -o FILE"),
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
                    "Exit status: 0 when the file was written; 1 when the instrument was not\n"
                    "found or did not answer, the read broke off, or the file could not be\n"
                    "written; 2 for wrong arguments; 130 or 143 when stopped by SIGINT or\n"
                    "SIGTERM.\n")};
}

QList<QCommandLineOption> Options() {
    return QList<QCommandLineOption>{
               QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")},
                                  QStringLiteral("the data file to write; - for standard output"),
                                  QStringLiteral("FILE")),
               QCommandLineOption(
                   QStringLiteral("full"),
                   QStringLiteral("read the whole memory, whatever the archive holds")),
               QCommandLineOption({QStringLiteral("v"), QStringLiteral("verbose")},
                                  QStringLiteral("the log of the conversation to stderr")),
               QCommandLineOption(QStringLiteral("log"),
                                  QStringLiteral("the log of the conversation to FILE"),
                                  QStringLiteral("FILE"))} +
           PortSearchCommandOptions() + JobOptions();
}

// Where the archive keeps the read, or why it does not.
void ReportArchiveCopy(const ArchiveResult& archived, std::FILE* report, const CommandLine& line) {
    switch (archived.Status) {
        case ArchiveStatus::Stored:
            std::fprintf(report, "kept in the archive of reads as %s\n",
                         archived.Path.toLocal8Bit().constData());
            break;
        case ArchiveStatus::AlreadyStored:
            std::fprintf(report, "the same as the archived read %s\n",
                         archived.Path.toLocal8Bit().constData());
            break;
        case ArchiveStatus::Failed:
            line.PrintError(QStringLiteral("no copy kept in the archive of reads: %1: %2")
                                .arg(archived.Path, EnglishReason(archived.Reason)));
            break;
    }
}

// The read's progress as one line on a terminal, rewritten in place.
class TerminalProgress final : public ReadProgress {
public:
    void FineProgress(int) override {}
    void CoarseProgress(int registers) override {
        std::fprintf(stderr, "\rreading register %5d of %d (%3d %%)", registers, kDataRegisterCount,
                     registers * 100 / kDataRegisterCount);
        std::fflush(stderr);
        shown_ = true;
    }
    void ServiceText(std::string_view) override {}

    // Clears the progress line; the outcome is reported after it.
    void Finish() {
        if (shown_) {
            std::fprintf(stderr, "\r%*s\r", 40, "");
            std::fflush(stderr);
        }
    }

private:
    bool shown_ = false;
};

// The job given on the command line, kept beside the archived read.
void KeepJob(const CommandLine& line, const std::optional<ArchiveResult>& archived);

// Where the archive keeps the read, and the job with it.
void KeptInArchive(const CommandLine& line, const std::optional<ArchiveResult>& archived,
                   std::FILE* report) {
    if (archived) {
        ReportArchiveCopy(*archived, report, line);
    }
    KeepJob(line, archived);
}

void KeepJob(const CommandLine& line, const std::optional<ArchiveResult>& archived) {
    JobDetails job;
    if (!ReadJobOptions(line, job)) {
        return;
    }
    if (!archived || archived->Status == ArchiveStatus::Failed) {
        line.PrintError(
            QStringLiteral("the job was not kept: the read has no copy in the archive"));
        return;
    }
    const FileWriteResult written = WriteJobDetails(archived->Path, job);
    if (!written.Ok) {
        line.PrintError(QStringLiteral("the job was not kept: cannot write %1: %2")
                            .arg(JobDetailsPath(archived->Path), EnglishReason(written.Reason)));
    }
}

// The conversation's log, to stderr and/or a file, while the command runs.
class CommandLog {
public:
    // False with the reason when the file cannot be written.
    std::optional<QString> Open(bool toStderr, const std::optional<QString>& file) {
        toStderr_ = toStderr;
        if (file) {
            file_.setFileName(*file);
            if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
                return file_.errorString();
            }
        }
        if (toStderr_ || file_.isOpen()) {
            log_.emplace([this](std::string_view line) { Write(line); });
        }
        return std::nullopt;
    }

private:
    void Write(std::string_view line) {
        if (toStderr_) {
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
QString ReadSummary(const MemoryRead& read, const QString& port) {
    if (read.ContinuedFrom.isEmpty()) {
        return QStringLiteral("read %1 registers from %2").arg(read.RegistersStored).arg(port);
    }
    return QStringLiteral(
               "read %1 registers from %2 and took the first %3 from the archived "
               "read %4")
        .arg(read.RegistersRequested)
        .arg(port)
        .arg(read.RegistersReused)
        .arg(read.ContinuedFrom);
}

// Writes the complete read to output and says what it read and kept.
int SaveRead(const MemoryRead& read, const QString& output, const QString& port,
             const CommandLine& line) {
    const FileWriteResult written = SaveDataFile(output, read.Image);
    if (!written.Ok) {
        line.PrintError(
            QStringLiteral("cannot write %1: %2").arg(output, EnglishReason(written.Reason)));
        return 1;
    }
    // With the data file on stdout, the outcome goes with the messages.
    std::FILE* report = IsStandardOutput(output) ? stderr : stdout;
    std::fprintf(report, "%s\n",
                 QStringLiteral("%1; saved %2 bytes to %3")
                     .arg(ReadSummary(read, port))
                     .arg(kDeviceDataBytes)
                     .arg(output)
                     .toLocal8Bit()
                     .constData());
    KeptInArchive(line, read.Archived, report);
    return 0;
}

}  // namespace

int RunRead(const QStringList& arguments) {
    CommandLine line(Help(), Options());
    PortSearchOptions search;
    if (const auto status = ParseInstrumentCommand(line, arguments, search)) {
        return *status;
    }
    const QString output = line.Value(QStringLiteral("output")).value_or(QString());
    if (output.isEmpty()) {
        return line.UsageError(QStringLiteral("no output file given (-o FILE)"));
    }
    // Found before a read of half a minute or more is spent on it.
    if (const auto problem = OutputCreationProblem(output)) {
        line.PrintError(QStringLiteral("cannot write %1: %2").arg(output, *problem));
        return 1;
    }

    const std::optional<QString> logFile = line.Value(QStringLiteral("log"));
    const bool verbose = line.IsSet(QStringLiteral("verbose"));
    CommandLog log;
    if (const auto problem = log.Open(verbose, logFile)) {
        line.PrintError(QStringLiteral("cannot write %1: %2").arg(*logFile, *problem));
        return 1;
    }

    search.SettingsFile = ActiveSettingsFile(QCoreApplication::applicationDirPath());
    // The log's lines and a line rewritten in place would garble each other.
    const bool terminal = ::isatty(STDERR_FILENO) == 1 && !verbose;
    TerminalProgress terminalProgress;
    ReadProgressLines progressLines(stderr);
    ReadProgress& progress =
        terminal ? static_cast<ReadProgress&>(terminalProgress) : progressLines;

    CommandLineSession cli(search, progress);
    // Ctrl+C or SIGTERM stops the read; nothing is written then.
    const StopSignals stopSignals([&cli] { cli.Session().StopRead(); });
    if (line.IsSet(QStringLiteral("full"))) {
        cli.Session().RequestFullRead();
    } else {
        cli.Session().RequestRead();
    }
    const std::optional<QString> unreachable = cli.RunTick();
    if (terminal) {
        terminalProgress.Finish();
    }
    if (stopSignals.Caught() != 0) {
        line.PrintError(QStringLiteral("stopped; %1 was not written").arg(output));
        return stopSignals.ExitStatus();
    }
    if (unreachable) {
        line.PrintError(*unreachable);
        return 1;
    }
    if (!cli.Read()) {
        line.PrintError(QStringLiteral("the read did not start; %1 was not written").arg(output));
        return 1;
    }
    const MemoryRead& read = *cli.Read();
    if (!read.Outcome.Ok()) {
        line.PrintError(
            QStringLiteral("the read broke off at register %1 after %2 registers and %3 "
                           "was not written: %4")
                .arg(kFirstDataRegister + read.RegistersStored)
                .arg(read.RegistersStored)
                .arg(output, FailureText(read.Outcome)));
        return 1;
    }
    if (!terminal) {
        progressLines.Finish(read.RegistersStored);
    }
    return SaveRead(read, output, cli.PortName(), line);
}

}  // namespace quellon::cli
