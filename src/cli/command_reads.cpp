// SPDX-License-Identifier: GPL-3.0-or-later
// quellon reads: the archive of complete reads, newest first, as the window's
// "Earlier reads" lists it.
#include <optional>
#include <vector>

#include <QDir>

#include "archive/listing/archive_listing.h"
#include "archive/listing/archive_search.h"
#include "archive/read_archive.h"
#include "cli/archive_output.h"
#include "cli/command_line.h"
#include "cli/command_texts.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/listing_start.h"
#include "cli/text_table.h"
#include "cli/value_option_args.h"
#include "series/cached_texts.h"
#include "settings/ansi_text.h"

namespace quellon::cli {

namespace {

// Prints the archive of complete reads as a text table or as JSON, optionally narrowed by a
// search. RunReads checks the arguments, then the archive folder, and summarizes the folder's
// reads into one vector. The search removes entries from that vector in place, so both output
// forms show the same selection. The texts used for searching are also those the table is made
// with, which is what lets a date be found as the list writes it.
CommandHelp Help() {
    return {QStringLiteral("reads"),
            QStringLiteral("[--search TEXT] [--format text|json] [--language FILE]"),
            QStringLiteral(
                "Lists the archive of reads: every complete read of the window or of 'quellon\n"
                "read' is kept there as a data file, in $XDG_DATA_HOME/quellon-view/reads\n"
                "(~/.local/share/quellon-view/reads). One line each, newest first: the moment\n"
                "of the read, its number of series, measuring points, first and last record,\n"
                "and the file, which every command that takes a data file takes.\n"
                "--search lists only the reads in which every word of TEXT (letter case\n"
                "ignored) is found: in a measuring point, the job's customer, site, technician\n"
                "or remarks, the USB adapter's serial number or description, or a date (of\n"
                "the read, or of a series' first or last record) as the list writes it or as\n"
                "2026-03-14 09:30:00; the window's Earlier reads search the same way.\n"),
            QStringLiteral(
                "The texts are in the language of the window's settings.ini unless given.\n"
                "The JSON output (UTF-8) is an object with \"folder\" and \"reads\", one object\n"
                "each with \"path\", \"moment\" (ISO 8601 in local time with its offset from\n"
                "UTC), \"series\" (their number), \"measuring_points\", \"first_record\" and\n"
                "\"last_record\" (ISO 8601 on the instrument's clock, null when none),\n"
                "\"series_list\" (one object per series: \"number\", \"measuring_point\",\n"
                "\"records\", \"first_record\", \"last_record\"), \"problem\" (why the file is\n"
                "no data file, else null), \"job\" (null, or the job kept with the read:\n"
                "\"customer\", \"site\", \"technician\" and \"remarks\") and \"instrument\"\n"
                "(null, or the USB adapter it was read through: \"adapter_serial\" and\n"
                "\"adapter_description\").\n"
                "What a file holds is kept in $XDG_CACHE_HOME/quellon-view (~/.cache/\n"
                "quellon-view) until the file changes, so that a long list is quick; the\n"
                "folder may be removed at any time.\n"
                "Control characters of measuring points are shown as \\xHH in the text form.\n"
                "Exit status: 0 when the list was printed (an empty or missing archive too),\n"
                "1 when the archive's folder cannot be read, 2 for wrong arguments (a\n"
                "--language file that cannot be read included).\n")};
}

// RunReads fetches "search" by its name, while the value of "format" reaches it through Listing,
// already checked against the permitted words.
QList<QCommandLineOption> Options() {
    return {QCommandLineOption(QStringLiteral("search"),
                               QStringLiteral("only the reads with every word of TEXT in them"),
                               QStringLiteral("TEXT")),
            QCommandLineOption(QStringLiteral("format"),
                               QStringLiteral("text: columns padded with blanks (the default)\n"
                                              "json: for programs, see below"),
                               QStringLiteral("F")),
            LanguageOption()};
}

}  // namespace

int RunReads(const QStringList& arguments) {
    CommandLine line(Help(), Options());
    Listing listing;
    // The braces hold the permitted formats, the number of positional arguments and the wording
    // for them. This command takes no data file, hence 0 and an empty text where RunSeries passes
    // 1 and "one data file".
    if (const auto status = OpenListing(
            line, arguments, {{QStringLiteral("text"), QStringLiteral("json")}, 0, {}}, listing)) {
        return *status;
    }

    // Built from the values OpenListing has filled in, so it cannot move above that call.
    CommandTexts commandTexts(listing.Values);
    const CommandMessages& messages = commandTexts.Messages();
    const QString folder = ReadArchiveFolder();
    // Asked separately, because SummarizeArchive returns a plain vector: from an empty one alone,
    // a folder that cannot be read would look like an archive without reads.
    const FileReason problem = ArchiveFolderProblem(folder);
    if (problem.Failed()) {
        // The folder's name passes through VisibleText, since a path may hold control characters
        // that would otherwise act on the terminal.
        line.PrintError(
            messages.Text("archive_unreadable",
                          {VisibleText(ShownArchiveFolder(folder)), messages.Reason(problem)}));
        return 1;
    }
    std::vector<ArchivedReadSummary> reads = SummarizeArchive(folder);
    // A reference into commandTexts, shared by the search and the table; commandTexts has to
    // outlive both.
    CachedTexts& texts = commandTexts.Cached();
    // An option that was not given has no value, and the list then stays whole.
    if (const std::optional<QString> search = line.Value(QStringLiteral("search"))) {
        // The condition is negated because erase_if removes what it matches. The remaining reads
        // keep their order: if the second of three does not match, the first and third stay in
        // that sequence, and the list needs no new sorting.
        std::erase_if(reads, [&](const ArchivedReadSummary& read) {
            return !MatchesArchiveSearch(read, *search, texts);
        });
    }
    // JSON takes the summaries themselves and the folder; the table gets neither the folder nor a
    // line about it. A search that finds nothing still prints an empty result with status 0, so
    // scripts have to look at the list and not at the status.
    if (listing.Format == QLatin1String("json")) {
        WriteJson(ArchiveListJson(folder, reads, messages));
        return 0;
    }
    PrintTextTable(ArchiveTable(reads, texts, messages));
    return 0;
}

}  // namespace quellon::cli
