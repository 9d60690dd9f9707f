// SPDX-License-Identifier: GPL-3.0-or-later
// quellon set-clock: the PC's time and date into the instrument's clock, with
// the values the window's set-clock button would write.
#include <cstdio>
#include <optional>

#include <QCoreApplication>
#include <QStringList>

#include "cli/command_line.h"
#include "cli/command_line_session.h"
#include "cli/command_texts.h"
#include "cli/commands.h"
#include "cli/instrument_port.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "settings/settings_location.h"

namespace quellon::cli {

namespace {

// Runs one clock write against the instrument and turns its result into a message and an exit
// status. RunSetClock parses the arguments, loads the texts, requests the write on a
// CommandLineSession and then runs a single tick. Port name, PC time and outcome are read back
// from that session, so they are looked at only after the tick. An unreachable instrument ends the
// command before any outcome is examined.
CommandHelp Help() {
    return {
        QStringLiteral("set-clock"),
        QStringLiteral("[--port DEV] [--sysfs ROOT] [--dev DIR] [--language FILE]"),
        QStringLiteral("Sets the instrument's clock to the PC's local time and date, time first,\n"
                       "then date, as the program's set-clock button does.\n"),
        QString::fromUtf8(kPortSearchNote) +
            QStringLiteral(
                "\n"
                "The messages are in the language of the window's settings.ini unless given.\n"
                "Exit status: 0 when time and date were set; 1 when the instrument was not\n"
                "found or did not take the time or the date; 2 for wrong arguments (a\n"
                "--language file that cannot be read included).\n")};
}

// The session wants a progress receiver, but this command requests no read, so whatever arrives is
// dropped.
class NoReadProgress final : public ReadProgress {
public:
    void FineProgress(int) override {}
    void CoarseProgress(int) override {}
    void ServiceText(std::string_view) override {}
};

}  // namespace

int RunSetClock(const QStringList& arguments) {
    CommandLine line(Help(), InstrumentCommandOptions());
    PortSearchOptions search;
    QString languageFile;
    if (const auto status = ParseInstrumentCommand(line, arguments, search, languageFile)) {
        return *status;
    }
    // messages refers into texts, so texts is declared before the session and outlives it.
    const CommandTexts texts(languageFile);
    const CommandMessages& messages = texts.Messages();

    search.SettingsFile = ActiveSettingsFile(QCoreApplication::applicationDirPath());
    NoReadProgress noRead;
    CommandLineSession cli(search, noRead, messages);
    // The request has to come before RunTick: the command runs one tick only, and a later request
    // would find none to serve it.
    cli.Session().RequestSetClock();
    if (const std::optional<QString> unreachable = cli.RunTick()) {
        line.PrintError(*unreachable);
        return 1;
    }
    // The PC clock as the window's captions would show it: the register values
    // come from these texts exactly as the window takes them from its labels.
    const QString timeCaption = AnsiToUnicode(cli.PcClock().Time);
    const QString dateCaption = AnsiToUnicode(cli.PcClock().Date);
    const std::optional<ConversationOutcome>& outcome = cli.ClockOutcome();
    if (outcome && outcome->Ok()) {
        // The temporary byte array lives until printf returns, which keeps the constData pointer
        // valid for the call.
        std::printf("%s\n", messages.Text("clock_set", {cli.PortName(), timeCaption, dateCaption})
                                .toLocal8Bit()
                                .constData());
        return 0;
    }
    // An empty outcome means no conversation took place, so there is no failure to put into words
    // and a fixed text stands in.
    const QString reason = outcome ? messages.Failure(*outcome) : messages.Text("not_attempted");
    // Time goes first, so a written time means the date is what failed.
    if (!cli.ClockTimeWasWritten()) {
        line.PrintError(messages.Text("clock_no_time",
                                      {cli.PortName(), cli.PortOrigin(), timeCaption, reason}));
    } else {
        line.PrintError(messages.Text(
            "clock_no_date", {cli.PortName(), cli.PortOrigin(), timeCaption, dateCaption, reason}));
    }
    return 1;
}

}  // namespace quellon::cli
