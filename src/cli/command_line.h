// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

namespace quellon::cli {

// The exit status of a usage error.
inline constexpr int kUsageErrorStatus = 2;

// What a command's --help says around its list of options.
struct CommandHelp {
    QString Name;         // the command as typed after "quellon", e.g. "export"
    QString Synopsis;     // the usage after "quellon <name> "
    QString Description;  // the paragraphs before the options
    QString Notes;        // the paragraphs after them (where settings come from, exit status)
};

// The command line of one command, read by QCommandLineParser so that every
// command takes its options alike: "--name VALUE", "--name=VALUE", "-o VALUE",
// "-" as an argument, "--" before arguments that start with a dash. An
// option's description is its line in --help (continuation lines after "\n"),
// so a new option is one more entry in the command's list.
class CommandLine {
public:
    CommandLine(CommandHelp help, QList<QCommandLineOption> options);

    // Reads the arguments after the command's name. Returns the exit status when
    // the command is over already: 0 after --help (printed on stdout), 2 after a
    // usage error (reported on stderr); nullopt when the command goes on.
    std::optional<int> Parse(const QStringList& arguments);

    // An option's value (the last one given); nullopt when it was not given.
    std::optional<QString> Value(const QString& name) const;
    QStringList Values(const QString& name) const;
    bool IsSet(const QString& name) const;
    QStringList Positional() const;

    // For a command that takes no arguments besides its options: the usage
    // error's status when one was given.
    std::optional<int> RejectPositional() const;

    // The value of an option that takes one of `choices`, the first of them when
    // it was not given; nullopt after reporting a value that is none of them as
    // a usage error.
    std::optional<QString> Choice(const QString& name, const QStringList& choices) const;

    // "quellon <name>: text" on stderr.
    void PrintError(const QString& text) const;
    // A wrong argument found after Parse: the message and where help is; returns 2.
    int UsageError(const QString& text) const;

    QString HelpText() const;

private:
    bool Defines(const QString& name) const;

    CommandHelp help_;
    QList<QCommandLineOption> options_;
    QCommandLineParser parser_;
};

// The -h/--help option every command takes.
QCommandLineOption HelpOption();

// Qt's reason for a failed parse, with unknown options named as typed ("-q",
// "--frob").
QString ParseErrorText(const QCommandLineParser& parser);

// One option's lines in a help text: names and value at the left, the
// description from column 27.
QString OptionHelpLines(const QCommandLineOption& option);

// The choices as a sentence names them: "a", "a or b", "a, b or c".
QString OneOfText(const QStringList& choices);

// A value that must be one of `choices`: an error text naming them, or nullopt.
std::optional<QString> CheckChoice(const QString& option, const QString& value,
                                   const QStringList& choices);

}  // namespace quellon::cli
