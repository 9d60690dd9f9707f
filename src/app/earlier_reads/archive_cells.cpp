// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/earlier_reads/archive_cells.h"

#include <QStringList>

#include "quantities/record_moment.h"
#include "series/record_cells.h"
#include "series/series_table.h"
#include "settings/ansi_text.h"

namespace quellon {

namespace {

const QString kDash = QStringLiteral(" \u2013 ");

bool SameDay(const RecordTimeStamp& a, const RecordTimeStamp& b) {
    return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day;
}

}  // namespace

ArchiveCellTexts LookUpArchiveCellTexts(CachedTexts& texts, const DialogText& dialog) {
    const auto text = [&texts](const char* key) { return AnsiToUnicode(texts.System(key)); };
    return {texts.System("date_sep"), text("rep_customer"), text("rep_site"),
            text("rep_technician"),   text("rep_remarks"),  FileReasonTexts(dialog)};
}

QString PeriodText(const std::optional<RecordTimeStamp>& first,
                   const std::optional<RecordTimeStamp>& last, std::string_view separator) {
    if (!first || !last) {
        return AnsiToUnicode(MomentText(first ? first : last, separator));
    }
    if (SameDay(*first, *last)) {
        return AnsiToUnicode(RecordDateTimeText(*first, separator)) + kDash +
               AnsiToUnicode(RecordTimeText(*last));
    }
    return AnsiToUnicode(RecordDateText(*first, separator)) + kDash +
           AnsiToUnicode(RecordDateText(*last, separator));
}

QString FullPeriodText(const std::optional<RecordTimeStamp>& first,
                       const std::optional<RecordTimeStamp>& last, std::string_view separator) {
    if (!first || !last) {
        return AnsiToUnicode(MomentText(first ? first : last, separator));
    }
    return AnsiToUnicode(MomentText(first, separator)) + kDash +
           AnsiToUnicode(MomentText(last, separator));
}

long long SortableMoment(const std::optional<RecordTimeStamp>& t) {
    return t ? RecordMoment(*t).value_or(-1) : -1;
}

QString ShortenedPoints(const std::vector<std::string>& points, std::size_t shown) {
    QStringList parts;
    for (std::size_t i = 0; i < points.size() && i < shown; ++i) {
        parts << AnsiToUnicode(points[i]);
    }
    QString text = parts.join(QStringLiteral(", "));
    if (points.size() > shown) {
        text += QStringLiteral(", +%1").arg(points.size() - shown);
    }
    return text;
}

QVariant PlainToolTip(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    // As rich text with every character escaped, the tooltip shows the text
    // itself, whatever it holds.
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

}  // namespace quellon
