// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/listing_start.h"

namespace quellon::cli {

std::optional<int> OpenListing(CommandLine& line, const QStringList& arguments,
                               const ListingArguments& takes, Listing& listing) {
    if (const auto status = line.Parse(arguments)) {
        return status;
    }
    if (takes.Positional == 0) {
        if (const auto status = line.RejectPositional()) {
            return status;
        }
    } else if (line.Positional().size() != takes.Positional) {
        return line.UsageError(QStringLiteral("give ") + takes.PositionalText);
    }
    const auto format = line.Choice(QStringLiteral("format"), takes.Formats);
    if (!format) {
        return kUsageErrorStatus;
    }
    listing.Format = *format;
    // Only the options the command defines are read.
    if (const auto error = ReadValueOptions(line, listing.Values)) {
        return line.UsageError(*error);
    }
    return std::nullopt;
}

}  // namespace quellon::cli
