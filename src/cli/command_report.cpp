// SPDX-License-Identifier: GPL-3.0-or-later
// quellon report: the report of a job as a PDF document, drawn without a display.
#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include "archive/read_sidecar.h"
#include "cli/command_line.h"
#include "cli/command_texts.h"
#include "cli/commands.h"
#include "cli/data_file_input.h"
#include "cli/export_settings.h"
#include "cli/job_options.h"
#include "files/output_target.h"
#include "report/company_header.h"
#include "report/report_content.h"
#include "report/report_pdf.h"
#include "series/series_table.h"
#include "settings/settings_location.h"
#include "tools/program_info.h"

namespace quellon::cli {

namespace {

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

QList<QCommandLineOption> Options() {
    return QList<QCommandLineOption>{
               QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")},
                                  QStringLiteral("the PDF document to write, ending in .pdf "
                                                 "(replaced only\nwhen complete); - for standard "
                                                 "output"),
                                  QStringLiteral("FILE")),
               SeriesOption(QStringLiteral("a series of the report (from 1); may be given "
                                           "again")),
               QCommandLineOption(QStringLiteral("records"),
                                  QStringLiteral("an appendix with the records as a table")),
               LanguageOption()} +
           JobOptions() + RangeOptions() + UnitOptions();
}

struct Arguments {
    QString DataFile;
    QString Output;
    std::vector<long long> Series;
    std::optional<MomentRange> Range;
    ValueSettings Values;
};

std::optional<QString> Read(const CommandLine& line, Arguments& a) {
    if (auto error = ReadValueOptions(line, a.Values)) {
        return error;
    }
    if (auto error = ReadRangeOptions(line, a.Range)) {
        return error;
    }
    for (const QString& value : line.Values(QStringLiteral("series"))) {
        bool ok = false;
        const long long n = value.toLongLong(&ok);
        if (!ok || n < 1) {
            return QStringLiteral("--series takes a series number from 1");
        }
        a.Series.push_back(n);
    }
    if (line.Positional().size() != 1) {
        return QStringLiteral("give one data file");
    }
    a.DataFile = line.Positional().first();
    a.Output = line.Value(QStringLiteral("output")).value_or(QString());
    if (a.Output.isEmpty()) {
        return QStringLiteral("-o is missing");
    }
    if (a.Output != QLatin1String("-") &&
        !a.Output.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        return QStringLiteral("-o takes a name ending in .pdf");
    }
    return std::nullopt;
}

// The job kept with the data file, each field given on the command line in its place.
JobDetails JobOf(const CommandLine& line, const QString& dataFile) {
    JobDetails job = ReadJobDetails(dataFile);
    ReadJobOptions(line, job);
    return job;
}

}  // namespace

int RunReport(const QStringList& arguments) {
    CommandLine line(Help(), Options());
    if (const auto status = line.Parse(arguments)) {
        return *status;
    }
    Arguments a;
    if (const auto error = Read(line, a)) {
        return line.UsageError(*error);
    }
    const CommandTexts commandTexts(a.Values);
    const CommandMessages& messages = commandTexts.Messages();
    QString readError;
    const std::optional<DeviceImageArray> image = ReadImageFile(a.DataFile, messages, readError);
    if (!image) {
        line.PrintError(readError);
        return 1;
    }
    const std::size_t seriesCount = ListSeries(*image).size();
    for (const long long n : a.Series) {
        if (n > static_cast<long long>(seriesCount)) {
            line.PrintError(messages.Text("no_series", {a.DataFile, QString::number(n)}));
            return 1;
        }
    }
    if (seriesCount == 0) {
        line.PrintError(messages.Text("no_series_at_all", {a.DataFile}));
        return 1;
    }
    if (const auto problem = OutputProblem(a.Output, {a.DataFile, a.Values.LanguageFile})) {
        line.PrintError(messages.Refused(a.Output, *problem));
        return 1;
    }
    ReportRequest request;
    request.Series = a.Series;
    request.Range.Period = a.Range;
    request.Values = ExportOptions(a.Values);
    request.Company = LoadCompanyHeader(ActiveSettingsFile(QCoreApplication::applicationDirPath()));
    request.Job = JobOf(line, a.DataFile);
    request.Records = line.IsSet(QStringLiteral("records"));
    request.Made = QDateTime::currentDateTime();
    request.Program = QStringLiteral("Quellon-view %1").arg(QLatin1String(kProgramVersion));
    const ReportContent content = BuildReportContent(*image, request, commandTexts.Language());
    const FileWriteResult written = WriteReportPdf(a.Output, content, LocalePaperSize());
    if (!written.Ok) {
        line.PrintError(messages.CannotWrite(a.Output, written.Reason));
        return 1;
    }
    return 0;
}

}  // namespace quellon::cli
