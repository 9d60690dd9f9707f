// SPDX-License-Identifier: GPL-3.0-or-later
// quellon report: the report of a job as a PDF document, drawn without a display.
#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include "archive/read_sidecar.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/data_file_start.h"
#include "cli/job_options.h"
#include "cli/output_option.h"
#include "cli/series_period_args.h"
#include "cli/value_option_args.h"
#include "files/output_target.h"
#include "report/company_header.h"
#include "report/report_content.h"
#include "report/report_pdf.h"
#include "series/series_table.h"
#include "settings/settings_location.h"
#include "tools/program_info.h"

namespace quellon::cli {

namespace {

// Builds a PDF report from a data file, the settings and the job's fields. RunReport has the
// command line read into an Arguments object while the data file is being opened, and hands both
// to WriteReport. That checks the series numbers and the output before it gathers everything into
// one ReportRequest, from which the content is built and then written. Checks that need no data
// file belong in ReadOwn, those that need its contents in WriteReport.
CommandHelp Help() {
    return {QStringLiteral("report"),
            QStringLiteral("DATAFILE -o FILE.pdf [--series N]... [--from MOMENT] [--to MOMENT]\n"
                           "                      [--customer TEXT] [--site TEXT] [--technician "
                           "TEXT]\n"
                           "                      [--remarks TEXT] [--records] [value options]"),
            QStringLiteral(
                "Writes the report of a job as a PDF document: the company of the settings, the\n"
                "job's customer, site, technician and remarks, and for each series its measuring\n"
                "point, flow sensor, pipe diameter, glycol, period and number of records, its\n"
                "plot and its statistics, in the chosen language and units. Without --series,\n"
                "every series of the data file; --from and --to limit each to the records whose\n"
                "date and time lie in that period. The job fields not given come from those kept\n"
                "with an archived read. A4 paper, US Letter where the locale's paper is. No\n"
                "display is needed.\n"),
            QStringLiteral(
                "The company's name and address are the keys \"company\" and \"address 1\" to\n"
                "\"address 3\" of section REPORT of the window's settings.ini, which also gives\n"
                "the language and the units not given.\n"
                "Exit status: 0 when the report was written, 1 when the data file could not be\n"
                "read, has no series N or the report could not be written, 2 for wrong\n"
                "arguments.\n")};
}

// The job, period and unit options are shared lists added at the end, so a change to one of those
// affects other commands as well.
QList<QCommandLineOption> Options() {
    return QList<QCommandLineOption>{
               OutputOption(QStringLiteral("the PDF document to write, ending in .pdf (replaced "
                                           "only\nwhen complete); - for standard output")),
               SeriesOption(QStringLiteral("a series of the report (from 1); may be given "
                                           "again")),
               QCommandLineOption(QStringLiteral("records"),
                                  QStringLiteral("an appendix with the records as a table")),
               LanguageOption()} +
           JobOptions() + RangeOptions() + UnitOptions();
}

// The report's own options.
struct Arguments {
    // Numbers from 1 in the order given, repeats included; empty when --series was not given,
    // which stands for all series of the file.
    std::vector<long long> Series;
    // No value when the records are not limited to a period.
    std::optional<MomentRange> Range;
};

std::optional<QString> ReadOwn(const CommandLine& line, Arguments& a) {
    if (auto error = ReadRangeOptions(line, a.Range)) {
        return error;
    }
    // --series may be repeated, so all its values are walked through: 3, 1 and 3 again are stored
    // as 3, 1, 3.
    for (const QString& value : line.Values(QStringLiteral("series"))) {
        bool ok = false;
        const long long n = value.toLongLong(&ok);
        // Text such as "abc" fails the conversion, while "0" and "-2" convert and fail the lower
        // bound. The upper bound has to wait for WriteReport, as the number of series is unknown
        // before the file is open.
        if (!ok || n < 1) {
            return QStringLiteral("--series takes a series number from 1");
        }
        a.Series.push_back(n);
    }
    return std::nullopt;
}

// The job kept with the data file, each field given on the command line in its place.
JobDetails JobOf(const CommandLine& line, const QString& dataFile) {
    JobDetails job = ReadJobDetails(dataFile);
    // The result is ignored on purpose: with no job option given, the fields kept with the data
    // file simply remain.
    ReadJobOptions(line, job);
    return job;
}

// Writes the report of the opened data file; the exit status.
int WriteReport(const CommandLine& line, const Arguments& a, const OpenedDataFile& file) {
    const CommandMessages& messages = file.Texts->Messages();
    const std::size_t seriesCount = ListSeries(file.Image).size();
    // The count is cast to a signed type to match n, which ReadOwn has made at least 1. In a file
    // with 4 series, 4 passes and 5 ends the command before anything is written.
    for (const long long n : a.Series) {
        if (n > static_cast<long long>(seriesCount)) {
            line.PrintError(messages.Text("no_series", {file.DataFile, QString::number(n)}));
            return 1;
        }
    }
    // Catches the empty file when no series was named; with a named one, the loop above has
    // already returned.
    if (seriesCount == 0) {
        line.PrintError(messages.Text("no_series_at_all", {file.DataFile}));
        return 1;
    }
    // The data file and the language file go along so that the output can be compared with the
    // files this run reads from. This stands before the report is built, so a refusal leaves the
    // output alone.
    if (const auto problem =
            OutputProblem(file.Output, {file.DataFile, file.Values.LanguageFile})) {
        line.PrintError(messages.Refused(file.Output, *problem));
        return 1;
    }
    ReportRequest request;
    request.Series = a.Series;
    // Left without a value, the period does not limit the records.
    request.Range.Period = a.Range;
    request.Values = file.Options;
    request.Company = LoadCompanyHeader(ActiveSettingsFile(QCoreApplication::applicationDirPath()));
    request.Job = JobOf(line, file.DataFile);
    request.Records = line.IsSet(QStringLiteral("records"));
    // Taken once, so the whole report carries a single moment of making.
    request.Made = QDateTime::currentDateTime();
    request.Program = QStringLiteral("Quellon-view %1").arg(QLatin1String(kProgramVersion));
    const ReportContent content = BuildReportContent(file.Image, request, file.Texts->Language());
    // The paper size follows the locale and not the language chosen for the texts.
    return OutputWrittenStatus(line, messages, file.Output,
                               WriteReportPdf(file.Output, content, LocalePaperSize()));
}

}  // namespace

int RunReport(const QStringList& arguments) {
    CommandLine line(Help(), Options());
    Arguments a;
    // The callback fills a while OpenDataFileCommand runs, so a must be declared first. The last
    // member asks for an output name ending in .pdf.
    const DataFileOptions takes{[&a](const CommandLine& given) { return ReadOwn(given, a); },
                                {},
                                {true, {QStringLiteral(".pdf")}}};
    // OpenDataFileCommand is evaluated as an argument before RunOpened is entered, so a is
    // complete by the time WriteReport reads it.
    return RunOpened(OpenDataFileCommand(line, arguments, takes),
                     [&](const OpenedDataFile& file) { return WriteReport(line, a, file); });
}

}  // namespace quellon::cli
