// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/archive_search.h"

#include <optional>

#include <QRegularExpression>
#include <QStringList>

#include "export/record_cells.h"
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

}  // namespace

QString ArchiveSearchText(const ArchivedReadSummary& read, std::string_view dateSeparator) {
    QStringList parts;
    const auto addMoment = [&](const std::optional<RecordTimeStamp>& t) {
        if (t) {
            parts << AnsiToUnicode(RecordDateTimeText(*t, dateSeparator)) << IsoText(*t);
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

QStringList ArchiveSearchWords(const QString& text) {
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    return text.split(kBlanks, Qt::SkipEmptyParts);
}

bool MatchesArchiveSearch(const QString& searchText, const QStringList& words) {
    for (const QString& word : words) {
        if (!searchText.contains(word, Qt::CaseInsensitive)) {
            return false;
        }
    }
    return true;
}

bool MatchesArchiveSearch(const ArchivedReadSummary& read, const QString& text,
                          CachedTexts& texts) {
    const QStringList words = ArchiveSearchWords(text);
    return words.isEmpty() ||
           MatchesArchiveSearch(ArchiveSearchText(read, texts.System("date_sep")), words);
}

}  // namespace quellon
