// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/archive_search.h"

#include <optional>

#include <QRegularExpression>
#include <QStringList>

#include "export/series_table.h"
#include "settings/ansi_text.h"

namespace quellon {

namespace {

QString IsoText(const RecordTimeStamp& t) {
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(t.Year, 4, 10, QLatin1Char('0'))
        .arg(t.Month, 2, 10, QLatin1Char('0'))
        .arg(t.Day, 2, 10, QLatin1Char('0'))
        .arg(t.Hour, 2, 10, QLatin1Char('0'))
        .arg(t.Minute, 2, 10, QLatin1Char('0'))
        .arg(t.Second, 2, 10, QLatin1Char('0'));
}

RecordTimeStamp StampOf(const QDateTime& moment) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    return {time.minute(), time.second(), date.month(), time.hour(), date.day(), date.year()};
}

// Everything a word may be found in, one text per line.
QString SearchedText(const ArchivedReadSummary& read, CachedTexts& texts) {
    QStringList parts;
    const auto addMoment = [&](const std::optional<RecordTimeStamp>& t) {
        if (t) {
            parts << AnsiToUnicode(MomentText(t, texts)) << IsoText(*t);
        }
    };
    addMoment(StampOf(read.Read.Moment.toLocalTime()));
    for (const ArchivedSeries& series : read.Series) {
        parts << AnsiToUnicode(series.MeasuringPoint);
        addMoment(series.First);
        addMoment(series.Last);
    }
    parts << read.Job.Customer << read.Job.Site << read.Job.Technician << read.Job.Remarks
          << read.Instrument.AdapterSerial << read.Instrument.AdapterDescription;
    return parts.join(QLatin1Char('\n'));
}

}  // namespace

bool MatchesArchiveSearch(const ArchivedReadSummary& read, const QString& text,
                          CachedTexts& texts) {
    const QStringList words =
        text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        return true;
    }
    const QString searched = SearchedText(read, texts);
    for (const QString& word : words) {
        if (!searched.contains(word, Qt::CaseInsensitive)) {
            return false;
        }
    }
    return true;
}

}  // namespace quellon
