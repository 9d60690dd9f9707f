// SPDX-License-Identifier: GPL-3.0-or-later
// quellon read: the instrument's data memory into a data file, as the window's
// read and save would produce it.
#include <unistd.h>

#include <cstdio>
#include <optional>

#include <QCoreApplication>
#include <QStringList>

#include "cli/command_line_session.h"
#include "cli/commands.h"
#include "cli/instrument_port.h"
#include "cli/read_progress_lines.h"
#include "cli/stop_signals.h"
#include "device/device_image.h"
#include "device/device_reader.h"
#include "export/data_file.h"
#include "export/output_target.h"
#include "protocol/instrument_channel.h"
#include "settings/ini_access.h"
#include "settings/settings_location.h"

namespace quellon::cli {

namespace {

void PrintHelp() {
    std::printf(
        "usage: quellon read [--port DEV] [--sysfs ROOT] [--dev DIR] -o FILE\n"
        "\n"
        "Reads the instrument's data memory and saves it as a data file of 65536 bytes,\n"
        "as the program's read and save do. The file is written only after a complete\n"
        "read, and atomically: an existing FILE stays as it was when anything fails.\n"
        "\n"
        "options:\n"
        "  -o FILE      the data file to write (--output FILE); - for standard output\n"
        "%s"
        "\n"
        "Progress goes to stderr: one line rewritten in place on a terminal, else a\n"
        "line every 10 %%. Ctrl+C (SIGINT) or SIGTERM stops the read at once and\n"
        "writes nothing. Exit status: 0 when the file was written; 1 when the\n"
        "instrument was not found or did not answer, the read broke off, or the file\n"
        "could not be written; 2 for wrong arguments; 130 or 143 when stopped by\n"
        "SIGINT or SIGTERM.\n",
        kPortSearchHelp);
}

void PrintError(const QString& text) {
    std::fprintf(stderr, "quellon read: %s\n", text.toLocal8Bit().constData());
}

int UsageError(const QString& text) {
    PrintError(text);
    std::fprintf(stderr, "(see 'quellon read --help')\n");
    return 2;
}

struct Arguments {
    PortSearchOptions search;
    QString output;
    bool help = false;
};

std::optional<QString> Parse(const QStringList& arguments, Arguments& parsed) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            parsed.help = true;
            return std::nullopt;
        }
        switch (TakePortSearchOption(arguments, i, parsed.search)) {
            case OptionTaken::Yes:
                continue;
            case OptionTaken::MissingValue:
                return QStringLiteral("option %1 needs a value").arg(argument);
            case OptionTaken::No:
                break;
        }
        if (argument == QLatin1String("-o") || argument == QLatin1String("--output")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                return QStringLiteral("option %1 needs a file name").arg(argument);
            }
            parsed.output = arguments[++i];
        } else if (argument.startsWith(QLatin1String("--output="))) {
            parsed.output = argument.mid(9);
        } else if (argument.startsWith(u'-')) {
            return QStringLiteral("unknown option %1").arg(argument);
        } else {
            return QStringLiteral("unexpected argument %1").arg(argument);
        }
    }
    if (parsed.output.isEmpty()) {
        return QStringLiteral("no output file given (-o FILE)");
    }
    return std::nullopt;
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

}  // namespace

int RunRead(const QStringList& arguments) {
    Arguments a;
    if (const auto error = Parse(arguments, a)) {
        return UsageError(*error);
    }
    if (a.help) {
        PrintHelp();
        return 0;
    }
    // Found before a read of half a minute or more is spent on it.
    if (const auto problem = OutputCreationProblem(a.output)) {
        PrintError(QStringLiteral("cannot write %1: %2").arg(a.output, *problem));
        return 1;
    }

    a.search.settingsFile = ActiveSettingsFile(QCoreApplication::applicationDirPath());
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    TerminalProgress terminalProgress;
    ReadProgressLines progressLines(stderr);
    ReadProgress& progress =
        terminal ? static_cast<ReadProgress&>(terminalProgress) : progressLines;

    CommandLineSession cli(a.search, progress);
    // Ctrl+C or SIGTERM stops the read; nothing is written then.
    const StopSignals stopSignals([&cli] { cli.Session().StopRead(); });
    cli.Session().RequestRead();
    const std::optional<QString> unreachable = cli.RunTick();
    if (terminal) {
        terminalProgress.Finish();
    }
    if (stopSignals.Caught() != 0) {
        PrintError(QStringLiteral("stopped; %1 was not written").arg(a.output));
        return stopSignals.ExitStatus();
    }
    if (unreachable) {
        PrintError(*unreachable);
        return 1;
    }
    if (!cli.Read()) {
        PrintError(QStringLiteral("the read did not start; %1 was not written").arg(a.output));
        return 1;
    }
    const MemoryRead& read = *cli.Read();
    if (!read.outcome.Ok()) {
        PrintError(QStringLiteral("the read broke off at register %1 after %2 registers and %3 "
                                  "was not written: %4")
                       .arg(kFirstDataRegister + read.registersStored)
                       .arg(read.registersStored)
                       .arg(a.output, FailureText(read.outcome)));
        return 1;
    }
    const DeviceImageArray& image = read.image;

    const FileWriteResult written = SaveDataFile(a.output, image);
    if (!written.Ok) {
        PrintError(
            QStringLiteral("cannot write %1: %2").arg(a.output, EnglishReason(written.Reason)));
        return 1;
    }
    // With the data file on stdout, the outcome goes with the messages.
    std::fprintf(IsStandardOutput(a.output) ? stderr : stdout, "%s\n",
                 QStringLiteral("read %1 registers from %2; saved %3 bytes to %4")
                     .arg(read.registersStored)
                     .arg(cli.PortName())
                     .arg(kDeviceDataBytes)
                     .arg(a.output)
                     .toLocal8Bit()
                     .constData());
    return 0;
}

}  // namespace quellon::cli
