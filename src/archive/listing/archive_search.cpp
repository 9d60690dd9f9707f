// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/listing/archive_search.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include <QRegularExpression>
#include <QStringList>

#include "series/record_cells.h"
#include "settings/ansi_text.h"

namespace quellon {

namespace {

// Turns a summary into one block of lines, a date giving two of them, the language's form and an
// ISO one, and then tests each typed word for being contained in it. Text and words are made
// separately, so a list can build the text once for a read and run only the word test at each
// keystroke. The overload taking a summary does all of it in one call.
QString IsoText(const RecordTimeStamp& t) {
    // Formatted by hand: a list of thousands of reads holds tens of thousands.
    char text[96];
    // Zero padding makes typed parts such as "03-14" match. Six ints of at most 11 characters,
    // five separators and the final zero need 72 bytes, so the buffer holds any values.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.Year, t.Month, t.Day,
                  t.Hour, t.Minute, t.Second);
    return QString::fromLatin1(text);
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
    // One text per line, so that no word is found across two.
    return parts.join(QLatin1Char('\n'));
}

QStringList ArchiveSearchWords(const QString& text) {
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    // Text such as " pump  3 " gives "pump" and "3"; skipping empty parts keeps blanks at the ends
    // from counting as words. A typed date with a time becomes two words, which may match on
    // different lines.
    return text.split(kBlanks, Qt::SkipEmptyParts);
}

bool MatchesArchiveSearch(const QString& searchText, const QStringList& words) {
    // With no words all_of is true, which is how an empty search matches every text.
    return std::all_of(words.begin(), words.end(), [&](const QString& word) {
        return searchText.contains(word, Qt::CaseInsensitive);
    });
}

bool MatchesArchiveSearch(const ArchivedReadSummary& read, const QString& text,
                          CachedTexts& texts) {
    const QStringList words = ArchiveSearchWords(text);
    // Tested first, so that a blank search does not build the read's text.
    return words.isEmpty() ||
           MatchesArchiveSearch(ArchiveSearchText(read, texts.System("date_sep")), words);
}

}  // namespace quellon
