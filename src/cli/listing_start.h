// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "cli/command_line.h"
#include "cli/value_option_args.h"

namespace quellon::cli {

// What a listing command (ports, reads, series) takes besides its options.
struct ListingArguments {
    QStringList Formats;     // the values of --format, the default first
    int Positional = 0;      // how many arguments it takes
    QString PositionalText;  // what they are, for the usage error ("one data file")
};

// What the command goes on with.
struct Listing {
    QString Format;
    ValueSettings Values;
};

// How every listing command begins: --help, wrong options, the number of
// arguments, --format and the value options. Returns the exit status when the
// command is over already (0 after --help, 2 after a usage error).
std::optional<int> OpenListing(CommandLine& line, const QStringList& arguments,
                               const ListingArguments& takes, Listing& listing);

}  // namespace quellon::cli
