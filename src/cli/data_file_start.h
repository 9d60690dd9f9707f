// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include <QString>
#include <QStringList>

#include "cli/command_line.h"
#include "cli/command_texts.h"
#include "cli/output_option.h"
#include "cli/value_option_args.h"
#include "device/device_image.h"
#include "series/value_options.h"

namespace quellon::cli {

// What a command on data files (export, plot, report) takes besides them and
// the value options it defines.
struct DataFileOptions {
    // Reads the command's own options, after the value options and before the
    // data files are counted; an error text for a wrong one. May be empty.
    std::function<std::optional<QString>(const CommandLine&)> ReadOwn;
    // Options it cannot go without besides -o ("series"), asked for after the
    // data files.
    QStringList Required;
    OutputRule Output;
};

// The arguments of a command on data files, when they are right.
struct DataFileArguments {
    QStringList DataFiles;
    QString Output;  // -o; empty when not given
    ValueSettings Values;
};

// A command's data file, read, with the texts and values to show it in.
struct OpenedDataFile {
    QString DataFile;
    QString Output;        // -o; empty when not given
    ValueSettings Values;  // completed from the settings
    ValueOptions Options;  // what the series code takes of them
    std::unique_ptr<CommandTexts> Texts;
    DeviceImageArray Image{};
};

// A command that is over before its work, its words on stdout or stderr
// already: 0 after --help, 2 after a usage error, 1 when the data file could
// not be read.
struct CommandEnd {
    int Status = 0;
};

template <class Opened>
using Opening = std::variant<Opened, CommandEnd>;

// The command's work on what its opening gave; else the status it ended with.
template <class Opened, class Work>
int RunOpened(const Opening<Opened>& opening, Work work) {
    const auto* opened = std::get_if<Opened>(&opening);
    return opened != nullptr ? work(*opened) : std::get<CommandEnd>(opening).Status;
}

// How a command on one data file or more begins: --help, wrong options, the
// value options, the command's own options, the data files ("no data file
// given"), the required options, -o.
Opening<DataFileArguments> ReadDataFileArguments(CommandLine& line, const QStringList& arguments,
                                                 const DataFileOptions& takes);

// The same for a command on one data file ("give one data file"), which is
// then read.
Opening<OpenedDataFile> OpenDataFileCommand(CommandLine& line, const QStringList& arguments,
                                            const DataFileOptions& takes);

// Reads `dataFile` in the texts of `values`, completed from the settings, for
// a command that read its arguments otherwise.
Opening<OpenedDataFile> OpenDataFile(const CommandLine& line, const QString& dataFile,
                                     ValueSettings values);

}  // namespace quellon::cli
