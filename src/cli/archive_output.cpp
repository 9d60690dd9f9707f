// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/archive_output.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonValue>

#include "archive/read_sidecar.h"
#include "cli/json_output.h"
#include "settings/ansi_text.h"

namespace quellon::cli {

namespace {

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

// The adapter a read came through; null when it is not known.
QJsonValue InstrumentJson(const InstrumentDetails& instrument) {
    if (instrument.IsEmpty()) {
        return QJsonValue::Null;
    }
    return QJsonObject{{QStringLiteral("adapter_serial"), instrument.AdapterSerial},
                       {QStringLiteral("adapter_description"), instrument.AdapterDescription}};
}

QJsonArray SeriesJson(const std::vector<ArchivedSeries>& series) {
    QJsonArray list;
    for (const ArchivedSeries& s : series) {
        list.append(QJsonObject{
            {QStringLiteral("number"), s.Number},
            {QStringLiteral("measuring_point"), AnsiToUnicode(s.MeasuringPoint)},
            {QStringLiteral("records"), static_cast<qint64>(s.RecordCount)},
            {QStringLiteral("first_record"), IsoMoment(s.First)},
            {QStringLiteral("last_record"), IsoMoment(s.Last)},
        });
    }
    return list;
}

}  // namespace

QJsonObject ArchiveListJson(const QString& folder, const std::vector<ArchivedReadSummary>& reads,
                            const CommandMessages& messages) {
    QJsonArray list;
    for (const ArchivedReadSummary& read : reads) {
        QJsonArray points;
        for (const std::string& point : read.MeasuringPoints) {
            points.append(AnsiToUnicode(point));
        }
        const bool ok = !read.Problem.Failed();
        const QDateTime local = read.Read.Moment.toLocalTime();
        list.append(QJsonObject{
            {QStringLiteral("path"), read.Read.Path},
            {QStringLiteral("moment"),
             local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate)},
            {QStringLiteral("series"),
             ok ? QJsonValue(static_cast<qint64>(read.SeriesCount)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("measuring_points"), points},
            {QStringLiteral("first_record"), IsoMoment(read.First)},
            {QStringLiteral("last_record"), IsoMoment(read.Last)},
            {QStringLiteral("series_list"), SeriesJson(read.Series)},
            {QStringLiteral("problem"),
             ok ? QJsonValue(QJsonValue::Null) : QJsonValue(messages.Reason(read.Problem))},
            {QStringLiteral("job"), JobJson(read.Job)},
            {QStringLiteral("instrument"), InstrumentJson(read.Instrument)},
        });
    }
    return {{QStringLiteral("folder"), folder}, {QStringLiteral("reads"), list}};
}

TextTable ArchiveTable(const std::vector<ArchivedReadSummary>& reads, CachedTexts& texts,
                       const CommandMessages& messages) {
    TextTable table = {UnicodeRow(ArchiveListHeadings(texts))
                       << AnsiToUnicode(texts.System("reads_file"))};
    for (const ArchivedReadSummary& read : reads) {
        table.push_back(
            UnicodeRow(ArchiveListCells(read, texts, UnicodeToAnsi(messages.Reason(read.Problem))))
            << QDir::toNativeSeparators(read.Read.Path));
    }
    return table;
}

}  // namespace quellon::cli
