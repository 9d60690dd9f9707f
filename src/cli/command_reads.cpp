// SPDX-License-Identifier: GPL-3.0-or-later
// quellon reads: the archive of complete reads, newest first, as the window's
// "Earlier reads" lists it.
#include <QDir>

#include "cli/archive_output.h"
#include "cli/command_line.h"
#include "cli/command_texts.h"
#include "cli/commands.h"
#include "cli/export_settings.h"
#include "cli/json_output.h"
#include "cli/listing_start.h"
#include "cli/text_table.h"
#include "export/archive_listing.h"
#include "export/cached_texts.h"
#include "files/read_archive.h"
#include "settings/ansi_text.h"

namespace quellon::cli {

namespace {

CommandHelp Help() {
    return {QStringLiteral("reads"), QStringLiteral("[--format text|json] [--language FILE]"),
            QStringLiteral(
                "Lists the archive of reads: every complete read of the window or of 'quellon\n"
                "read' is kept there as a data file, in $XDG_DATA_HOME/quellon-view/reads\n"
                "(~/.local/share/quellon-view/reads). One line each, newest first: the moment\n"
                "of the read, its number of series, measuring points, first and last record,\n"
                "and the file, which every command that takes a data file takes.\n"),
            QStringLiteral(
                "The texts are in the language of the window's settings.ini unless given.\n"
                "The JSON output (UTF-8) is an object with \"folder\" and \"reads\", one object\n"
                "each with \"path\", \"moment\" (ISO 8601 in local time with its offset from\n"
                "UTC), \"series\", \"measuring_points\", \"first_record\" and \"last_record\"\n"
                "(ISO 8601 on the instrument's clock, null when none), \"problem\" (why the\n"
                "file is no data file, else null) and \"job\" (null, or the job kept with the\n"
                "read: \"customer\", \"site\", \"technician\" and \"remarks\").\n"
                "Control characters of measuring points are shown as \\xHH in the text form.\n"
                "Exit status: 0 when the list was printed (an empty or missing archive too),\n"
                "1 when the archive's folder cannot be read, 2 for wrong arguments (a\n"
                "--language file that cannot be read or lacks the list's texts included).\n")};
}

QList<QCommandLineOption> Options() {
    return {QCommandLineOption(QStringLiteral("format"),
                               QStringLiteral("text: columns padded with blanks (the default)\n"
                                              "json: for programs, see below"),
                               QStringLiteral("F")),
            LanguageOption()};
}

}  // namespace

int RunReads(const QStringList& arguments) {
    CommandLine line(Help(), Options());
    Listing listing;
    if (const auto status = OpenListing(
            line, arguments,
            {{QStringLiteral("text"), QStringLiteral("json")}, 0, {}, ArchiveListTexts()},
            listing)) {
        return *status;
    }

    CommandTexts commandTexts(listing.Values);
    const CommandMessages& messages = commandTexts.Messages();
    const QString folder = ReadArchiveFolder();
    const FileReason problem = ArchiveFolderProblem(folder);
    if (problem.Failed()) {
        line.PrintError(
            messages.Text("archive_unreadable",
                          {VisibleText(ShownArchiveFolder(folder)), messages.Reason(problem)}));
        return 1;
    }
    const std::vector<ArchivedReadSummary> reads = SummarizeArchive(folder);
    if (listing.Format == QLatin1String("json")) {
        WriteJson(ArchiveListJson(folder, reads, messages));
        return 0;
    }
    CachedTexts& texts = commandTexts.Cached();
    PrintTextTable(ArchiveTable(reads, texts, messages));
    return 0;
}

}  // namespace quellon::cli
