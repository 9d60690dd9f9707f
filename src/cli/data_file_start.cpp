// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/data_file_start.h"

#include <utility>

#include "cli/data_file_input.h"

namespace quellon::cli {

namespace {

// Takes a data file command from raw arguments to an opened file, or to the exit status it ends
// with. Both argument readers share ReadArguments and differ only in how many files they accept.
// OpenDataFileCommand goes on to OpenDataFile, which other callers can also use with values of
// their own. Each step returns an Opening, so an early end travels up as a CommandEnd and nothing
// after it runs.
enum class DataFileCount { One, OneOrMore };

// Fills `read` in the order of the usage errors; the first one's text.
std::optional<QString> ReadInto(const CommandLine& line, const DataFileOptions& takes,
                                DataFileCount count, DataFileArguments& read) {
    if (auto problem = ReadValueOptions(line, read.Values)) {
        return problem;
    }
    if (takes.ReadOwn) {
        if (auto problem = takes.ReadOwn(line)) {
            return problem;
        }
    }
    read.DataFiles = line.Positional();
    // With One, no file at all is answered here too; the empty check below matters only for
    // OneOrMore.
    if (count == DataFileCount::One && read.DataFiles.size() != 1) {
        return QStringLiteral("give one data file");
    }
    if (read.DataFiles.isEmpty()) {
        return QStringLiteral("no data file given");
    }
    for (const QString& name : takes.Required) {
        // An option given with an empty value counts as missing, just like one not given.
        if (line.Value(name).value_or(QString()).isEmpty()) {
            return QStringLiteral("--%1 is missing").arg(name);
        }
    }
    return ReadOutputOption(line, takes.Output, read.Output);
}

Opening<DataFileArguments> ReadArguments(CommandLine& line, const QStringList& arguments,
                                         const DataFileOptions& takes, DataFileCount count) {
    if (const auto status = line.Parse(arguments)) {
        return CommandEnd{*status};
    }
    DataFileArguments read;
    if (const auto error = ReadInto(line, takes, count, read)) {
        return CommandEnd{line.UsageError(*error)};
    }
    return read;
}

}  // namespace

Opening<DataFileArguments> ReadDataFileArguments(CommandLine& line, const QStringList& arguments,
                                                 const DataFileOptions& takes) {
    return ReadArguments(line, arguments, takes, DataFileCount::OneOrMore);
}

Opening<OpenedDataFile> OpenDataFileCommand(CommandLine& line, const QStringList& arguments,
                                            const DataFileOptions& takes) {
    Opening<DataFileArguments> read = ReadArguments(line, arguments, takes, DataFileCount::One);
    if (const auto* end = std::get_if<CommandEnd>(&read)) {
        return *end;
    }
    auto& a = std::get<DataFileArguments>(read);
    // first() has an entry to return, because One lets exactly one file through.
    Opening<OpenedDataFile> opened = OpenDataFile(line, a.DataFiles.first(), std::move(a.Values));
    if (auto* file = std::get_if<OpenedDataFile>(&opened)) {
        // OpenDataFile is not told about -o, so the output is added here; its direct callers get
        // an empty Output.
        file->Output = a.Output;
    }
    return opened;
}

Opening<OpenedDataFile> OpenDataFile(const CommandLine& line, const QString& dataFile,
                                     ValueSettings values) {
    OpenedDataFile opened;
    opened.DataFile = dataFile;
    opened.Values = std::move(values);
    // The texts complete the values from the settings.
    opened.Texts = std::make_unique<CommandTexts>(opened.Values);
    // Must follow the construction of the texts: before it, units left open on the command line
    // are still unset.
    opened.Options = ValueOptionsOf(opened.Values);
    QString error;
    std::optional<DeviceImageArray> image =
        ReadImageFile(dataFile, opened.Texts->Messages(), error);
    if (!image) {
        line.PrintError(error);
        return CommandEnd{1};
    }
    opened.Image = *image;
    return opened;
}

}  // namespace quellon::cli
