// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QCommandLineOption>
#include <QString>
#include <QStringList>

#include "cli/command_line.h"
#include "cli/command_messages.h"
#include "files/atomic_file.h"

namespace quellon::cli {

// The option -o/--output of every command that writes a file: the file to
// write, "-" for standard output. `description` is its line in --help.
QCommandLineOption OutputOption(const QString& description,
                                const QString& valueName = QStringLiteral("FILE"));

// The file -o names (the last one given); empty when none was.
QString OutputName(const CommandLine& line);

// What a command asks of -o.
struct OutputRule {
    bool Required = false;
    // The endings a file's name must have, in any letter case ("-" is always
    // taken); empty: any name.
    QStringList Endings;
};

// Takes the file -o names into `output` (empty when none was given); an error
// text when it breaks `rule`.
std::optional<QString> ReadOutputOption(const CommandLine& line, const OutputRule& rule,
                                        QString& output);

// The exit status once the file of -o is written: 0, or 1 after saying why it
// could not be.
int OutputWrittenStatus(const CommandLine& line, const CommandMessages& messages,
                        const QString& output, const FileWriteResult& written);

}  // namespace quellon::cli
