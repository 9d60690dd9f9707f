// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include <QString>
#include <QStringList>

#include "archive/listing/archive_listing.h"
#include "series/cached_texts.h"

namespace quellon {

// Whether an archived read matches what was typed into a search: every word
// of text (split at blanks, letter case ignored) is found in one of its
// measuring points, its job fields (customer, site, technician, remarks), its
// adapter's serial number or description, or a date: the moment of the read
// or the first or last record of one of its series, each as the lists show it
// (the language's date form) and as ISO 8601 ("2026-03-14 09:30:00"). Blank
// text matches every read; a file that is no data file matches by its moment.
bool MatchesArchiveSearch(const ArchivedReadSummary& read, const QString& text, CachedTexts& texts);

// The same in parts, for a list that matches many reads at every keystroke:
// what a search looks in for the read, with the language's date separator
// ("date_sep"), made once for each read; the words of a search, split once;
// whether every word is in a text made so. No words match every text.
QString ArchiveSearchText(const ArchivedReadSummary& read, std::string_view dateSeparator);
QStringList ArchiveSearchWords(const QString& text);
bool MatchesArchiveSearch(const QString& searchText, const QStringList& words);

}  // namespace quellon
