// SPDX-License-Identifier: GPL-3.0-or-later
// quellon reads: the archive of complete reads, newest first, as the window's
// "Earlier reads" lists it.
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include "cli/command_line.h"
#include "cli/command_texts.h"
#include "cli/commands.h"
#include "cli/export_settings.h"
#include "cli/json_output.h"
#include "cli/text_table.h"
#include "export/archive_listing.h"
#include "export/cached_texts.h"
#include "files/read_archive.h"
#include "files/read_job_details.h"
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
                "each with \"path\", \"moment\" (ISO 8601 with the time zone), \"series\",\n"
                "\"measuring_points\", \"first_record\" and \"last_record\" (ISO 8601 on the\n"
                "instrument's clock, null when none) and \"problem\" (why the file is no data\n"
                "file, else null) and \"job\" (null, or the job kept with the read:\n"
                "\"customer\", \"site\", \"technician\" and \"remarks\").\n"
                "Exit status: 0 when the list was printed (an empty or missing archive too),\n"
                "2 for wrong arguments.\n")};
}

QList<QCommandLineOption> Options() {
    return {QCommandLineOption(QStringLiteral("format"),
                               QStringLiteral("text: columns padded with blanks (the default)\n"
                                              "json: for programs, see below"),
                               QStringLiteral("F")),
            LanguageOption()};
}

// The job kept with a read; null when none is.
QJsonValue JobJson(const JobDetails& job) {
    if (job.IsEmpty()) {
        return QJsonValue::Null;
    }
    return QJsonObject{{QStringLiteral("customer"), job.Customer},
                       {QStringLiteral("site"), job.Site},
                       {QStringLiteral("technician"), job.Technician},
                       {QStringLiteral("remarks"), job.Remarks}};
}

void PrintJson(const QString& folder, const std::vector<ArchivedReadSummary>& reads) {
    QJsonArray list;
    for (const ArchivedReadSummary& read : reads) {
        QJsonArray points;
        for (const std::string& point : read.MeasuringPoints) {
            points.append(AnsiToUnicode(point));
        }
        const bool ok = !read.Problem.Failed();
        list.append(QJsonObject{
            {QStringLiteral("path"), read.Read.Path},
            {QStringLiteral("moment"),
             read.Read.Moment.toOffsetFromUtc(read.Read.Moment.offsetFromUtc())
                 .toString(Qt::ISODate)},
            {QStringLiteral("series"),
             ok ? QJsonValue(static_cast<qint64>(read.SeriesCount)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("measuring_points"), points},
            {QStringLiteral("first_record"), IsoMoment(read.First)},
            {QStringLiteral("last_record"), IsoMoment(read.Last)},
            {QStringLiteral("problem"),
             ok ? QJsonValue(QJsonValue::Null) : QJsonValue(EnglishReason(read.Problem))},
            {QStringLiteral("job"), JobJson(ReadJobDetails(read.Read.Path))},
        });
    }
    WriteJson({{QStringLiteral("folder"), folder}, {QStringLiteral("reads"), list}});
}

}  // namespace

int RunReads(const QStringList& arguments) {
    CommandLine line(Help(), Options());
    if (const auto status = line.Parse(arguments)) {
        return *status;
    }
    if (const auto status = line.RejectPositional()) {
        return *status;
    }
    const auto format =
        line.Choice(QStringLiteral("format"), {QStringLiteral("text"), QStringLiteral("json")});
    if (!format) {
        return kUsageErrorStatus;
    }
    ValueSettings values;
    if (const auto error = ReadValueOptions(line, values)) {
        return line.UsageError(*error);
    }

    const QString folder = ReadArchiveFolder();
    const std::vector<ArchivedReadSummary> reads = SummarizeArchive(folder);
    if (*format == QLatin1String("json")) {
        PrintJson(folder, reads);
        return 0;
    }
    CommandTexts commandTexts(values);
    CachedTexts& texts = commandTexts.Cached();
    TextTable table = {UnicodeRow(ArchiveListHeadings(texts)) << QStringLiteral("file")};
    for (const ArchivedReadSummary& read : reads) {
        table.push_back(
            UnicodeRow(ArchiveListCells(read, texts, UnicodeToAnsi(EnglishReason(read.Problem))))
            << QDir::toNativeSeparators(read.Read.Path));
    }
    PrintTextTable(table);
    return 0;
}

}  // namespace quellon::cli
