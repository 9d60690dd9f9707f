// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include <cstdio>
#include <utility>

namespace quellon::cli {

namespace {

constexpr qsizetype kDescriptionColumn = 27;

QString DashedName(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

}  // namespace

QCommandLineOption HelpOption() {
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                              QStringLiteral("show this help"));
}

QString ParseErrorText(const QCommandLineParser& parser) {
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty()) {
        QString text = parser.errorText();
        if (text.endsWith(u'.')) {
            text.chop(1);
        }
        return text.isEmpty() ? text : text.front().toLower() + text.mid(1);
    }
    QStringList names;
    for (const QString& name : unknown) {
        names << DashedName(name);
    }
    return (names.size() == 1 ? QStringLiteral("unknown option ")
                              : QStringLiteral("unknown options ")) +
           names.join(QStringLiteral(", "));
}

QString OptionHelpLines(const QCommandLineOption& option) {
    QStringList names;
    for (const QString& name : option.names()) {
        names << DashedName(name);
    }
    QString left = QStringLiteral("  ") + names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty()) {
        left += u' ' + option.valueName();
    }
    const QString indent(kDescriptionColumn, u' ');
    QString lines = left.size() < kDescriptionColumn - 1 ? left.leftJustified(kDescriptionColumn)
                                                         : left + u'\n' + indent;
    lines += option.description().split(u'\n').join(u'\n' + indent);
    return lines + u'\n';
}

QString OneOfText(const QStringList& choices) {
    const QString& last = choices.last();
    const QString others = choices.mid(0, choices.size() - 1).join(QStringLiteral(", "));
    return others.isEmpty() ? last : others + QStringLiteral(" or ") + last;
}

std::optional<QString> CheckChoice(const QString& option, const QString& value,
                                   const QStringList& choices) {
    if (choices.contains(value)) {
        return std::nullopt;
    }
    return QStringLiteral("--%1 takes %2").arg(option, OneOfText(choices));
}

CommandLine::CommandLine(CommandHelp help, QList<QCommandLineOption> options)
    : help_(std::move(help)), options_(std::move(options)) {
    options_ << HelpOption();
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser_.addOptions(options_);
}

std::optional<int> CommandLine::Parse(const QStringList& arguments) {
    // The parser takes the first argument for the program's name.
    if (!parser_.parse(QStringList{QStringLiteral("quellon")} + arguments)) {
        return UsageError(ParseErrorText(parser_));
    }
    if (parser_.isSet(QStringLiteral("help"))) {
        Print(stdout, HelpText());
        return 0;
    }
    return std::nullopt;
}

bool CommandLine::Defines(const QString& name) const {
    for (const QCommandLineOption& option : options_) {
        if (option.names().contains(name)) {
            return true;
        }
    }
    return false;
}

std::optional<QString> CommandLine::Value(const QString& name) const {
    if (!IsSet(name)) {
        return std::nullopt;
    }
    return parser_.value(name);
}

QStringList CommandLine::Values(const QString& name) const {
    return Defines(name) ? parser_.values(name) : QStringList();
}

bool CommandLine::IsSet(const QString& name) const {
    return Defines(name) && parser_.isSet(name);
}

QStringList CommandLine::Positional() const {
    return parser_.positionalArguments();
}

std::optional<int> CommandLine::RejectPositional() const {
    if (Positional().isEmpty()) {
        return std::nullopt;
    }
    return UsageError(QStringLiteral("unexpected argument %1").arg(Positional().first()));
}

void CommandLine::PrintError(const QString& text) const {
    Print(stderr, QStringLiteral("quellon %1: %2\n").arg(help_.Name, text));
}

std::optional<QString> CommandLine::Choice(const QString& name, const QStringList& choices) const {
    const QString value = Value(name).value_or(choices.first());
    if (const auto error = CheckChoice(name, value, choices)) {
        UsageError(*error);
        return std::nullopt;
    }
    return value;
}

int CommandLine::UsageError(const QString& text) const {
    PrintError(text);
    Print(stderr, QStringLiteral("(see 'quellon %1 --help')\n").arg(help_.Name));
    return kUsageErrorStatus;
}

QString CommandLine::HelpText() const {
    QString text = QStringLiteral("usage: quellon %1 %2\n\n%3\noptions:\n")
                       .arg(help_.Name, help_.Synopsis, help_.Description);
    for (const QCommandLineOption& option : options_) {
        text += OptionHelpLines(option);
    }
    return text + u'\n' + help_.Notes;
}

}  // namespace quellon::cli
